/*
 * Builds three dialogs on a canvas of their own, for login, invitation and sharing, and registers
 * them as handlers in Modules.social->dialogs. A request arrives as a prompt holding callbacks
 * and, for some, texts; Show stores it, fills the widgets and opens the dialog, and the buttons
 * answer through those callbacks. Each dialog holds one prompt at a time, so a new one first ends
 * the old one through its cancel, close or finish. Clicks and late answers go through a zv::Ref
 * and do nothing once the dialog is gone. Build has to run with Modules.social already set, or no
 * prompt reaches a dialog.
 */
#include "social/SocialPanels.h"

#include "core/Modules.h"
#include "core/UiHooks.h"
#include "dialogs/DialogRoutines.h"
#include "engine/core/Engine.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/TextInput.h"
#include "engine/util/Log.h"
#include "locale/AllLanguages.h"
#include "online/MessageNetwork.h"
#include "png.h"
#include "scene/UiKit.h"
#include "social/AvatarArt.h"
#include "web/ScoreClient.h"

using zv::GameObject;
using zv::TextAlign;

namespace {

// Anchors as fractions of the parent with y pointing up: top centre, bottom centre and top right
// corner. Offsets from the top are therefore negative.
constexpr glm::vec2 kT{0.5f, 1.0f}, kB{0.5f, 0.0f}, kTR{1.0f, 1.0f};
// The limit of 65,536 bytes applies to the encoded PNG of the login picture, not to the file the
// player names.
constexpr size_t kMaxPictureBytes = 64u * 1024u;

// Set by Build and read through the accessors of SocialPanels. They are references, not owners, so
// a dialog that is gone reads as null.
zv::Ref<SocialLoginDialog> gLogin;
zv::Ref<SocialInviteDialog> gInvite;
zv::Ref<SocialSharePanel> gShare;

zv::TextInput* InputOf(GameObject* o) {
    return o ? o->GetComponent<zv::TextInput>() : nullptr;
}

std::string InputText(const zv::Ref<GameObject>& o) {
    zv::TextInput* in = InputOf(o.Get());
    return in ? MessageNetwork::Trim(in->Text()) : std::string();
}

// A text field: a rounded box, a localised placeholder and the typed text.
GameObject* Field(zv::Engine& e, GameObject* parent, const std::string& name, glm::vec2 pos, glm::vec2 size,
                  int limit) {
    GameObject* field = UiKit::Panel(e, parent, name, kT, pos, size, Palette::panelLight, 12);
    auto* input = field->AddComponent<zv::TextInput>();
    input->characterLimit = limit;
    zv::Label* hint = UiKit::Text(e, field, "Placeholder", {0.5f, 0.5f}, {0, 0}, {size.x - 24, size.y}, "",
                                  20, TextAlign::MiddleLeft, Palette::textSoft, false);
    zv::Label* text = UiKit::Text(e, field, "Text", {0.5f, 0.5f}, {0, 0}, {size.x - 24, size.y}, "", 22,
                                  TextAlign::MiddleLeft, Palette::text, false);
    input->placeholder = hint;
    input->textLabel = text;
    return field;
}

void Placeholder(const zv::Ref<GameObject>& field, const Texts& text) {
    if (GameObject* f = field.Get()) UiHooks::SetLocalised(f->FindChild("Placeholder"), text, true);
    if (GameObject* f = field.Get()) UiHooks::SetLanguageFont(f->FindChild("Text"), true);
}

void ShowPicture(GameObject* target, const zv::Picture& picture) {
    auto* img = target ? target->GetComponent<zv::Image>() : nullptr;
    if (img) img->picture = ScoreClient::AvatarPicture(zv::ScalePicture(picture, 128, 128));
}

// Turns a member function into a click handler. The handler holds a Ref instead of the bare
// pointer, so a click that outlives the component does nothing.
template <class C>
std::function<void()> Call(C* component, void (C::*fn)()) {
    zv::Ref<C> ref = component;
    return [ref, fn] {
        if (C* c = ref.Get()) (c->*fn)();
    };
}

GameObject* CloseButton(zv::Engine& e, GameObject* window, std::function<void()> onClick) {
    return UiKit::Button(e, window, "ButtonClose", kTR, {-10, -10}, {52, 52}, Palette::danger, "", "",
                         std::move(onClick), "close");
}

GameObject* Message(zv::Engine& e, GameObject* window, glm::vec2 pos) {
    return &UiKit::Text(e, window, "TextMessage", kT, pos, {380, 56}, "", 20, TextAlign::MiddleCenter,
                        Palette::gold, false)
                ->gameObject();
}

}  // namespace

// ---- Login ----

void SocialLoginDialog::VisitRefs(zv::RefVisitor& v) {
    v(inputName)(inputPath)(preview)(message)(title)(buttonOk);
    for (auto& b : avatarButtons) v(b);
}

// The length is in bytes: a two-byte UTF-8 letter counts twice, so 13 of them make 26 and are
// refused.
bool SocialLoginDialog::NameFits(const std::string& name) {
    return !name.empty() && name.size() <= 24 && MessageNetwork::NameIsSavable(name);
}

void SocialLoginDialog::Show(zv::SocialLoginPrompt prompt) {
    // A login still open is cancelled by the new one.
    if (prompt_.cancel) prompt_.cancel();
    prompt_ = std::move(prompt);
    waiting = false;
    UiHooks::SetLocalised(title.Get(), AllLanguages::socialLoginTitle);
    UiHooks::SetLocalised(buttonOk.Get() ? buttonOk->FindChild("TextButton") : nullptr,
                          AllLanguages::socialOk);
    Placeholder(inputName, AllLanguages::socialNameHint);
    Placeholder(inputPath, AllLanguages::socialPictureHint);
    // The online name is only a suggestion: it never replaces text already typed, and one longer
    // than 24 bytes is not offered because NameFits would refuse it.
    if (auto* in = InputOf(inputName.Get()))
        if (in->Text().empty() && Modules.namePlayOnline.size() <= 24) in->SetText(Modules.namePlayOnline);
    ShowMessage("");
    UpdatePreview();
    UiHooks::Open(&gameObject());
}

void SocialLoginDialog::ShowMessage(const std::string& text) {
    UiHooks::SetText(message.Get(), text);
    UiHooks::SetLanguageFont(message.Get(), true);
}

void SocialLoginDialog::ChooseAvatar(int index) {
    DialogRoutines::PlayButtonSound();
    // In C++ the remainder of a negative number is negative, hence the second step: with a count
    // of 6, index -1 gives -1, then 5, and index 6 gives 0.
    chosen = ((index % AvatarArt::kCount) + AvatarArt::kCount) % AvatarArt::kCount;
    // Picking a drawn avatar drops the file picture and its path together. If the path stayed,
    // LoadFile would read it again on OK and override the pick.
    filePicture = zv::Picture{};
    if (auto* in = InputOf(inputPath.Get())) in->SetText("");
    UpdatePreview();
}

void SocialLoginDialog::UpdatePreview() {
    ShowPicture(preview.Get(), Chosen());
    // A loaded file picture takes the highlight away from all the avatar buttons, matching what
    // Chosen returns.
    for (int i = 0; i < AvatarArt::kCount; ++i)
        if (GameObject* b = avatarButtons[i].Get())
            if (auto* img = b->GetComponent<zv::Image>())
                img->color = filePicture.width == 0 && i == chosen ? Palette::gold : Palette::panelLight;
}

// A width of 0 marks that no file was loaded; only then does the drawn avatar count.
zv::Picture SocialLoginDialog::Chosen() const {
    return filePicture.width > 0 ? zv::ScalePicture(filePicture, 128, 128) : AvatarArt::Make(chosen);
}

// Returns whether the login may go on. An empty path counts as success, since a file is optional.
// A file that cannot be read shows the message, returns false and leaves the earlier picture in
// place, because filePicture is assigned only after a good load.
bool SocialLoginDialog::LoadFile() {
    const std::string path = InputText(inputPath);
    if (path.empty()) return true;
    zv::Picture picture;
    std::string why;
    if (!zv::LoadPngFile(path, picture, why)) {
        ZV_WARN("SocialLogin", "the picture file was not taken: %s", why.c_str());
        ShowMessage(AllLanguages::socialBadPicture[Modules.indexLanguage]);
        return false;
    }
    filePicture = zv::ScalePicture(picture, 128, 128);
    UpdatePreview();
    return true;
}

// The checks run from the name to the file to the encoded size, and the first failure shows its
// message and sends nothing. A click while an answer is pending, or without a prompt to submit to,
// only makes the sound.
void SocialLoginDialog::ButtonOkClick() {
    DialogRoutines::PlayButtonSound();
    if (waiting || !prompt_.submit) return;
    const std::string name = InputText(inputName);
    if (!NameFits(name)) {
        ShowMessage(AllLanguages::socialBadName[Modules.indexLanguage]);
        return;
    }
    if (!LoadFile()) return;
    const zv::Picture picture = Chosen();
    std::vector<uint8_t> png = zv::EncodePng(picture);
    // A picture of 70,000 bytes is encoded again without alpha and goes through if that comes to,
    // say, 60,000. An empty result is refused like one that is still too large.
    if (png.size() > kMaxPictureBytes) png = zv::EncodePngRgb(picture);  // a photo without its alpha fits
    if (png.empty() || png.size() > kMaxPictureBytes) {
        ShowMessage(AllLanguages::socialBadPicture[Modules.indexLanguage]);
        return;
    }
    // Set before submit, because the answer may come during the call; set afterwards, it would
    // stay true and block every further click on OK.
    waiting = true;
    ShowMessage(AllLanguages::topLoading[Modules.indexLanguage]);
    zv::Ref<SocialLoginDialog> self = this;
    prompt_.submit(name, png, [self](const std::string& error) {
        SocialLoginDialog* d = self.Get();
        if (!d) return;
        d->waiting = false;
        // Success empties the prompt without calling cancel, so the next Show does not cancel a
        // login that is already done. After an error the prompt is kept and waiting is false
        // again, so the player can press OK once more.
        if (error.empty()) {
            d->prompt_ = {};
            UiHooks::Close(&d->gameObject());
            return;
        }
        d->ShowMessage(AllLanguages::socialNoService[Modules.indexLanguage]);
    });
}

void SocialLoginDialog::ButtonCloseClick() {
    DialogRoutines::PlayButtonSound();
    // The callback is moved out first because emptying the prompt would destroy it. With the
    // prompt empty before the call, the same cancel cannot be reached a second time through Show
    // or another click.
    auto cancel = std::move(prompt_.cancel);
    prompt_ = {};
    if (cancel) cancel();
    UiHooks::Close(&gameObject());
}

// ---- Invite ----

void SocialInviteDialog::VisitRefs(zv::RefVisitor& v) {
    v(textCode)(textLink)(textNote)(inputCode)(message);
}

void SocialInviteDialog::Show(zv::SocialInvitePrompt prompt) {
    // An invitation still open is told that it is closed before its callbacks are replaced.
    if (prompt_.close) prompt_.close();
    prompt_ = std::move(prompt);
    GameObject* w = gameObject().FindChild("Window");
    UiHooks::SetText(w ? w->FindChild("TextTitle") : nullptr, prompt_.title);
    UiHooks::SetLanguageFont(w ? w->FindChild("TextTitle") : nullptr);
    UiHooks::SetLocalised(w ? w->FindChild("TextYourCode") : nullptr, AllLanguages::socialYourCode);
    // This label sits inside the add button, below the window's direct children, so FindChild
    // would not reach it as it does the line above.
    UiHooks::SetLocalised(w ? w->FindDeep("TextAddFriend") : nullptr, AllLanguages::socialAddFriend);
    UiHooks::SetText(textCode.Get(), prompt_.code);
    UiHooks::SetText(textLink.Get(), prompt_.link);
    UiHooks::SetText(textNote.Get(), prompt_.message);
    UiHooks::SetLanguageFont(textNote.Get(), true);
    Placeholder(inputCode, AllLanguages::socialFriendCode);
    if (auto* in = InputOf(inputCode.Get())) in->SetText("");
    UiHooks::SetText(message.Get(), "");
    UiHooks::Open(&gameObject());
}

void SocialInviteDialog::ButtonAddFriendClick() {
    DialogRoutines::PlayButtonSound();
    std::string code = InputText(inputCode);
    // Letters are raised to capitals so that case does not matter when typing: "ab3x" is sent as
    // "AB3X". Other characters go as they are.
    for (char& c : code)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    if (code.empty() || !prompt_.addFriend) return;
    zv::Ref<SocialInviteDialog> self = this;
    prompt_.addFriend(code, [self](const std::string& error, const std::string& name) {
        SocialInviteDialog* d = self.Get();
        if (!d) return;
        const int lang = Modules.indexLanguage;
        // The service's refusals of a code are its own words; anything else is the service being away.
        const bool refused = error == "unknown code" || error == "own code" || error == "already friends" ||
                             error == "bad code";
        UiHooks::SetText(d->message.Get(), error.empty() ? name + " " + AllLanguages::socialFriendAdded[lang]
                                           : refused     ? AllLanguages::socialCodeUnknown[lang]
                                                         : AllLanguages::socialNoService[lang]);
        UiHooks::SetLanguageFont(d->message.Get(), true);
        // Only a success clears the field, while a refused code stays there to be corrected. The
        // dialog stays open with its prompt, so another friend can be added straight away.
        if (error.empty())
            if (auto* in = InputOf(d->inputCode.Get())) in->SetText("");
    });
}

void SocialInviteDialog::ButtonCloseClick() {
    DialogRoutines::PlayButtonSound();
    auto close = std::move(prompt_.close);
    prompt_ = {};
    if (close) close();
    UiHooks::Close(&gameObject());
}

// ---- Share ----

void SocialSharePanel::VisitRefs(zv::RefVisitor& v) {
    v(textTitle)(textDescription)(textLink)(picture)(message);
}

void SocialSharePanel::Show(zv::SocialSharePrompt prompt) {
    // The old prompt must get its answer before shared is reset below; the other way round a share
    // that was done would be reported as not done.
    if (prompt_.finish) prompt_.finish(shared);
    prompt_ = std::move(prompt);
    shared = false;
    GameObject* w = gameObject().FindChild("Window");
    UiHooks::SetLocalised(w ? w->FindDeep("TextCopy") : nullptr, AllLanguages::socialCopyLink);
    UiHooks::SetLocalised(w ? w->FindDeep("TextMail") : nullptr, AllLanguages::socialSendMail);
    UiHooks::SetText(textTitle.Get(), prompt_.title);
    UiHooks::SetText(textDescription.Get(), prompt_.description);
    UiHooks::SetLanguageFont(textDescription.Get(), true);
    UiHooks::SetText(textLink.Get(), prompt_.link);
    UiHooks::SetText(message.Get(), "");
    if (GameObject* p = picture.Get())
        if (auto* img = p->GetComponent<zv::Image>())
            img->picture = nullptr;  // the game's icon until it loads
    UiHooks::Open(&gameObject());    // shown first: a hidden panel runs no routine
    StartCoroutine(DownloadPicture(prompt_.photo, picture));
}

// The address and the target are taken by value because the coroutine keeps its parameters while
// it waits; a reference into prompt_ would dangle or change once the prompt is replaced. An
// address that is not a web one, a failed request or an undecodable picture all leave the icon as
// it is.
zv::Routine SocialSharePanel::DownloadPicture(std::string url, zv::Ref<GameObject> target) {
    if (!ScoreClient::IsWebAddress(url) || !Modules.http) co_return;
    zv::HttpRequestPtr request = Modules.http->Get(url);
    co_await ScoreClient::WaitFor(request);
    zv::Picture picture;
    if (!request->error.empty() || !request->DecodePicture(picture)) co_return;
    ShowPicture(target.Get(), picture);  // the whole picture, scaled to the frame
}

void SocialSharePanel::ButtonCopyClick() {
    DialogRoutines::PlayButtonSound();
    // copyText may be unset, which counts as a failure. One success marks the prompt as shared for
    // good: a later failed attempt changes the message but not the flag.
    const bool ok = Modules.copyText && Modules.copyText(prompt_.link);
    if (ok) shared = true;
    UiHooks::SetLocalised(message.Get(), ok ? AllLanguages::socialLinkCopied : AllLanguages::socialNotDone,
                          true);
}

void SocialSharePanel::ButtonMailClick() {
    DialogRoutines::PlayButtonSound();
    // The title becomes the subject argument, and the link follows the description after a blank
    // line. Unlike copying, a success shows no message of its own.
    const bool ok =
        Modules.openMail && Modules.openMail(prompt_.title, prompt_.description + "\n\n" + prompt_.link);
    if (ok)
        shared = true;
    else
        UiHooks::SetLocalised(message.Get(), AllLanguages::socialNotDone, true);
}

void SocialSharePanel::ButtonCloseClick() {
    DialogRoutines::PlayButtonSound();
    // Closing is what reports the outcome: finish receives true if a copy or a mail succeeded
    // while this prompt was open. The callback is taken out before the prompt is emptied, as in
    // the other dialogs.
    auto finish = std::move(prompt_.finish);
    prompt_ = {};
    if (finish) finish(shared);
    UiHooks::Close(&gameObject());
}

// ---- Building ----

SocialLoginDialog* SocialPanels::Login() {
    // Null until Build has run and once the dialog is gone; the handlers registered in Build rely
    // on that test.
    return gLogin.Get();
}
SocialInviteDialog* SocialPanels::Invite() {
    return gInvite.Get();
}
SocialSharePanel* SocialPanels::Share() {
    return gShare.Get();
}

void SocialPanels::Build(zv::Engine& e) {
    GameObject* root = e.CreateObject("SocialDialogs");
    auto* canvas = root->AddComponent<zv::Canvas>();
    canvas->sortOrder = 30;  // above every page and dialog
    canvas->fitReference = true;

    // Login.
    GameObject* login = UiKit::Dialog(e, root, "SocialLoginBox", {440, 640}, " ");
    login->AddComponent<zv::Button>();  // modal: a tap beside it reaches nothing below
    auto* ld = login->AddComponent<SocialLoginDialog>();
    GameObject* lw = login->FindChild("Window");
    ld->title = lw->FindChild("TextTitle");
    // The window is laid out by hand, downwards from its top edge: the name field covers 80 to
    // 136, the avatars 154 to 214, the preview 232 to 372, the path field 390 to 446 and the
    // message 452 to 508. Making one taller means moving those below it.
    ld->inputName = Field(e, lw, "InputName", {0, -80}, {380, 56}, 24);
    for (int i = 0; i < AvatarArt::kCount; ++i) {
        zv::Ref<SocialLoginDialog> ref = ld;
        // Buttons of width 60 stand 64 apart, so index 0 is at -160 and index 1 at -96. The start
        // of -160 centres a row of six, from -160 to 160; another kCount needs another start. The
        // click captures i by value, so each button keeps its own index.
        GameObject* b = UiKit::Button(e, lw, "Avatar" + std::to_string(i), kT,
                                      {-160.0f + 64.0f * static_cast<float>(i), -154}, {60, 60},
                                      Palette::panelLight, "", "", [ref, i] {
                                          if (auto* d = ref.Get()) d->ChooseAvatar(i);
                                      });
        GameObject* face = &UiKit::Icon(e, b, "Face", {0.5f, 0.5f}, {0, 0}, {52, 52}, "")->gameObject();
        ShowPicture(face, AvatarArt::Make(i));
        ld->avatarButtons[i] = b;
    }
    GameObject* previewBox =
        UiKit::Panel(e, lw, "PreviewBox", kT, {0, -232}, {140, 140}, Palette::panelLight, 16);
    ld->preview = &UiKit::Icon(e, previewBox, "Preview", {0.5f, 0.5f}, {0, 0}, {128, 128}, "")->gameObject();
    ld->inputPath = Field(e, lw, "InputPath", {0, -390}, {380, 56}, 512);
    ld->message = Message(e, lw, {0, -452});
    ld->buttonOk = UiKit::Button(e, lw, "ButtonOk", kB, {0, 24}, {220, 68}, Palette::accent, " ",
                                 "TextButton", Call(ld, &SocialLoginDialog::ButtonOkClick), "", 30);
    CloseButton(e, lw, Call(ld, &SocialLoginDialog::ButtonCloseClick));
    gLogin = ld;

    // Invite.
    GameObject* invite = UiKit::Dialog(e, root, "SocialInviteBox", {440, 560}, " ");
    invite->AddComponent<zv::Button>();
    auto* id = invite->AddComponent<SocialInviteDialog>();
    GameObject* iw = invite->FindChild("Window");
    UiKit::Text(e, iw, "TextYourCode", kT, {0, -80}, {380, 36}, "", 22, TextAlign::MiddleCenter,
                Palette::textSoft);
    GameObject* codeBox = UiKit::Panel(e, iw, "CodeBox", kT, {0, -122}, {320, 84}, Palette::panelLight, 16);
    id->textCode = &UiKit::Text(e, codeBox, "TextCode", {0.5f, 0.5f}, {0, 0}, {300, 76}, "", 50,
                                TextAlign::MiddleCenter, Palette::gold)
                        ->gameObject();
    id->textLink = &UiKit::Text(e, iw, "TextLink", kT, {0, -214}, {400, 30}, "", 18, TextAlign::MiddleCenter,
                                Palette::textSoft, false)
                        ->gameObject();
    id->inputCode = Field(e, iw, "InputFriendCode", {0, -280}, {320, 56}, 8);
    UiKit::Button(e, iw, "ButtonAddFriend", kT, {0, -352}, {260, 64}, Palette::accentAlt, " ",
                  "TextAddFriend", Call(id, &SocialInviteDialog::ButtonAddFriendClick), "", 24);
    id->textNote = &UiKit::Text(e, iw, "TextNote", kT, {0, -428}, {380, 40}, "", 20, TextAlign::MiddleCenter,
                                Palette::textSoft, false)
                        ->gameObject();
    id->message = Message(e, iw, {0, -466});
    CloseButton(e, iw, Call(id, &SocialInviteDialog::ButtonCloseClick));
    gInvite = id;

    // Share.
    GameObject* share = UiKit::Dialog(e, root, "SocialShareBox", {440, 600}, "");
    share->AddComponent<zv::Button>();
    auto* sp = share->AddComponent<SocialSharePanel>();
    GameObject* sw = share->FindChild("Window");
    sp->textTitle = &UiKit::Text(e, sw, "TextTitle", kT, {0, -14}, {304, 50}, "", 32, TextAlign::MiddleCenter,
                                 Palette::gold)
                         ->gameObject();
    GameObject* picBox = UiKit::Panel(e, sw, "PictureBox", kT, {0, -76}, {120, 120}, Palette::panelLight, 16);
    sp->picture = &UiKit::Icon(e, picBox, "Picture", {0.5f, 0.5f}, {0, 0}, {104, 104}, "star", Palette::gold)
                       ->gameObject();
    sp->textDescription = &UiKit::Text(e, sw, "TextDescription", kT, {0, -206}, {390, 120}, "", 20,
                                       TextAlign::MiddleCenter, Palette::text, false)
                               ->gameObject();
    sp->textLink = &UiKit::Text(e, sw, "TextLink", kT, {0, -330}, {400, 30}, "", 16, TextAlign::MiddleCenter,
                                Palette::textSoft, false)
                        ->gameObject();
    UiKit::Button(e, sw, "ButtonCopy", kT, {0, -376}, {350, 64}, Palette::accentAlt, " ", "TextCopy",
                  Call(sp, &SocialSharePanel::ButtonCopyClick), "", 24);
    UiKit::Button(e, sw, "ButtonMail", kT, {0, -452}, {350, 64}, Palette::accent, " ", "TextMail",
                  Call(sp, &SocialSharePanel::ButtonMailClick), "", 24);
    sp->message = Message(e, sw, {0, -526});
    CloseButton(e, sw, Call(sp, &SocialSharePanel::ButtonCloseClick));
    gShare = sp;

    // The handlers look the dialog up at each call instead of keeping a pointer. If it is gone,
    // the prompt is answered at once with cancel, close or finish(false), so the caller is not
    // left waiting for a dialog that cannot open.
    if (zv::Social* social = Modules.social) {
        social->dialogs.login = [](zv::SocialLoginPrompt p) {
            if (SocialLoginDialog* d = SocialPanels::Login())
                d->Show(std::move(p));
            else if (p.cancel)
                p.cancel();
        };
        social->dialogs.invite = [](zv::SocialInvitePrompt p) {
            if (SocialInviteDialog* d = SocialPanels::Invite())
                d->Show(std::move(p));
            else if (p.close)
                p.close();
        };
        social->dialogs.share = [](zv::SocialSharePrompt p) {
            if (SocialSharePanel* d = SocialPanels::Share())
                d->Show(std::move(p));
            else if (p.finish)
                p.finish(false);
        };
    }
}

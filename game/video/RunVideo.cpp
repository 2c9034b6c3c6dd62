/*
 * Puts run recording on screen: the record, stop and share buttons of a run, the share buttons in
 * the pause and save-me dialogs, and the panel that plays or saves the last video. Build creates
 * the objects and wires their clicks, Start attaches the recorder, and from then on Update derives
 * the buttons' visibility from the recorder's state each frame. Opening the share panel ends the
 * recording and may freeze game time; ButtonClose gives the time scale back, so the panel has to
 * be closed through it.
 */
#include "video/RunVideo.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>

#include "core/Modules.h"
#include "core/PageMainGame.h"
#include "core/UiHooks.h"
#include "dialogs/DialogRoutines.h"
#include "dialogs/MessagePauseGame.h"
#include "dialogs/MessageSaveMe.h"
#include "engine/core/Engine.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "engine/ui/RectTransform.h"
#include "locale/AllLanguages.h"
#include "online/ButtonStatus.h"
#include "recorder.h"
#include "scene/UiKit.h"

namespace {

zv::Ref<RunVideo> live;

// Uses XDG_CACHE_HOME only when it is an absolute path, then HOME, then /tmp. With the first unset
// and HOME at /home/a the result is /home/a/.cache/zorvane/last-run.mp4. The name is fixed, so
// each recording is started on the same path. A failure to create the folder is not reported here;
// the path is returned all the same.
std::string WorkFile() {
    const char* cache = std::getenv("XDG_CACHE_HOME");
    const char* home = std::getenv("HOME");
    const std::string dir = cache && *cache == '/'
                                ? std::string(cache) + "/zorvane"
                                : std::string(home && *home ? home : "/tmp") + "/.cache/zorvane";
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    return dir + "/last-run.mp4";
}

}  // namespace

void RunVideo::VisitRefs(zv::RefVisitor& v) {
    v(buttonRecord)(buttonStop)(
        buttonShare)(buttonSharePause)(buttonShareSaveMe)(imgRecordIcon)(panelShare)(thumbnail)(textTitle)(textInfo)(textStatus);
}

RunVideo* RunVideo::Instance() {
    return live.Get();
}

void RunVideo::Awake() {
    live = this;
}

void RunVideo::OnDestroy() {
    // Clears the pointer only if it still refers to this object, so destroying an old instance
    // does not unregister a newer one.
    if (live.Get() == this) live = {};
}

void RunVideo::Start() {
    // Has to run before the two calls below, because ShowButtons reads the isEnable flag that
    // Attach sets.
    recorder.Attach(Modules.recorder, WorkFile());
    Tint();
    ShowButtons();
}

// A paused recording (state 2) is ended as well as a running one. If the recorder refuses to stop,
// the state stays above 0 and the next frame tries again.
void RunVideo::Update() {
    // A recording never runs on past the run: save-me, game over, a reset or a stopped game end it.
    if (recorder.statusRecord != 0 && Modules.statusGame != StatusGame::play) ButtonStopRecord();
    // Refreshed every frame because the state also changes away from the button handlers, such as
    // when a successful save calls ShareDone.
    ShowButtons();
}

void RunVideo::LateUpdate() {
    // The back key closes the share panel (late, so the dialogs under it have seen it open this frame).
    zv::Input& in = engine().input;
    if (UiHooks::Shown(panelShare.Get()) &&
        (in.GetKeyDown(zv::Key::Back) || in.GetKeyDown(zv::Key::Escape) || in.GetKeyDown(zv::Key::Backspace)))
        ButtonClose();
}

// Runs each frame for both dialog buttons, so it compares with the current status first and calls
// Enable or Disable only on a change. A null button is fine: Build leaves these two unset on a
// machine that cannot record.
void RunVideo::SetStatusButShareVideo(zv::GameObject* button) const {
    if (auto* status = button ? button->GetComponent<ButtonStatus>() : nullptr) {
        if (recorder.isAvailableVideo && recorder.isEnable) {
            if (!status->IsEnabled()) status->Enable();
        } else if (status->IsEnabled()) {
            status->Disable();
        }
    }
}

// On a machine that can record, state 0 shows the record button, plus share if a video is
// available, while states 1 and 2 show record and stop. Stop and share occupy the same spot, so
// their conditions must stay mutually exclusive.
void RunVideo::ShowButtons() {
    SetStatusButShareVideo(buttonSharePause.Get());
    SetStatusButShareVideo(buttonShareSaveMe.Get());
    UiHooks::Show(buttonRecord.Get(), recorder.isEnable);
    UiHooks::Show(buttonStop.Get(), recorder.isEnable && recorder.statusRecord != 0);
    UiHooks::Show(buttonShare.Get(),
                  recorder.isEnable && recorder.statusRecord == 0 && recorder.isAvailableVideo);
}

// A paused recording gets the same colour as none at all; only state 1 counts as recording here.
void RunVideo::Tint() {
    if (zv::GameObject* icon = imgRecordIcon.Get())
        if (auto* img = icon->GetComponent<zv::Image>())
            img->color = recorder.statusRecord == 1 ? colorRecordStart : colorRecordStop;
}

void RunVideo::ButtonRecord() {
    // The earlier state tells a fresh start (0 to 1) from a resume (2 to 1), so resuming keeps the
    // thumbnail taken at the start of the recording.
    const int before = recorder.statusRecord;
    recorder.ButtonRecord();
    if (before == 0 && recorder.statusRecord == 1) recorder.TakeThumbnail();
    Tint();
}

void RunVideo::ButtonStopRecord() {
    recorder.ButtonStopRecord();
    Tint();
}

void RunVideo::ButtonUploadVideo() {
    ButtonUploadVideo(buttonShare.Get());
}

// The recorder is asked first, which also stops a running recording, so the panel deals with a
// finished file. The pressed button is passed in because three different buttons lead here and
// only the one used should be switched off.
void RunVideo::ButtonUploadVideo(zv::GameObject* pressed) {
    DialogRoutines::PlayButtonSound();
    if (!recorder.ButtonUploadVideo()) {
        // Nothing to share: the pressed button switches itself off.
        if (auto* status = pressed ? pressed->GetComponent<ButtonStatus>() : nullptr)
            status->Disable();
        else if (auto* button = pressed ? pressed->GetComponent<zv::Button>() : nullptr)
            button->interactable = false;
        return;
    }
    Tint();
    UiHooks::SetLocalised(textTitle.Get(), AllLanguages::menuUpVideo);
    // The larger of the two scores is shown, rounded to a whole number: 1249.6 and 900 give 1250.
    // ButtonSave picks the score for the file name in the same way, so the two agree.
    const double best = Modules.scorePlayer > Modules.totalScore ? Modules.scorePlayer : Modules.totalScore;
    UiHooks::SetText(textInfo.Get(), AllLanguages::notifiTitle[Modules.indexLanguage] + "  " +
                                         std::to_string(std::llround(best)));
    UiHooks::SetText(textStatus.Get(), "");
    // The thumbnail taken when recording started.
    if (Modules.recorder) {
        zv::Picture p = Modules.recorder->Thumbnail();
        // With an empty thumbnail the image is left as it was.
        if (p.width > 0 && p.height > 0) {
            auto pic = std::make_shared<zv::UiPicture>();
            pic->width = p.width;
            pic->height = p.height;
            // Pictures are top row first, the renderer's pictures bottom row first.
            const size_t row = static_cast<size_t>(p.width) * 4;
            pic->rgba.resize(p.rgba.size());
            // Copies whole rows of four bytes per pixel in reverse order. At height 4, target row
            // 0 comes from source row 3 and target row 3 from source row 0. The source must hold
            // width × height × 4 bytes.
            for (int y = 0; y < p.height; ++y)
                std::copy_n(p.rgba.data() + row * (p.height - 1 - y), row, pic->rgba.data() + row * y);
            // Each replacement gets a number one above the last picture's, starting from 1, so a
            // new thumbnail never repeats the version of the one before it.
            pic->version = picture_ ? picture_->version + 1 : 1;
            picture_ = pic;
            if (zv::GameObject* t = thumbnail.Get())
                if (auto* img = t->GetComponent<zv::Image>()) img->picture = picture_;
        }
    }
    // A run, or a save-me offer whose countdown would run out behind the panel, waits for it.
    if ((Modules.statusGame == StatusGame::play || UiHooks::Shown(Modules.mesSaveMeBox.Get())) &&
        heldScale_ < 0.0f) {
        // A negative heldScale_ means that no scale is being held. Without that test, opening the
        // panel twice would store the 0 set below, and closing it would leave the game frozen.
        // From a scale of 1, opening holds 1 and sets 0; closing restores 1 and puts the marker
        // back to -1.
        heldScale_ = engine().time.timeScale;
        engine().time.timeScale = 0.0f;
    }
    UiHooks::Open(panelShare.Get());
}

void RunVideo::ButtonSave() {
    DialogRoutines::PlayButtonSound();
    const zv::LocalDateTime now = Modules.device ? Modules.device->Now() : zv::LocalNow();
    const double best = Modules.scorePlayer > Modules.totalScore ? Modules.scorePlayer : Modules.totalScore;
    const long long score = std::llround(best);
    const std::string saved = recorder.SaveRecord(zv::VideosFolder(), now, score);
    UiHooks::SetLocalised(textStatus.Get(),
                          saved.empty() ? AllLanguages::videoNotSaved : AllLanguages::videoSaved, true);
    // Only a successful copy marks the video as shared. After a failure it stays available, so the
    // player can try again or come back to it later.
    if (!saved.empty()) recorder.ShareDone();
}

void RunVideo::ButtonPlay() {
    DialogRoutines::PlayButtonSound();
    recorder.PlayRecord();
}

void RunVideo::ButtonOpenFolder() {
    DialogRoutines::PlayButtonSound();
    recorder.OpenFolder(zv::VideosFolder());
}

void RunVideo::ButtonClose() {
    DialogRoutines::PlayButtonSound();
    UiHooks::Close(panelShare.Get());
    // Zero counts as a held scale: if time already stood still when the panel opened, it stays
    // that way after closing.
    if (heldScale_ >= 0.0f) engine().time.timeScale = heldScale_;
    heldScale_ = -1.0f;
}

// Expects the page and dialog objects to exist already, since it adds buttons to them and resizes
// their windows. Run it once per scene: a second run would add the buttons again and move the
// save-me rows further up.
RunVideo* RunVideo::Build(zv::Engine& e, PageMainGame& page, zv::GameObject* dialogs) {
    const glm::vec2 kTL{0, 1}, kTR{1, 1}, kC{0.5f, 0.5f}, kB{0.5f, 0.0f}, kT{0.5f, 1.0f};
    zv::GameObject* play = page.containUIPlay.Get();
    zv::GameObject* holder = e.CreateObject("RunVideo");
    auto* video = holder->AddComponent<RunVideo>();
    zv::Ref<RunVideo> ref = video;
    // Wraps a method as a click handler. The handler keeps a Ref and looks the object up at each
    // click, doing nothing when the lookup gives null. The parameter type also selects the
    // ButtonUploadVideo overload without arguments, which passes on buttonShare.
    auto call = [ref](void (RunVideo::*fn)()) {
        return [ref, fn] {
            if (RunVideo* v = ref.Get()) (v->*fn)();
        };
    };
    if (play) {
        video->buttonRecord = UiKit::Button(e, play, "ButtonRecord", kTL, {16, -104}, {64, 64},
                                            Palette::panel, "", "", call(&RunVideo::ButtonRecord), "record");
        video->imgRecordIcon = video->buttonRecord->FindChild("Icon");
        video->buttonStop = UiKit::Button(e, play, "ButtonStopRecord", kTL, {88, -104}, {64, 64},
                                          Palette::panel, "", "", call(&RunVideo::ButtonStopRecord), "stop");
        video->buttonShare =
            UiKit::Button(e, play, "ButtonShareVideo", kTL, {88, -104}, {64, 64}, Palette::accentAlt, "", "",
                          call(&RunVideo::ButtonUploadVideo), "share");
    }
    // The pause and save-me dialogs' share-video buttons, greyed out while no recording is available; a
    // machine that cannot record at all does without them.
    const bool canRecord = Modules.recorder && Modules.recorder->Ready();
    // Builds a share button that hands itself to ButtonUploadVideo. The button is made with an
    // empty handler and gets its listener afterwards, because the listener copies self and so self
    // must be set first.
    auto shareButton = [&](zv::GameObject* window, glm::vec2 pos, glm::vec2 size) {
        zv::Ref<zv::GameObject> self;
        zv::GameObject* b = UiKit::Button(e, window, "ButtonShareVideo", kB, pos, size, Palette::accentAlt,
                                          " ", "TextButUpVideo", {}, "share", 22);
        self = b;
        if (auto* button = b->GetComponent<zv::Button>())
            button->AddListener([ref, self] {
                if (RunVideo* v = ref.Get()) v->ButtonUploadVideo(self.Get());
            });
        // SetStatusButShareVideo looks for this component; without it the button would not follow
        // the availability of a recording.
        auto* status = b->AddComponent<ButtonStatus>();
        status->myBackground = b;
        status->myText = b->FindChild("TextButUpVideo");
        status->myIcon = b->FindChild("Icon");
        status->enableColorBackground = Palette::accentAlt;
        UiHooks::SetLocalised(b->FindChild("TextButUpVideo"), AllLanguages::menuUpVideo);
        return b;
    };
    // The lookup is skipped when the machine cannot record. That is asked of Modules.recorder
    // directly, as isEnable is not set until Start has called Attach.
    if (zv::GameObject* pause = canRecord && dialogs ? dialogs->FindChild("MesPauseGame") : nullptr)
        if (zv::GameObject* pw = pause->FindChild("Window")) {
            if (auto* rt = pw->GetComponent<zv::RectTransform>()) rt->SetSize({380, 460});
            zv::GameObject* b = shareButton(pw, {0, 24}, {300, 64});
            video->buttonSharePause = b;
            // The dialog's own controller gets the button and its label too, so both it and
            // RunVideo refer to the same objects.
            if (auto* pg = pause->GetComponent<MessagePauseGame>()) {
                pg->butShareVideo = b;
                pg->textButUpVideo = b->FindChild("TextButUpVideo");
            }
        }
    // Save-me: the keys row moves up to make room for the button at the bottom of the window.
    if (zv::GameObject* save = canRecord && dialogs ? dialogs->FindChild("MesSaveMeBox") : nullptr)
        if (zv::GameObject* sw = save->FindChild("Window")) {
            if (auto* rt = sw->GetComponent<zv::RectTransform>()) rt->SetSize({360, 420});
            // The shift is added to the current position, so a row at y = 100 ends at 170 and the
            // spacing between the two rows is kept.
            for (const char* row : {"IconTotalKey", "TotalTextKey"})
                if (zv::GameObject* o = sw->FindChild(row))
                    if (auto* rt = o->GetComponent<zv::RectTransform>()) rt->anchoredPosition.y += 70.0f;
            zv::GameObject* b = shareButton(sw, {0, 20}, {300, 60});
            video->buttonShareSaveMe = b;
            if (auto* sm = save->GetComponent<MessageSaveMe>()) {
                sm->butShareVideo = b;
                sm->textButUpVideo = b->FindChild("TextButUpVideo");
            }
        }
    zv::GameObject* panel = UiKit::Dialog(e, dialogs, "PanelShareVideo", {420, 560}, " ");
    zv::GameObject* w = panel->FindChild("Window");
    video->panelShare = panel;
    video->textTitle = w->FindChild("TextTitle");
    zv::GameObject* frame =
        UiKit::Panel(e, w, "ThumbFrame", kT, {0, -74}, {196, 300}, Palette::panelLight, 12);
    auto* thumb = UiKit::Icon(e, frame, "Thumbnail", kC, {0, 0}, {180, 284}, "record", glm::vec4(1.0f));
    if (auto* rt = thumb->gameObject().GetComponent<zv::RectTransform>()) rt->pivot = {0.5f, 0.5f};
    // Keeps the recording's proportions inside the 180 × 284 area instead of stretching it to fit.
    thumb->preserveAspect = true;
    video->thumbnail = &thumb->gameObject();
    // A tap on the picture plays the recording in the desktop's video player.
    frame->AddComponent<zv::Button>()->AddListener(call(&RunVideo::ButtonPlay));
    // The play symbol lies over the middle of the frame, so it must not catch taps itself; they
    // have to reach the frame's button.
    UiKit::Icon(e, frame, "IconPlay", kC, {0, 0}, {72, 72}, "play", glm::vec4(1.0f, 1.0f, 1.0f, 0.85f))
        ->raycastTarget = false;
    video->textInfo = &UiKit::Text(e, w, "TextInfo", kB, {0, 170}, {380, 36}, "", 24,
                                   zv::TextAlign::MiddleCenter, Palette::gold)
                           ->gameObject();
    video->textStatus = &UiKit::Text(e, w, "TextStatus", kB, {0, 132}, {380, 32}, "", 18,
                                     zv::TextAlign::MiddleCenter, Palette::textSoft, false)
                             ->gameObject();
    // This button and the next are placed 200 apart and are 180 wide, which leaves a gap of 20
    // between them.
    zv::GameObject* save = UiKit::Button(e, w, "ButtonSave", kB, {-100, 40}, {180, 72}, Palette::accent, " ",
                                         "TextSave", call(&RunVideo::ButtonSave), "save", 22);
    zv::GameObject* open =
        UiKit::Button(e, w, "ButtonOpenFolder", kB, {100, 40}, {180, 72}, Palette::accentAlt, " ", "TextOpen",
                      call(&RunVideo::ButtonOpenFolder), "folder", 20);
    UiHooks::SetLocalised(save->FindChild("TextSave"), AllLanguages::videoSave);
    UiHooks::SetLocalised(open->FindChild("TextOpen"), AllLanguages::videoOpenFolder);
    UiKit::Button(e, w, "ButtonClose", kTR, {-10, -10}, {52, 52}, Palette::danger, "", "",
                  call(&RunVideo::ButtonClose), "close");
    return video;
}

/*
 * Completes the play screen for online races and connects it to the room manager. Build needs the
 * manager to be in the scene already; it installs the capture source, lets BuildParts fill the
 * panel and the result dialog, then adjusts the page's banner, backdrop and dialog window. During
 * a race the manager drives the panel through the callbacks set here, and the panel reads the
 * opponent's avatar back from the manager. The banner layout made here has to match the child
 * order that RunEffectViewEnemy::ShowMessageWinLose reads.
 */
#include "online/RaceUiBuilder.h"

#include "core/Modules.h"
#include "core/PageMainGame.h"
#include "dialogs/DialogRoutines.h"
#include "engine/core/Engine.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "engine/ui/RectTransform.h"
#include "engine/util/Log.h"
#include "locale/AllLanguages.h"
#include "online/MessageResultOnline.h"
#include "online/NetworkMagnager.h"
#include "online/RaceCapture.h"
#include "online/RunEffectViewEnemy.h"
#include "scene/UiKit.h"

using zv::GameObject;
using zv::TextAlign;

namespace {
// Anchors as fractions of the parent, with y growing upwards: centre, top centre, top left and
// bottom centre. Offsets from a top anchor are therefore negative to move down.
constexpr glm::vec2 kC{0.5f, 0.5f}, kT{0.5f, 1.0f}, kTL{0.0f, 1.0f}, kB{0.5f, 0.0f};
}

RaceParts RaceUiBuilder::BuildParts(zv::Engine& e, NetworkMagnager& manager, GameObject* panel,
                                    GameObject* resultBox, GameObject* containUIPlay) {
    // The panel and the result dialog are handled independently; a null one is skipped and its
    // field in the returned parts stays null. Components and children are added without looking
    // for earlier ones, so calling this twice on the same objects would double them.
    RaceParts parts;
    if (panel) {
        auto* view = panel->AddComponent<RunEffectViewEnemy>();
        view->avatarEnemy = &UiKit::Icon(e, panel, "Avatar", kTL, {8, -6}, {34, 34}, "star")->gameObject();
        UiKit::Text(e, panel, "TextVs", kTL, {48, -6}, {94, 34}, "VS", 22, TextAlign::MiddleLeft,
                    Palette::gold);
        // The live picture: 60 x 80 frames shown twice their size.
        GameObject* frame =
            UiKit::Panel(e, panel, "FrameLive", kB, {0, 8}, {128, 168}, Palette::panelLight, 6);
        // 120 x 160 inside a 128 x 168 frame leaves a border of 4 on each side. The picture starts
        // empty, and RunEffectViewEnemy::Update hides the loading text once it is filled.
        auto* live = UiKit::Icon(e, frame, "ImageCheck", kC, {0, 0}, {120, 160}, "");
        live->color = glm::vec4(1.0f);
        live->gameObject().GetComponent<zv::RectTransform>()->pivot = {0.5f, 0.5f};
        view->imageCheck = &live->gameObject();
        view->imageLoading = &UiKit::Text(e, frame, "ImageLoading", kC, {0, 0}, {120, 40}, "...", 34,
                                          TextAlign::MiddleCenter, Palette::textSoft)
                                  ->gameObject();
        auto* message = UiKit::Text(e, frame, "TextMessage", kC, {0, 0}, {128, 120}, "", 38,
                                    TextAlign::MiddleCenter, view->colorWin);
        // Stays hidden until StartView decides a race; ResetView hides it again for the next one.
        message->gameObject().SetActive(false);
        view->textMessage = &message->gameObject();
        view->containUIPlay = containUIPlay;
        // The callbacks below hold Refs instead of raw pointers and test what Get returns, because
        // the manager and the panel each keep functions that reach into the other.
        zv::Ref<NetworkMagnager> m = &manager;
        view->enemyAvatar = [m]() -> std::shared_ptr<const zv::UiPicture> {
            NetworkMagnager* mm = m.Get();
            return mm ? mm->enemyPicture : nullptr;
        };
        zv::Ref<RunEffectViewEnemy> v = view;
        // The manager gets the same object as the view's imageCheck: one side supplies the frames,
        // the other watches for the first and clears the picture between races.
        manager.imageShowLive = &live->gameObject();
        manager.showRaceResult = [v](bool win) {
            if (RunEffectViewEnemy* p = v.Get()) p->StartView(win);
        };
        manager.resetRaceView = [v] {
            if (RunEffectViewEnemy* p = v.Get()) p->ResetView();
        };
        // Separate from showRaceResult because this loss is counted without the panel's result
        // effect or the result dialog.
        manager.countRaceLoss = [v] {
            if (RunEffectViewEnemy* p = v.Get()) p->CountLossQuietly();
        };
        parts.panel = panel;
    }
    if (resultBox) {
        auto* box = resultBox->AddComponent<MessageResultOnline>();
        GameObject* window = resultBox->FindChild("Window");
        // The run is banked by OKAY only: no other way out of this dialog.
        if (GameObject* close = window ? window->FindChild("ButtonClose") : nullptr) close->SetActive(false);
        zv::Ref<MessageResultOnline> b = box;
        // Without a "Window" child the button goes straight onto the dialog, so the result can
        // still be confirmed.
        GameObject* ok = UiKit::Button(e, window ? window : resultBox, "ButtonOkay", kB, {0, 30}, {220, 70},
                                       Palette::accent, "OKAY", "TextButOkay", [b] {
                                           DialogRoutines::PlayButtonSound();
                                           if (MessageResultOnline* r = b.Get()) r->ButtonOkayClick();
                                       });
        box->textButOkay = ok->FindChild("TextButOkay");
        parts.result = resultBox;
    }
    return parts;
}

// Expects the page's panel, dialog and banner references to be set beforehand, as each step skips
// an object that is missing. Without a room manager nothing is changed at all.
void RaceUiBuilder::Build(zv::Engine& e, PageMainGame& page) {
    GameObject* managerObject = e.Find("NetworkManager");
    NetworkMagnager* manager = managerObject ? managerObject->GetComponent<NetworkMagnager>() : nullptr;
    if (!manager) {
        ZV_WARN("online", "no room manager in the scene; online races are off");
        return;
    }
    RaceCapture::Install(e);
    const RaceParts parts = BuildParts(e, *manager, page.panelViewEnemy.Get(), page.resultOnlineBox.Get(),
                                       page.containUIPlay.Get());
    // Set here and not in BuildParts, which knows nothing of the page. The Ref is tested when the
    // callback runs, not when it is set.
    if (parts.result) {
        zv::Ref<PageMainGame> p = &page;
        parts.result->GetComponent<MessageResultOnline>()->resetGame = [p] {
            if (PageMainGame* pg = p.Get()) pg->ResetGame();
        };
    }
    // The result banner and backdrop stay on screen when the result hides the in-run controls.
    if (GameObject* play = page.containUIPlay.Get())
        for (GameObject* o : {page.parentResultOnline.Get(), page.panelTextEffectWinLose.Get()})
            if (o && o->Parent() == play && play->Parent()) o->SetParent(play->Parent(), false);
    // The result banner's third line: the reward's coins under its title.
    if (GameObject* banner = page.panelTextEffectWinLose.Get(); banner && banner->ChildCount() > 1) {
        // Child 1 of the banner holds the text lines, which ShowMessageWinLose addresses by index:
        // 0 headline, 1 reward title, 2 coins. Adding or reordering children here means changing
        // the indices there.
        GameObject* texts = banner->Child(1);
        // The reward's title under the headline, a size smaller, then its coins.
        if (texts->ChildCount() > 1)
            if (auto* title = texts->Child(1)->GetComponent<zv::Label>()) {
                title->fontSize = 40;
                // The title uses one flat colour; only the headline gets a gradient, switched on
                // again with each result.
                title->gradient.enabled = false;
                title->color = Palette::text;
                if (auto* rt = title->gameObject().GetComponent<zv::RectTransform>()) {
                    rt->anchoredPosition = {0, -80};
                    rt->SetSize({430, 50});
                }
            }
        // Appended after the headline and the title, which gives it index 2. It starts hidden and
        // is shown only with a reward.
        auto* coins = UiKit::Text(e, texts, "Coins", kT, {0, -128}, {430, 38}, "", 32,
                                  TextAlign::MiddleCenter, Palette::gold);
        coins->gameObject().SetActive(false);
    }
    // The backdrop tints the whole screen behind the result.
    if (GameObject* backdrop = page.parentResultOnline.Get();
        backdrop && !backdrop->GetComponent<zv::Image>()) {
        // Added only if the backdrop has no Image yet, so an existing one keeps its layout. The
        // colour is left to HideEffect, which sets green or red for each result.
        auto* img = backdrop->AddComponent<zv::Image>();
        // The backdrop covers the whole screen, so as a raycast target it could take the clicks
        // meant for the controls behind it.
        img->raycastTarget = false;
        if (auto* rt = backdrop->GetComponent<zv::RectTransform>()) {
            // Anchors at opposite corners with a zero size delta make it fill its parent at any
            // resolution.
            rt->anchorMin = {0, 0};
            rt->anchorMax = {1, 1};
            rt->sizeDelta = {0, 0};
            rt->anchoredPosition = {0, 0};
        }
    }
    // The result dialog sits low, clear of the banner, which shows through its light shade.
    if (GameObject* box = page.resultOnlineBox.Get()) {
        // Only the alpha goes to 0 and the component stays; the tint behind the result comes from
        // the backdrop instead.
        if (auto* dim = box->GetComponent<zv::Image>()) dim->color.w = 0.0f;
        if (GameObject* window = box->FindChild("Window"))
            if (auto* rt = window->GetComponent<zv::RectTransform>()) {
                rt->SetSize({400, 230});
                rt->anchoredPosition = {0, -200};
            }
    }
}

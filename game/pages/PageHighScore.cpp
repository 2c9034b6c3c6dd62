/*
 * Shows a new high score: the score counts up while a trophy icon flies from its start point to
 * its resting place and straightens on the way. BuildInto makes the contents once, CallStart
 * resets them each time the page is enabled, and Update moves the trophy. A tap leads on to the
 * box-opening page if there are mystery boxes, else to the results page.
 */
#include "pages/PageHighScore.h"

#include <cmath>

#include "core/Modules.h"
#include "core/UiHooks.h"
#include "dialogs/DialogRoutines.h"
#include "engine/core/Engine.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "engine/ui/RectTransform.h"
#include "engine/util/Numbers.h"
#include "hud/EffectUpScore.h"
#include "locale/AllLanguages.h"
#include "scene/UiKit.h"

using zv::GameObject;
using zv::TextAlign;

PageHighScore* PageHighScore::BuildInto(zv::Engine& e, GameObject& root) {
    auto* page = root.AddComponent<PageHighScore>();
    GameObject* bg = root.FindChild("Background");
    if (!bg) bg = &root;
    zv::Ref<PageHighScore> self = page;
    // A tap anywhere continues (beneath the page's own buttons).
    GameObject* tap = UiKit::Button(e, bg, "ButtonTapAnywhere", {0.5f, 0.5f}, {0, 0}, {480, 800},
                                    glm::vec4(0.0f), "", "", [self] {
                                        // The listeners hold a Ref and test it, so a tap that
                                        // arrives after the page is gone does nothing.
                                        if (auto* p = self.Get()) p->TapToContinue();
                                    });
    // Zero margins on all sides make the area fill its parent, whatever size was passed above.
    tap->GetComponent<zv::RectTransform>()->SetStretch(0, 0, 0, 0);
    tap->SetSiblingIndex(1);
    page->textTitleHighScore = &UiKit::Text(e, bg, "TextTitleHighScore", {0.5f, 0.5f}, {0, 250}, {460, 70},
                                            "", 46, TextAlign::MiddleCenter, Palette::gold)
                                    ->gameObject();
    auto* score = UiKit::Text(e, bg, "TextHighScore", {0.5f, 0.5f}, {0, 170}, {440, 100}, "0", 84,
                              TextAlign::MiddleCenter);
    score->gameObject().AddComponent<EffectUpScore>();
    page->textHighScore = &score->gameObject();
    page->myHero =
        &UiKit::Icon(e, bg, "Hero", {0.5f, 0.5f}, page->pointBeginHero, {220, 220}, "trophy")->gameObject();
    // The page's play button continues here instead of starting a run.
    if (GameObject* play = bg->FindChild("ButtonPlay")) {
        if (auto* b = play->GetComponent<zv::Button>()) {
            // Without this the button would keep its old action and carry it out along with the
            // new one.
            b->RemoveAllListeners();
            b->AddListener([self] {
                if (auto* p = self.Get()) p->TapToContinue();
            });
        }
        page->textTapToContinue = play->FindChild("TextPlay");
        if (auto* label =
                page->textTapToContinue.Get() ? page->textTapToContinue->GetComponent<zv::Label>() : nullptr)
            label->fontSize = 26.0f;
    }
    return page;
}

void PageHighScore::OnEnable() {
    CallStart();
}

void PageHighScore::CallStart() {
    UiHooks::SetLocalised(gameObject().FindDeep("TextTitle"), AllLanguages::playHighScore);
    UiHooks::SetLocalised(textTitleHighScore.Get(), AllLanguages::otherNewHighScore);
    UiHooks::SetLocalised(textTapToContinue.Get(), AllLanguages::otherTapContinue);
    if (GameObject* label = textHighScore.Get()) {
        UiHooks::SetText(label, "0");
        // Without an EffectUpScore the final score is written directly, so the label does not stay
        // at "0".
        if (auto* effect = label->GetComponent<EffectUpScore>())
            effect->StartEffect(Modules.totalScore);
        else
            UiHooks::SetText(label, zv::FormatInt(zv::RoundToEven(Modules.totalScore)));
    }
    if (GameObject* hero = myHero.Get())
        if (auto* rt = hero->GetComponent<zv::RectTransform>()) {
            // Position and tilt go back to the start, so the flight plays again on each showing.
            rt->anchoredPosition = pointBeginHero;
            hero->transform.SetLocalEulerAngles({0.0f, 0.0f, angleBeginHero});
        }
    // Update divides by this distance; the minimum of 1 prevents a division by zero when both
    // points coincide.
    startDistance_ = std::max(glm::length(pointShowHero - pointBeginHero), 1.0f);
}

void PageHighScore::Update() {
    GameObject* hero = myHero.Get();
    auto* rt = hero ? hero->GetComponent<zv::RectTransform>() : nullptr;
    if (!rt) return;
    const glm::vec2 to = pointShowHero - rt->anchoredPosition;
    const float left = glm::length(to);
    // The speed is counted per sixtieth of a second: a speedMove of 5 moves 10 units in a frame of
    // 1/30 second.
    const float step = speedMove * 60.0f * engine().time.deltaTime;
    // A step that would reach or pass the target lands exactly on it, so the trophy cannot
    // overshoot and swing back. This also keeps a zero distance out of the division below.
    if (left <= step || left <= 0.0f) {
        rt->anchoredPosition = pointShowHero;
        hero->transform.SetLocalEulerAngles({0.0f, 0.0f, 0.0f});
        return;
    }
    rt->anchoredPosition += to / left * step;
    // The tilt shrinks with the distance left after this step. With a start distance of 200, 110
    // left and a step of 10, it is 100 / 200, half of angleBeginHero.
    hero->transform.SetLocalEulerAngles({0.0f, 0.0f, angleBeginHero * (left - step) / startDistance_});
}

void PageHighScore::TapToContinue() {
    DialogRoutines::PlayButtonSound();
    GameObject* next = Modules.containAchievement.Get();
    if (Modules.totalMysteryBox > 0) {
        // Set before the box page is shown, so the value is already in place when that page starts
        // up.
        Modules.nextPageOpenBox = "ShowAchievement";
        next = Modules.containOpenBox.Get();
    }
    UiHooks::Show(next, true);
    UiHooks::Show(&gameObject(), false);
}

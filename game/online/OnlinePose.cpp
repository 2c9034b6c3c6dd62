/*
 * Works as a small state machine that the caller steps once per frame. The race poses only watch
 * the page, while the other two wait for the menu, open their dialog once and then watch it. Both
 * paths share readyAt: the first good frame stamps it, a bad one clears it, and success needs the
 * screen to stay good for a minimum time. The state is file-wide and opened is never cleared, so
 * one process stages one menu pose.
 */
#include "online/OnlinePose.h"

#include "core/Modules.h"
#include "core/PageMainGame.h"
#include "core/UiHooks.h"
#include "engine/core/Engine.h"
#include "engine/ui/Image.h"
#include "online/MessageNetwork.h"

namespace {
// Negative means not stamped yet in both clocks, so now must never be negative.
double shownAt = -1.0;  // when the menu was first seen
double readyAt = -1.0;  // when the screen first looked ready
bool opened = false;
}  // namespace

bool OnlinePose::Handles(const std::string& pose) {
    return pose == "online" || pose == "rooms" || pose == "race" || pose == "raceresult";
}

bool OnlinePose::Step(zv::Engine& engine, const std::string& pose, double now) {
    zv::GameObject* cam = engine.Find("Main Camera");
    PageMainGame* page = cam ? cam->GetComponent<PageMainGame>() : nullptr;
    if (page && (pose == "race" || pose == "raceresult")) {
        // Played into by the online pilot (--online): a race with the opponent's picture on the panel,
        // or a result whose banner shows a milestone reward.
        bool looks = false;
        if (pose == "race") {
            zv::GameObject* live =
                page->panelViewEnemy.Get() ? page->panelViewEnemy->FindDeep("ImageCheck") : nullptr;
            auto* img = live ? live->GetComponent<zv::Image>() : nullptr;
            looks = Modules.startViewOnline && Modules.statusGame == StatusGame::play && img &&
                    img->picture && UiHooks::Shown(page->panelViewEnemy.Get());
        } else {
            zv::GameObject* banner = page->panelTextEffectWinLose.Get();
            // The child counts are checked before indexing: the banner needs two children, its
            // second child three.
            zv::GameObject* texts = banner && banner->ChildCount() > 1 ? banner->Child(1) : nullptr;
            looks = UiHooks::Shown(page->resultOnlineBox.Get()) && texts && texts->ChildCount() > 2 &&
                    UiHooks::Shown(banner) && UiHooks::Shown(texts->Child(2));
        }
        if (!looks) {
            readyAt = -1.0;
            return false;
        }
        if (readyAt < 0) readyAt = now;
        // Strictly greater: a race first good at 10.0 still answers false at 11.5 and true at
        // 11.6.
        return now - readyAt > (pose == "race" ? 1.5 : 0.5);
    }
    if (!page || Modules.statusGame != StatusGame::menu) return false;
    if (shownAt < 0) shownAt = now;
    if (!opened && now - shownAt > 1.5) {
        opened = true;
        if (pose == "online")
            page->ButtonOnlineClick();  // as the player's tap does
        else
            UiHooks::Open(page->networkBox.Get());
    }
    if (!opened) return false;
    bool looks = false;
    if (pose == "online") {
        zv::GameObject* num =
            page->findOpponentsBox.Get() ? page->findOpponentsBox->FindDeep("NumLoading") : nullptr;
        looks = UiHooks::Shown(num) && UiHooks::Text(num) == "2";
    } else {
        zv::GameObject* box = page->networkBox.Get();
        auto* net = box ? box->GetComponent<MessageNetwork>() : nullptr;
        zv::GameObject* list = net ? net->contentListRoom.Get() : nullptr;
        int rows = 0;
        // Counts by name, because the list also holds the "Item" template and the "TextNoRooms"
        // label.
        for (size_t i = 0; list && i < list->ChildCount(); ++i) rows += list->Child(i)->name == "Item(Clone)";
        looks = UiHooks::Shown(net ? net->contentFullA.Get() : nullptr) && rows > 0;
    }
    if (!looks) {
        // When the countdown moves on from "2" the wait starts over.
        readyAt = -1.0;
        return false;
    }
    if (readyAt < 0) readyAt = now;
    return now - readyAt > 0.4;
}

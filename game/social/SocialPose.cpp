/*
 * Walks the running game to one of four social screens by pressing its own buttons, a little on
 * each call of Step. A pose is a numbered chain of steps: a step waits a set time, tries its click
 * and moves on only when the click reports success, so a button that is not there yet is tried
 * again next frame. The step number and timestamps are file-wide and are not reset, so one process
 * stages one pose. Step answers true only after the wanted screen has stayed up for a short while.
 */
#include "social/SocialPose.h"

#include "core/Modules.h"
#include "core/PageMainGame.h"
#include "core/UiHooks.h"
#include "engine/core/Engine.h"
#include "engine/ui/TextInput.h"
#include "pages/PageAchievement.h"
#include "social.h"
#include "social/SocialPanels.h"

namespace {

double menuAt = -1.0;   // when the menu was first seen
double stepAt = -1.0;   // when the current step began
double readyAt = -1.0;  // when the screen first looked ready
// The meaning depends on the pose: 2 is the tap on the login button for "login" but the final wait
// for "share".
int step = 0;

// Types a name into the login dialog as a player would: focus the field, then the keys.
void TypeName(SocialLoginDialog& login, const std::string& name) {
    zv::GameObject* field = login.inputName.Get();
    auto* input = field ? field->GetComponent<zv::TextInput>() : nullptr;
    if (!input) return;
    UiHooks::Click(field);
    input->Focus();
    input->ApplyTyping("", static_cast<int>(input->Text().size()), false);  // the name offered goes first
    input->ApplyTyping(name, 0, false);
    input->EndEdit();
}

}  // namespace

bool SocialPose::Handles(const std::string& pose) {
    return pose == "login" || pose == "invite" || pose == "share" || pose == "friends";
}

bool SocialPose::Step(zv::Engine& engine, const std::string& pose, double now) {
    zv::GameObject* cam = engine.Find("Main Camera");
    PageMainGame* page = cam ? cam->GetComponent<PageMainGame>() : nullptr;
    zv::GameObject* main = page ? page->containMainGame.Get() : nullptr;
    if (!main) return false;
    // True once looks has held on each call for more than the given seconds; a single false frame
    // starts the wait over. With 0.6, a screen first seen at 10.0 passes on the first frame after
    // 10.6. Callers test the step number first, so this clock does not start before the last step.
    auto held = [&](bool looks, double seconds) {
        if (!looks) {
            readyAt = -1.0;
            return false;
        }
        if (readyAt < 0) readyAt = now;
        return now - readyAt > seconds;
    };
    auto after = [&](double seconds) { return now - stepAt > seconds; };
    // Resetting stepAt also makes after() false for the rest of this frame, since now - now is 0,
    // so the chains below advance at most once per call.
    auto next = [&] { ++step, stepAt = now; };
    // Nothing is pressed before the game has reached its menu; the 1.5 seconds of step 0 count
    // from that first menu frame.
    if (menuAt < 0) {
        if (Modules.statusGame != StatusGame::menu) return false;
        menuAt = stepAt = now;
    }
    // From the third start on the rating prompt may come first: the player closes it.
    if (zv::GameObject* rate = page->rateBox.Get(); rate && UiHooks::Shown(rate))
        UiHooks::Click(rate->FindDeep("ButtonClose"));
    SocialLoginDialog* login = SocialPanels::Login();
    const bool loginShown = login && UiHooks::Shown(&login->gameObject());
    if (pose == "login") {
        zv::GameObject* results = Modules.containAchievement.Get();
        if (step == 0 && after(1.5) && UiHooks::Click(main->FindDeep("ButtonRanking"))) next();
        if (step == 1 && after(1.0) && results && UiHooks::Click(results->FindDeep("ButtonTopFriend")))
            next();
        if (step == 2 && after(0.5) && results && UiHooks::Click(results->FindDeep("ButtonLoginFB"))) next();
        // This chain ends without pressing OK, so the picture shows a filled-in dialog.
        if (step == 3 && loginShown && after(0.6)) {
            TypeName(*login, "Mira");
            UiHooks::Click(login->gameObject().FindDeep("Avatar2"));
            next();
        }
        return step == 4 && held(loginShown, 0.6);
    }
    if (pose == "friends") {
        // A player logged in on an earlier start: the friends tab fills from the score board.
        zv::GameObject* results = Modules.containAchievement.Get();
        if (step == 0 && after(1.5) && UiHooks::Click(main->FindDeep("ButtonRanking"))) next();
        if (step == 1 && after(1.0) && results && UiHooks::Click(results->FindDeep("ButtonTopFriend")))
            next();
        auto* board = results ? results->GetComponent<PageAchievement>() : nullptr;
        zv::GameObject* list = board ? board->panelTop[PageAchievement::friends].Get() : nullptr;
        return step == 2 && held(list && UiHooks::Shown(list), 1.5);
    }
    if (pose == "share") {
        if (step == 0 && after(1.5) && UiHooks::Click(main->FindDeep("ButtonShareFacebook"))) next();
        if (step == 1 && after(0.8) &&
            UiHooks::Click(page->shareFBBox.Get() ? page->shareFBBox->FindDeep("ButtonShare") : nullptr))
            next();
        SocialSharePanel* share = SocialPanels::Share();
        return step == 2 && held(share && UiHooks::Shown(&share->gameObject()), 0.8);
    }
    // "invite": INVITE, INVITE NOW; the login dialog opens for a player who has no account yet.
    auto inviteNow = [&] {
        return UiHooks::Click(page->inviteFBBox.Get() ? page->inviteFBBox->FindDeep("ButtonInvite")
                                                      : nullptr);
    };
    const bool loggedIn = Modules.social && Modules.social->IsLoggedIn();
    if (step == 0 && after(1.5) && UiHooks::Click(main->FindDeep("ButtonInviteFacebook"))) next();
    if (step == 1 && after(0.8) && inviteNow()) next();
    // With an account there is no login to fill in or confirm, so the chain jumps to the second
    // round of invite taps.
    if (step == 2 && loggedIn) step = 5, stepAt = now;  // an account from an earlier start
    if (step == 2 && loginShown && after(0.6)) {
        TypeName(*login, "Mira");
        UiHooks::Click(login->gameObject().FindDeep("Avatar4"));
        next();
    }
    if (step == 3 && after(0.5) && UiHooks::Click(login->gameObject().FindDeep("ButtonOk"))) next();
    // Waits for the account and for the dialog to close, so the next tap is not made while the
    // dialog is still up.
    if (step == 4 && loggedIn && !loginShown && after(0.5)) next();
    if (step == 5 && after(0.5) && UiHooks::Click(main->FindDeep("ButtonInviteFacebook"))) next();
    if (step == 6 && after(0.8) && inviteNow()) next();
    SocialInviteDialog* invite = SocialPanels::Invite();
    const bool shown =
        invite && UiHooks::Shown(&invite->gameObject()) && !UiHooks::Text(invite->textCode.Get()).empty();
    return step == 7 && held(shown, 0.6);
}

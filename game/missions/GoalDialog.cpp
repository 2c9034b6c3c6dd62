/*
 * Runs the daily mission and challenge dialogs with one class, whose kind picks the strings, flags
 * and save calls in Modules. StartShowMessage shows the accepted set held by Use, or starts
 * GetValue when there is none. GetValue stores a checked download in New and displays it; GetNew,
 * run by a click or by AutoGet, copies New into Use, saves and arms it. Cancelling empties Use and
 * downloads again, with generation_ making the older download's answer void.
 */
#include "missions/GoalDialog.h"

#include "core/Modules.h"
#include "core/UiHooks.h"
#include "dialogs/DialogRoutines.h"
#include "engine/core/Engine.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Image.h"
#include "engine/util/Log.h"
#include "locale/AllLanguages.h"
#include "missions/MissionCatalogue.h"
#include "web/ScoreClient.h"

namespace {

void Show(const zv::Ref<zv::GameObject>& o, bool shown) {
    if (zv::GameObject* g = o.Get()) g->SetActive(shown);
}

}  // namespace

GoalDialog*& GoalDialog::Of(GoalKind kind) {
    static GoalDialog* dialogs[2] = {nullptr, nullptr};
    return dialogs[kind == GoalKind::mission ? 0 : 1];
}

// An empty string here means that no set is accepted, which is what decides between showing and
// downloading.
std::string& GoalDialog::Use() const {
    return kind == GoalKind::mission ? Modules.dataMissionsUse : Modules.dataChallengeUse;
}
std::string& GoalDialog::New() const {
    return kind == GoalKind::mission ? Modules.dataMissionsNew : Modules.dataChallengeNew;
}
bool& GoalDialog::AutoGet() const {
    return kind == GoalKind::mission ? Modules.autoGetMissions : Modules.autoGetChallenge;
}

void GoalDialog::UpdateLanguage() {
    const bool m = kind == GoalKind::mission;
    UiHooks::SetLocalised(textTitle.Get(), m ? AllLanguages::menuMissions : AllLanguages::menuChallenge);
    UiHooks::SetLocalised(textInfo.Get(),
                          m ? AllLanguages::menuTitleMissions : AllLanguages::menuTitleChallenge, true);
    UiHooks::SetLocalised(textNote.Get(),
                          m ? AllLanguages::menuNoteMissions : AllLanguages::menuNoteChallenge, true);
    UiHooks::SetLocalised(textNoContent.Get(),
                          m ? AllLanguages::menuNoMissions : AllLanguages::menuNoChallenge, true);
    UiHooks::SetLocalised(textApplyCancel.Get(),
                          Use().empty() ? AllLanguages::menuApply : AllLanguages::menuCancel);
}

// ButtonApplyCancelClick reads this label back to choose its action, so label and colour must
// change together with the accepted state.
void GoalDialog::SetButton(bool cancel) {
    UiHooks::SetLocalised(textApplyCancel.Get(), cancel ? AllLanguages::menuCancel : AllLanguages::menuApply);
    if (zv::GameObject* b = imageButApplyCancel.Get())
        if (auto* image = b->GetComponent<zv::Image>()) image->color = cancel ? colorCancel : colorApply;
}

// Also the neutral state before a download and after a cancel: with textNoContent visible, a click
// on Apply closes the dialog instead of accepting.
void GoalDialog::HandleFailLoad() {
    SetButton(false);
    Show(textNoContent, true);
    Show(parentContent, false);
}

void GoalDialog::SetValueContent(const std::string& data) {
    auto f = MissionRules::Split(data);
    Show(parentContent, true);
    if (kind == GoalKind::mission) {
        // A mission has six fields: f[2] and f[4] index the icon lists, f[3] and f[5] are amounts,
        // so an f[3] of "20" shows "x20".
        if (f.size() != 6) return;
        const int item = Modules.IntParseFast(f[2]), reward = Modules.IntParseFast(f[4]);
        const auto& icons = MissionCatalogue::Icons();
        if (item >= 0 && item < static_cast<int>(icons.size()))
            UiHooks::SetSprite(iconRequire.Get(), icons[static_cast<size_t>(item)]);
        if (reward >= 0 && reward < static_cast<int>(Modules.listIconBonus.size()))
            UiHooks::SetSprite(iconResult.Get(), Modules.listIconBonus[static_cast<size_t>(reward)]);
        UiHooks::SetText(numRequire.Get(), "x" + f[3]);
        UiHooks::SetText(numResult.Get(), "x" + f[5]);
    } else {
        if (f.size() != 5) return;
        UiHooks::SetText(textValueText.Get(), f[2]);
    }
}

void GoalDialog::Arm() {
    if (kind == GoalKind::mission)
        MissionRules::ResetMissions();
    else
        MissionRules::ResetChallenge(engine().random);
}

void GoalDialog::StartShowMessage(bool updateLanguages) {
    Of(kind) = this;
    if (updateLanguages) UpdateLanguage();
    HandleFailLoad();
    if (Use().empty()) {
        // A download still pending is left to finish, so reopening the dialog doesn't send a
        // second request.
        if (!loading_) StartCoroutine(GetValue());
        return;
    }
    AutoGet() = false;
    Show(textNoContent, false);
    SetValueContent(Use());
    SetButton(true);
    Arm();
}

zv::Routine GoalDialog::GetValue() {
    loading_ = true;
    const int generation = ++generation_;
    const bool mission = kind == GoalKind::mission;
    const std::string& url = mission ? Modules.linkGetMissions : Modules.linkGetChallenge;
    zv::HttpRequestPtr request;
    if (Modules.http)
        request = Modules.http->PostForm(url, {{"table", mission ? "MissionsVelq" : "ChallengeVelq"}});
    if (request) {
        float elapsed = 0.0f;
        // A zero or negative step would keep elapsed from ever reaching maxTime; at 0.1 s and a 10
        // s limit the loop polls about 100 times.
        const float step = requestTime > 0.0f ? requestTime : 0.1f;
        while (!request->isDone && elapsed < maxTime) {
            co_await zv::WaitForSeconds(step);
            elapsed += step;
        }
        // Past the limit the answer is still used when it comes.
        if (!request->isDone) co_await zv::WaitUntil([request] { return request->isDone; });
    }
    loading_ = false;
    ++loads;
    if (generation != generation_ || !Use().empty()) co_return;  // a newer download or an accepted set
    const std::string body = request && request->error.empty() ? request->text() : std::string();
    const std::string why =
        request ? (request->error.empty() ? MissionRules::CheckReceived(kind, body) : request->error)
                : "no web client";
    if (!why.empty()) {
        ZV_LOG("GoalDialog", "no %s today: %s", mission ? "mission" : "challenge", why.c_str());
        HandleFailLoad();
        co_return;
    }
    New() = body;
    Show(textNoContent, false);
    SetValueContent(body);
    SetButton(false);
    // Comes last because GetNew turns the button to Cancel, which SetButton(false) would undo.
    if (AutoGet()) GetNew();
}

void GoalDialog::GetNew() {
    SetButton(true);
    Use() = New();
    if (kind == GoalKind::mission)
        Modules.SaveDataMissions();
    else
        Modules.SaveDataChallenge();
    Arm();
    AutoGet() = false;
}

void GoalDialog::ButtonApplyCancelClick() {
    DialogRoutines::PlayButtonSound();
    // The button says Cancel in whatever language it was set in.
    const std::string shown = UiHooks::Text(textApplyCancel.Get());
    bool cancel = false;
    // All languages are compared because the language may have changed since the label was set; an
    // empty label never counts as Cancel.
    for (int i = 0; i < AllLanguages::countLanguage; ++i)
        if (!shown.empty() && shown == AllLanguages::menuCancel[i]) cancel = true;
    if (cancel) {
        SetButton(false);
        // Must be empty before the new download ends, since GetValue drops its result while a set
        // is accepted.
        Use().clear();
        kind == GoalKind::mission ? Modules.SaveDataMissions() : Modules.SaveDataChallenge();
        if (kind == GoalKind::mission)
            UiHooks::Show(Modules.panelMissions.Get(), false);
        else
            UiHooks::Show(Modules.panelChallenge.Get(), false);
        HandleFailLoad();
        // With a download of number 1 pending, this makes 2 and the new GetValue takes 3, so the
        // old one finds a mismatch and stops.
        ++generation_;
        loading_ = false;
        StartCoroutine(GetValue());
    } else if (textNoContent && textNoContent->activeSelf()) {
        // Nothing is on offer here; New may still hold an earlier set, so this case is tested
        // before it.
        kind == GoalKind::mission ? Modules.SaveDataMissions() : Modules.SaveDataChallenge();
        UiHooks::Close(messageBox.Get());
    } else if (!New().empty()) {
        GetNew();
    }
}

// Leaves generation_ and loading_ alone, so a pending download carries on after the dialog closes.
void GoalDialog::ButtonCloseClick() {
    kind == GoalKind::mission ? Modules.SaveDataMissions() : Modules.SaveDataChallenge();
    DialogRoutines::PlayButtonSound();
    UiHooks::Close(messageBox.Get());
}

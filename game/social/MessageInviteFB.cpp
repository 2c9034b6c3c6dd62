/*
 * Fills the invitation dialog's labels, sends the invitation through Modules.social and turns the
 * answer into coins. A click starts a login or opens the request dialog and then closes this one
 * without waiting, so the answer may come after it is gone; RewardInviteFB is static and works on
 * Modules alone. FacebookController passes its answer about accepted invitations to the same
 * method.
 */
#include "social/MessageInviteFB.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "core/Modules.h"
#include "core/UiHooks.h"
#include "dialogs/DialogRoutines.h"
#include "engine/core/Engine.h"
#include "engine/ui/Label.h"
#include "engine/util/Log.h"
#include "locale/AllLanguages.h"
#include "scene/UiKit.h"
#include "social.h"
#include "social/FacebookController.h"
#include "social/NoteDialog.h"

void MessageInviteFB::VisitRefs(zv::RefVisitor& v) {
    v(textTitle)(textNote)(textButton);
}

void MessageInviteFB::StartShowMessage() {
    UiHooks::SetLocalised(textTitle.Get(), AllLanguages::menuInvite);
    UiHooks::SetLocalised(textNote.Get(), AllLanguages::menuNoteInvite, true);
    UiHooks::SetLocalised(textButton.Get(), AllLanguages::menuButtonInvite);
}

void MessageInviteFB::ButtonInviteClick() {
    zv::Social* social = Modules.social;
    if (social && !social->IsLoggedIn()) {
        // Invitations come from an account: the login dialog first; the player invites once in.
        if (FacebookController* fb = FacebookController::Instance()) fb->FBlogin();
    } else if (social) {
        const int lang = Modules.indexLanguage;
        social->AppRequest(AllLanguages::menuMessageInvite[lang], 100, "",
                           AllLanguages::menuTitleInvite[lang],
                           [](const zv::SocialResult& r) { RewardInviteFB(r); });
    }
    UiHooks::Close(&gameObject());
}

void MessageInviteFB::ButtonCloseClick() {
    UiHooks::Close(&gameObject());
    DialogRoutines::PlayButtonSound();
}

void MessageInviteFB::RewardInviteFB(const zv::SocialResult& result) {
    if (!result.error.empty()) {
        ZV_WARN("MessageInviteFB", "invitation: %s", result.error.c_str());
        return;
    }
    const nlohmann::json j = nlohmann::json::parse(result.rawResult, nullptr, false);
    std::string to;
    if (j.is_object())
        if (auto it = j.find("to"); it != j.end() && it->is_string()) to = it->get<std::string>();
    if (to.empty()) return;
    // The ids are one more than the commas. With coinBonusInvite 50 and coinMaxInvite 120, "a,b,c"
    // gives k = 3 and 150 coins, cut to 120; the allowance falls to 0 and the next answer pays
    // nothing. The outer max turns a negative result into 0, so an answer never takes coins away.
    const long long k = std::count(to.begin(), to.end(), ',') + 1;
    const long long reward = std::max(0LL, std::min(k * static_cast<long long>(Modules.coinBonusInvite),
                                                    static_cast<long long>(Modules.coinMaxInvite)));
    Modules.totalCoin += static_cast<int>(reward);
    Modules.SaveCoin();
    Modules.coinMaxInvite -= static_cast<int>(reward);
    Modules.SaveCheckInviteFB();
}

zv::GameObject* MessageInviteFB::Build(zv::Engine& e, zv::GameObject* layer) {
    return BuildNoteDialog<MessageInviteFB>(e, layer, "InviteFBBox", "IconCoin", "coin", glm::vec4(1.0f),
                                            "ButtonInvite", &MessageInviteFB::ButtonInviteClick);
}

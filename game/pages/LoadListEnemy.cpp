/*
 * Fills three parallel lists in Modules, where one index means the same rival's name, score and
 * avatar. Awake publishes CallStart as a hook; it empties the lists, then posts the player's
 * record and fetches the others' scores, either by country or through FacebookController. The
 * waiting is done in coroutines that poll once a second without a time limit.
 */
#include "pages/LoadListEnemy.h"

#include <charconv>

#include "core/Modules.h"
#include "social.h"
#include "social/FacebookController.h"

void LoadListEnemy::Awake() {
    // The hook holds a Ref instead of this, so a call after the component is gone does nothing.
    zv::Ref<LoadListEnemy> self = this;
    Modules.hooks.loadRivals = [self] {
        if (auto* l = self.Get()) l->CallStart();
    };
}

void LoadListEnemy::OnDestroy() {
    Modules.hooks.loadRivals = nullptr;
}

void LoadListEnemy::CallStart() {
    StopAllCoroutines();  // a new run: the previous poll is over
    statusPost = false;
    Modules.fbNameEnemy.clear();
    Modules.fbHighScore.clear();
    Modules.fbAvatarEnemy.clear();
    if (Modules.countryEnemy == 1) {
        StartCoroutine(LoadCountry());
        return;
    }
    // Friends as rivals: the social controller fills the three lists from the friends' scores.
    if (FacebookController* fb = FacebookController::Instance()) {
        // Cleared before the coroutines start; a flag left from an earlier run would let
        // GetScoreFBNew fetch before the new post is done.
        fb->isPostDone = fb->isGetDone = false;
        fb->getEnemy = true;
        StartCoroutine(PostScoreFBNew());
        StartCoroutine(GetScoreFBNew());
    }
}

zv::Routine LoadListEnemy::PostScoreFBNew() {
    while (!Modules.social || !Modules.social->IsLoggedIn()) co_await zv::WaitForSeconds(1.0f);
    if (FacebookController* fb = FacebookController::Instance()) fb->PostScore(true);
}

zv::Routine LoadListEnemy::GetScoreFBNew() {
    for (;;) {
        FacebookController* fb = FacebookController::Instance();
        if (fb && fb->isPostDone) {
            fb->GetScores();
            fb->isPostDone = false;
            co_return;
        }
        co_await zv::WaitForSeconds(1.0f);
    }
}

zv::Routine LoadListEnemy::LoadCountry() {
    // The post runs beside this coroutine and reports through statusPost. The list is requested
    // only afterwards, so it can already reflect the new record.
    StartCoroutine(ScoreClient::PostRecord(&statusPost));
    while (!statusPost) co_await zv::WaitForSeconds(1.0f);
    zv::HttpRequestPtr request = ScoreClient::RequestCountry();
    co_await ScoreClient::WaitFor(request);
    if (auto rows = ScoreClient::ParseList(*request)) TakeRivals(*rows, Modules.totalScore);
}

void LoadListEnemy::TakeRivals(const std::vector<ScoreRow>& rows, float best) {
    for (const ScoreRow& row : rows) {
        if (row.empty) continue;
        long long score = 0;
        const char* first = row.score.data();
        const char* last = first + row.score.size();
        auto [end, ec] = std::from_chars(first, last, score);
        // The whole text must be one integer: "1200" passes, while "1200x", an empty text or a
        // number too large for long long is skipped.
        if (ec != std::errc() || end != last || row.score.empty()) continue;
        // An equal score stays: with a best of 500, 499 is left out and 500 kept. Rows keep the
        // order they came in.
        if (static_cast<float>(score) < best) continue;
        Modules.fbNameEnemy.push_back(row.name);
        Modules.fbHighScore.push_back(static_cast<float>(score));
        Modules.fbAvatarEnemy.push_back(row.avatar);
    }
}

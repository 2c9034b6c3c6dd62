/*
 * Runs a wait that is measured from a saved time stamp rather than counted down. ShowMessageBox
 * fills the texts and schedules UpdateTime, which compares the stamp with the clock, turns the
 * difference into a Progress and sets the fill, the status and allowClick. ButtonViewAdsClick acts
 * only while allowClick is true, renews the stamp and leaves the reward's mark in the global
 * record. CallReward later runs the shared grantReward callback.
 */
#include "dialogs/CooldownDialog.h"

#include <algorithm>
#include <ctime>

#include "core/Modules.h"
#include "engine/anim/Animator.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "engine/util/Log.h"
#include "locale/AllLanguages.h"

// One callback serves all dialogs and gets no argument, so it is not told which dialog called it.
std::function<void()> CooldownDialog::grantReward;

namespace {

// Scheduling and cancelling must use the same name, or the repeating call would go on after
// closing.
constexpr const char* kUpdateCall = "UpdateTime";

zv::Label* LabelOf(const zv::Ref<zv::GameObject>& o) {
    return o ? o->GetComponent<zv::Label>() : nullptr;
}

void SetText(const zv::Ref<zv::GameObject>& o, const std::string& text) {
    if (zv::Label* l = LabelOf(o)) l->text = text;
}

void SetFont(const zv::Ref<zv::GameObject>& o, const std::string& font) {
    if (zv::Label* l = LabelOf(o)) l->fontId = font;
}

// Falls back to entry 0 for an index out of range, so the result can index the language tables.
int Language() {
    const int i = Modules.indexLanguage;
    return (i >= 0 && i < AllLanguages::countLanguage) ? i : 0;
}

// Converts to the offsets of std::tm: March 2024 becomes year 124, month 2. The -1 lets mktime
// decide whether daylight saving applies.
std::tm WallTime(const zv::LocalDateTime& t) {
    std::tm tm{};
    tm.tm_year = t.year - 1900;
    tm.tm_mon = t.month - 1;
    tm.tm_mday = t.day;
    tm.tm_hour = t.hour;
    tm.tm_min = t.minute;
    tm.tm_sec = t.second;
    tm.tm_isdst = -1;
    return tm;
}

bool SameWallTime(std::time_t instant, const std::tm& wall) {
    std::tm local{};
    localtime_r(&instant, &local);
    return local.tm_year == wall.tm_year && local.tm_mon == wall.tm_mon && local.tm_mday == wall.tm_mday &&
           local.tm_hour == wall.tm_hour && local.tm_min == wall.tm_min && local.tm_sec == wall.tm_sec;
}

// The instant of a local wall time under the time-zone rules; latest picks the later of the two instants a
// daylight-saving fall-back gives the same wall time (a wall time the spring-forward skips is moved on).
std::time_t Instant(const zv::LocalDateTime& t, bool latest) {
    const std::tm wall = WallTime(t);
    // mktime normalises the struct it is given, so it works on a copy and wall keeps the time
    // asked for.
    std::tm probe = wall;
    const std::time_t base = std::mktime(&probe);
    if (base == static_cast<std::time_t>(-1)) return 0;
    // Zones shift by at most a few hours; an hour covers every daylight-saving rule in use but a few.
    for (const int shift : {3600, 1800, 7200}) {
        // If 01:30 occurs twice and base is the first, latest tries base + 3600, which also reads
        // 01:30 and is returned. If base is already the second, no shift matches and base stands.
        const std::time_t other = latest ? base + shift : base - shift;
        if (SameWallTime(other, wall)) return other;
    }
    return base;
}

}  // namespace

CooldownDialog::Progress CooldownDialog::ProgressOf(long long elapsedSeconds, int secondsCooldown) {
    Progress p;
    // Tested before the ready case, so a negative time counts as a clock set back even when the
    // wait is 0.
    if (elapsedSeconds < 0) {
        p.clockSetBack = true;
        return p;
    }
    if (secondsCooldown <= 0 || elapsedSeconds >= secondsCooldown) {
        p.ready = true;
        p.ratio = 1.0f;
        return p;
    }
    // With a wait of 15 s, 6 s elapsed gives 0.4; from 15 s on, the branch above has already
    // returned ready.
    p.ratio =
        std::clamp(static_cast<float>(elapsedSeconds) / static_cast<float>(secondsCooldown), 0.0f, 1.0f);
    return p;
}

long long CooldownDialog::ElapsedSeconds(const zv::LocalDateTime& from, const zv::LocalDateTime& to) {
    // Taking the widest span keeps the result positive over a fall-back: from 01:50 in the first
    // pass to 01:10 in the second gives 1200 s, not -2400.
    return static_cast<long long>(Instant(to, true)) - static_cast<long long>(Instant(from, false));
}

zv::LocalDateTime CooldownDialog::Now() {
    if (Modules.device) return Modules.device->Now();
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec};
}

void CooldownDialog::SetStatus(bool ready) {
    const int lang = Language();
    SetText(textStatus, ready ? AllLanguages::menuClickView[lang] : AllLanguages::menuPleaseWait[lang]);
}

void CooldownDialog::ShowMessageBox() {
    const int lang = Language();
    SetFont(textTitle, AllLanguages::listFontLangA[static_cast<size_t>(lang)]);
    SetFont(textInfo, AllLanguages::listFontLangB[static_cast<size_t>(lang)]);
    SetFont(textStatus, AllLanguages::listFontLangA[static_cast<size_t>(lang)]);
    SetText(textTitle, TitleText()[lang]);
    SetText(textInfo, InfoText()[lang]);
    const zv::Image* image = runProgress ? runProgress->GetComponent<zv::Image>() : nullptr;
    // Provisional status from the fill shown so far; it stands only if UpdateTime returns early
    // because the clock went back.
    SetStatus(image && image->fillAmount >= 1.0f);
    // Scheduled before the first update so that a dialog that closes at once stays closed.
    CancelInvoke(kUpdateCall);
    // The first repeat comes after one second, so the direct call below covers the moment of
    // opening.
    InvokeRepeating(kUpdateCall, 1.0f, 1.0f, [this] { UpdateTime(); });
    UpdateTime();
}

void CooldownDialog::UpdateTime() {
    // The stamp is read again on each call, so a renewed one restarts the progress at the next
    // update.
    const long long elapsed = ElapsedSeconds(Modules.LoadOldDateTime(StampPrefix()), Now());
    const Progress p = ProgressOf(elapsed, secondsCooldown);
    if (p.clockSetBack) {
        // The device clock went back: start the wait again from now, but keep what the player owns.
        ZV_WARN("Cooldown", "clock is %lld s before the %s stamp; stamp renewed", -elapsed, StampPrefix());
        SetText(textNumMenu, std::to_string(Counter()));
        Modules.SaveNewDateTime(StampPrefix());
        // Closing through the button handler also cancels the repeating call.
        ButtonCloseClick();
        return;
    }
    allowClick = p.ready;
    SetStatus(p.ready);
    if (runProgress)
        if (auto* image = runProgress->GetComponent<zv::Image>()) image->SetFillAmount(p.ratio);
}

void CooldownDialog::ButtonCloseClick() {
    Modules.PlayAudioClipFree(Modules.audioButton, false);
    CancelInvoke(kUpdateCall);
    if (messageBox)
        if (auto* animator = messageBox->GetComponent<zv::Animator>()) {
            animator->ResetTrigger("TriOpen");  // an open still pending would win over the close
            animator->SetTrigger("TriClose");
        }
}

void CooldownDialog::ButtonViewAdsClick() {
    Modules.PlayAudioClipFree(Modules.audioButton, false);
    if (!allowClick) return;
    // The next wait starts at the request, not after the video; the reward itself waits for
    // CallReward.
    Modules.SaveNewDateTime(StampPrefix());
    Modules.itemBonusViewAds = RewardMark();
}

void CooldownDialog::CallReward(bool obj) {
    // Without a reward, the stamp renewed by the request stays as it is.
    if (!obj) return;
    // Calling an empty std::function would throw, so a missing callback is logged instead.
    if (!grantReward) {
        ZV_WARN("Cooldown", "no video reward is connected; %s reward not granted", RewardMark());
        return;
    }
    grantReward();
}

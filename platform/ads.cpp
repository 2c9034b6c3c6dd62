/*
 * Plays the part of an advertising network with the game's own offers. Each kind of advert has one
 * slot that goes from empty through loading and loaded to showing, and back to empty on Close.
 * Requests queue their events in later_; Poll delivers due_ and then lets later_ take its place,
 * so nothing is reported from inside the request itself.
 */
#include "ads.h"

#include "engine/util/Log.h"

namespace zv {

HouseAds::HouseAds(std::vector<AdCreative> offers) : offers_(std::move(offers)) {
    if (offers_.empty())
        offers_ = {{"magnet", "adsUpgradeMagnet"},
                   {"jetpack", "adsUpgradeJetpack"},
                   {"hoverboard", "adsGetHoverboards"},
                   {"key", "adsGetKeys"},
                   {"multiplier", "adsUpgradeMultiplier"}};
}

// "pub/12" passes; "/12", "pub/" and "pub/1a" fail. The split is at the first slash, so "a/b/1"
// fails too.
bool HouseAds::ValidUnit(const std::string& unit) {
    const auto slash = unit.find('/');
    if (slash == std::string::npos || slash == 0 || slash + 1 >= unit.size()) return false;
    for (size_t i = slash + 1; i < unit.size(); ++i)
        if (unit[i] < '0' || unit[i] > '9') return false;
    return true;
}

void HouseAds::Initialize(const std::string& appId) {
    initialised_ = true;
    (void)appId;  // house adverts need no network identity
}

// Ignored while the slot is loading or showing. A refusal queues failedToLoad and leaves the slot
// as it was; a slot already loaded goes back to loading and gets a new creative.
void HouseAds::Load(AdKind kind, const std::string& unit) {
    Slot& s = SlotOf(kind);
    if (s.state == Slot::State::loading || s.state == Slot::State::showing) return;
    if (!initialised_ || !ValidUnit(unit)) {
        later_.push_back({kind, AdEvent::failedToLoad, initialised_ ? "invalid ad unit" : "not initialised"});
        return;
    }
    s.state = Slot::State::loading;
    s.unit = unit;
    later_.push_back({kind, AdEvent::loaded, ""});
}

bool HouseAds::IsLoaded(AdKind kind) const {
    return SlotOf(kind).state == Slot::State::loaded;
}

bool HouseAds::Show(AdKind kind) {
    Slot& s = SlotOf(kind);
    if (s.state != Slot::State::loaded) return false;
    s.state = Slot::State::showing;
    later_.push_back({kind, AdEvent::opened, ""});
    if (kind == AdKind::rewarded) later_.push_back({kind, AdEvent::started, ""});
    return true;
}

AdCreative HouseAds::Creative(AdKind kind) const {
    return SlotOf(kind).creative;
}

// The reward is queued before closed, so the handler hears of it first. An advert that is not
// showing earns nothing, which also covers a second Close.
void HouseAds::Close(AdKind kind, bool completed) {
    Slot& s = SlotOf(kind);
    if (s.state != Slot::State::showing) return;
    s.state = Slot::State::empty;
    if (kind == AdKind::rewarded && completed) later_.push_back({kind, AdEvent::rewarded, "coins", 1.0});
    later_.push_back({kind, AdEvent::closed, ""});
}

void HouseAds::Poll(const Handler& handler) {
    std::vector<Pending> now;
    now.swap(due_);
    // A Load before Poll 1 is moved to due_ there and delivered by Poll 2. The loop walks the
    // local copy, so a handler may call Load, Show or Close while it runs.
    due_.swap(later_);
    for (const Pending& p : now) {
        if (p.event == AdEvent::loaded) {
            Slot& s = SlotOf(p.kind);
            if (s.state != Slot::State::loading) continue;
            s.state = Slot::State::loaded;
            // The rotation is shared by all kinds: with the five default offers, the sixth load
            // takes 5 % 5 = 0, the magnet again. The constructor keeps offers_ from being empty,
            // which the modulo relies on. State and creative are set before the handler runs, so
            // it can call Show at once.
            s.creative = offers_[nextOffer_++ % offers_.size()];
        }
        if (handler) handler(p.kind, p.event, p.message, p.amount);
    }
}

}  // namespace zv

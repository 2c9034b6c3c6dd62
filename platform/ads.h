#pragma once
// Adverts: a banner, an interstitial and a rewarded video, each loaded, then shown on request, with the
// events of an advertising network. HouseAds is ours: no network and no tracking; its adverts are the
// game's own offers (an icon and a string-table key), loaded or refused on a later Poll, and drawn by
// the game, which reports back when the player closes one. fakes/FakeAds.h serves tests. Main thread only.
#include <functional>
#include <string>
#include <vector>

namespace zv {

/// The three kinds of advert.
enum class AdKind { banner, interstitial, rewarded };
/// What happened to an advert.
enum class AdEvent { loaded, failedToLoad, opened, started, rewarded, closed, leftApplication };

/// What a house advert shows.
struct AdCreative {
    std::string icon;     ///< sprite id of the game's icon
    std::string textKey;  ///< string-table key of its line ("Upgrade your magnet", ...)
};

/// The advertising facility.
class Ads {
  public:
    /// Receives events: kind, event, message (failure text), reward amount (rewarded only).
    using Handler = std::function<void(AdKind, AdEvent, const std::string& message, double amount)>;
    virtual ~Ads() = default;
    /// Starts the facility for an application identifier.
    virtual void Initialize(const std::string& appId) = 0;
    /// Starts loading an advert of kind for an ad unit ("publisher/unit"); the answer comes on a later Poll.
    virtual void Load(AdKind kind, const std::string& unit) = 0;
    /// True when an advert of kind has loaded and was not shown yet.
    virtual bool IsLoaded(AdKind kind) const = 0;
    /// Shows the loaded advert of kind (opened, and started for a video); false when none is loaded.
    virtual bool Show(AdKind kind) = 0;
    /// The advert of kind, loaded or showing.
    virtual AdCreative Creative(AdKind kind) const = 0;
    /// The game closed a shown advert; completed = a rewarded video was watched to its end.
    virtual void Close(AdKind kind, bool completed) = 0;
    /// Delivers the events that are due to handler.
    virtual void Poll(const Handler& handler) = 0;
};

/// House adverts: creatives from the game's own offers, answers one Poll after each request.
class HouseAds : public Ads {
  public:
    /// Offers to rotate through (icon, text key); a default list when empty.
    explicit HouseAds(std::vector<AdCreative> offers = {});
    void Initialize(const std::string& appId) override;
    void Load(AdKind kind, const std::string& unit) override;
    bool IsLoaded(AdKind kind) const override;
    bool Show(AdKind kind) override;
    AdCreative Creative(AdKind kind) const override;
    void Close(AdKind kind, bool completed) override;
    void Poll(const Handler& handler) override;
    /// True when unit has the ad unit form: a publisher part, "/", a unit number.
    static bool ValidUnit(const std::string& unit);

  private:
    struct Slot {
        enum class State { empty, loading, loaded, showing } state = State::empty;
        std::string unit;
        AdCreative creative;
    };
    struct Pending {
        AdKind kind;
        AdEvent event;
        std::string message;
        double amount = 0.0;
    };
    Slot& SlotOf(AdKind kind) { return slots_[static_cast<int>(kind)]; }
    const Slot& SlotOf(AdKind kind) const { return slots_[static_cast<int>(kind)]; }
    std::vector<AdCreative> offers_;
    size_t nextOffer_ = 0;
    bool initialised_ = false;
    Slot slots_[3];
    std::vector<Pending> due_;    // delivered at the next Poll
    std::vector<Pending> later_;  // requested during this frame: delivered one Poll later
};

}  // namespace zv

#pragma once
// Adverts for tests: loads answer at the next Poll as the test says; every call is recorded. Main
// thread only.
#include <tuple>
#include <utility>
#include <vector>

#include "ads.h"

namespace zv {

/// Records calls; loads succeed unless failLoads is set.
class FakeAds : public Ads {
  public:
    bool failLoads = false;                             ///< the next loads fail
    bool loaded[3] = {false, false, false};             ///< loaded state by kind
    std::vector<std::pair<AdKind, std::string>> loads;  ///< every Load call
    std::vector<AdKind> shown;                          ///< every successful Show
    std::vector<std::pair<AdKind, bool>> closes;        ///< every Close call
    std::vector<std::tuple<AdKind, AdEvent>> pending;   ///< delivered at the next Poll

    void Initialize(const std::string&) override {}
    void Load(AdKind kind, const std::string& unit) override {
        loads.emplace_back(kind, unit);
        pending.emplace_back(kind, failLoads ? AdEvent::failedToLoad : AdEvent::loaded);
    }
    bool IsLoaded(AdKind kind) const override { return loaded[static_cast<int>(kind)]; }
    bool Show(AdKind kind) override {
        if (!loaded[static_cast<int>(kind)]) return false;
        loaded[static_cast<int>(kind)] = false;
        shown.push_back(kind);
        return true;
    }
    AdCreative Creative(AdKind) const override { return {"magnet", "adsUpgradeMagnet"}; }
    void Close(AdKind kind, bool completed) override {
        closes.emplace_back(kind, completed);
        if (kind == AdKind::rewarded && completed) pending.emplace_back(kind, AdEvent::rewarded);
        pending.emplace_back(kind, AdEvent::closed);
    }
    void Poll(const Handler& handler) override {
        auto now = std::move(pending);
        pending.clear();
        for (auto [kind, event] : now) {
            if (event == AdEvent::loaded) loaded[static_cast<int>(kind)] = true;
            if (handler) handler(kind, event, event == AdEvent::failedToLoad ? "no fill" : "", 1.0);
        }
    }
};

}  // namespace zv

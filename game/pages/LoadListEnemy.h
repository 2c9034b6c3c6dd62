#pragma once
// The run's rivals: at every run reset the player's record is posted and the country list fetched;
// every listed player at or above the best score becomes a rival to beat, the lowest last. With the
// friends setting the social network fills the lists instead. Main thread only.
#include <string>
#include <vector>

#include "engine/scene/Component.h"
#include "web/ScoreClient.h"

/// Rival list loader (on the resource list object; installs Modules.hooks.loadRivals).
class LoadListEnemy : public zv::ComponentT<LoadListEnemy> {
  public:
    /// The record post of this load succeeded.
    bool statusPost = false;

    void Awake() override;
    void OnDestroy() override;

    /// Rebuilds the rival lists; a load still running is dropped.
    void CallStart();
    /// Appends the rows at or above best to the three rival lists (rows without an integer score are
    /// skipped).
    static void TakeRivals(const std::vector<ScoreRow>& rows, float best);

  private:
    zv::Routine LoadCountry();
    zv::Routine PostScoreFBNew();
    zv::Routine GetScoreFBNew();
};

#pragma once
// The timer of one running timed power-up (super sneakers, magnet, multiplier, jetpack, hoverbike,
// hoverboard), on its panel under Modules.containMesItems. It counts fixed steps, only while the power-up
// may run (flights stop every timer but the jetpack's and the hoverbike's), shows the fraction left, and
// at its end plays the close animation and 0.3 s later runs the power-up's end routine and removes the
// panel. A crash removes it at once without an end routine. A pick-up of the same kind while the panel
// closes cancels the pending end: the panel opens again and counts a fresh duration.
#include <functional>
#include <string>

#include <glm/glm.hpp>

#include "core/GameEnums.h"
#include "engine/scene/Component.h"

/// Power-up timer panel.
struct PanelShowUseItem : zv::ComponentT<PanelShowUseItem> {
    int numberSlot = 0;                       ///< the panel's slot on the screen
    TypeItems codeItemNow = TypeItems::coin;  ///< the power-up timed
    glm::vec2 timeUseItem{0.0f, 0.0f};        ///< duration range, seconds
    int totalTime = 0;                        ///< duration drawn, fixed steps
    int runTimeCool = 0;                      ///< fixed steps counted so far
    zv::Ref<zv::GameObject> imgProgressBar;   ///< child "RunTime"; its fill shows the fraction left
    bool handleContent = true;                ///< closing the panel ends the effect

    void VisitRefs(zv::RefVisitor& v) override { v(imgProgressBar); }
    /// Counts one step (or closes at the end, or goes at once after a crash).
    void FixedUpdate() override;
    /// Draws a new duration from newTime and counts from zero.
    void ResetTime(const glm::vec2& newTime);
    /// A new pick-up of the same kind: cancels a pending close, opens the panel again, fresh duration.
    void Refresh(const glm::vec2& newTime);
    /// Lets the timer run out now; handleContentInput decides whether the end routine runs.
    void RemovePanel(bool handleContentInput);
    /// Plays the close animation and removes the panel 0.3 s later.
    void SetClosePanel();
    /// Runs the end routine (when handleContent) and removes the panel.
    void DestroyPanel();
    /// True between the close trigger and the removal.
    bool Closing() const { return closing_; }

    /// Ends every timer of a kind now (RemovePanel(true) on each).
    static void RemoveProgress(TypeItems kind);
    /// The running timer of a kind, or null.
    static PanelShowUseItem* Find(TypeItems kind);
    /// Starts the timer of a kind, or refreshes the running one; returns it (null without an engine).
    static PanelShowUseItem* Start(TypeItems kind, const std::string& icon);

    /// End routine of a kind (the hero's RemovePowerItem, RemoveMagnetItem(true)...); set by the hero.
    static std::function<void(TypeItems)> endItem;
    /// Creates the panel object of a new timer on the play screen (the HUD's slot layout); when empty or
    /// when it gives nothing, a bare panel under Modules.containMesItems (or the scene root) times it.
    static std::function<zv::GameObject*(TypeItems, const std::string& icon)> createPanel;
    /// Takes a panel off the screen when its timer ends (the panels above move down) and keeps it for a
    /// later timer, which finds this part on it again; when empty the panel is destroyed instead.
    static std::function<void(zv::GameObject&)> removePanel;

  private:
    void Begin();
    void Release();
    bool begun_ = false;
    bool closing_ = false;
};

#pragma once
// Routines of the play screen shared by the game's parts: the floating "+N" text and the power-up timer
// panels' placement in two columns of slots beside the run-start buttons. Main thread only.
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "core/GameEnums.h"
#include "engine/scene/Component.h"

namespace zv {
class GameObject;
}

/// Slot, kind and duration of one power-up timer panel, and its settling into its row.
struct PowerUpPanelSlot : zv::ComponentT<PowerUpPanelSlot> {
    int numberSlot = 0;                             ///< slot: even = left column, odd = right; row = slot / 2
    TypeItems codeItemNow = TypeItems::coin;        ///< the power-up it times
    glm::vec2 timeUseItem{0.0f};                    ///< duration range (s)
    float settle = 0.0f;                            ///< height still to fall into place, canvas units
    bool rightTemplate = false;                     ///< made from the right column's template
    static constexpr float kLeftColumnX = 10.0f;    ///< x of the even slots under containMesItems
    static constexpr float kRightColumnX = 262.0f;  ///< x of the odd slots
    static constexpr float kRowHeight = 60.0f;      ///< height of a row

    void Update() override;
    /// Where the panel's slot sits under its parent (x by column, y by row), canvas units.
    static glm::vec2 SlotPosition(int slot);
    /// Starts the settling motion (the panel drops into its row).
    void Push();
};

/// The timer panels put away for the next pick-up (made once, then shown and hidden), on the panel list.
struct PowerUpPanelPool : zv::ComponentT<PowerUpPanelPool> {
    zv::Ref<zv::GameObject> holder;              ///< hidden parent of the panels put away
    std::vector<zv::Ref<zv::GameObject>> left;   ///< put-away panels of the left column's template
    std::vector<zv::Ref<zv::GameObject>> right;  ///< put-away panels of the right column's template

    void VisitRefs(zv::RefVisitor& v) override { v(holder)(left)(right); }
};

/// A floating "+N" text: it hides itself when its time is up and waits under its parent for the next one.
struct FloatingPoint : zv::ComponentT<FloatingPoint> {
    double hideAt = 0.0;  ///< game time at which the text goes, seconds

    /// Hides the text once its time is up.
    void Update() override;
};

/// The code of a run-start button ("headStart" or "scoreBooster"); its use belongs to the shop's rules.
struct RunStartButton : zv::ComponentT<RunStartButton> {
    std::string codeItem;  ///< "headStart" or "scoreBooster"
};

/// The play screen's shared routines.
struct HudRoutines {
    /// A "+N" text from panelEffectAddPoint under parent at location, gone timeDestroy seconds later (a
    /// text under a parent is hidden there and shown again for the next "+N").
    static zv::GameObject* ShowPanelEffectAddPoint(int pointAdd, const glm::vec3& location,
                                                   zv::GameObject* parent, float timeDestroy);
    /// Shows (or refreshes) the timer panel of a power-up kind with its icon; returns the panel.
    static zv::GameObject* SetPanelShowItem(TypeItems codeItem, const std::string& icon);
    /// The slot a new panel takes given the panels under containMesItems.
    static int ChooseSlot();
    /// Removes a panel (put away for reuse); the panels above it in its column move down one row.
    static void RemovePanelShowItem(zv::GameObject* panel);
    /// Hides a panel taken out of the layout and keeps it for the next panel of its template.
    static void PutAwayPanelShowItem(zv::GameObject* panel);
    /// Takes a panel out of the slot layout (the panels above move down) without destroying it.
    static void TakeOutPanelShowItem(zv::GameObject* panel);
    /// The panel timing a kind, or null.
    static zv::GameObject* FindPanel(TypeItems codeItem);
    /// Before a run: makes and puts away timer panels of both columns (kKeptPanels each) and hidden "+N"
    /// texts under parent (kKeptPoints), so that the run's pick-ups show kept ones instead of copies.
    static void PrepareRunHud(zv::GameObject* pointParent);
    /// Timer panels kept per column before a run (more power-ups than this at once copy a panel).
    static constexpr int kKeptPanels = 4;
    /// "+N" texts kept under their parent before a run.
    static constexpr int kKeptPoints = 2;
};

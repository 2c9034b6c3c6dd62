#pragma once
// The power-up side of the hero, beside its HeroController: the pick-up contact, the one dispatcher of
// every pick-up and consumable (RunFunctionItem), the timed power-ups and their end routines, the three
// flights and their hand-over, the score multiplier, the inventory pick-ups (saved at once), the
// hoverboard (call, ride, loss, wall ride) and the save-me clear. It answers the hero's power-up links.
// Connect(hero) adds it to the hero's object and wires everything; the hero's creator calls it once.
#include <functional>
#include <string>

#include <glm/glm.hpp>

#include "core/GameEnums.h"
#include "engine/scene/Component.h"

class HeroController;
namespace zv {
class Collider;
}

/// Power-ups, hoverboard and pick-ups of the hero.
struct HeroItems : zv::ComponentT<HeroItems> {
    zv::Ref<zv::GameObject> mySkis;    ///< template of the selected hoverboard (from listSkisUse when empty)
    zv::Ref<zv::GameObject> skisNow;   ///< the hoverboard model attached while riding
    zv::Ref<zv::GameObject> itemGate;  ///< the gate marker whose follow point the camera watches
    zv::Ref<zv::GameObject> gateParent;  ///< the segment that gate belongs to
    std::string valueChallenge;          ///< letter carried by the challenge pick-up last touched
    int indexChallenge = -1;             ///< position of that letter in the challenge word
    float gateSeconds = 2.0f;            ///< how long the camera watches a gate, seconds
    int pickedUp[20] = {};  ///< pick-ups taken through the contact this hero's life, by kind (diagnostics)
    int coinsPulledIn = 0;  ///< coins a pulling field brought in during this hero's life (diagnostics)

    void VisitRefs(zv::RefVisitor& v) override { v(mySkis)(skisNow)(itemGate)(gateParent); }
    /// Adds the power-up part to the hero's object and connects the hero's links, the save-me clear and
    /// the timer end routines to it; when the part is already there it is returned untouched (so links
    /// that others wrapped afterwards stay wrapped).
    static HeroItems& Connect(HeroController& hero);

    /// The hero's trigger touched something: a pick-up takes effect while playing.
    void OnTriggerEnter(zv::Collider& other) override;
    /// Applies one pick-up or consumable at sideways position pointXItems (useBuy: a run-start button).
    void RunFunctionItem(TypeItems codeItem, float pointXItems, bool useBuy);

    // Hoverboard.
    /// Calls a hoverboard (double tap); does nothing when refused.
    void UseSkis();
    /// End of the ride: model removed; with setAni the running variant loses the board.
    void RemoveSkisItem(bool setAni);
    /// The board is lost instead of the hero: burst, area cleared, board timers ended, the run goes on.
    void RebornSkis();
    /// A wall ride starts on the touched side (left true): jump, clip, sparks, lane movement frozen.
    void StartWallRide(bool left);

    // End routines.
    /// Super sneakers end.
    void RemovePowerItem();
    /// Makes the power-up models the hero can put on (shoes, magnet, jetpack, hoverbike) and parks them,
    /// so that a pick-up in the run wakes a kept copy instead of copying a model.
    void PrepareModels();
    /// Magnet ends (setAni: the running variant loses it).
    void RemoveMagnetItem(bool setAni);
    /// The multiplier's doubling is taken off (once).
    void RemoveXPointItem();
    /// Jetpack ends (setAni: the after-flight clip).
    void RemoveRocketItem(bool setAni);
    /// Hoverbike ends.
    void RemoveCableItem(bool setAni);
    /// Trampoline ends.
    void RemoveJumperItem(bool setAni);
    /// The flight at its top ends: trampoline, else jetpack, else hoverbike.
    void RemoveFlight();
    /// Track speed factor and collider width of a flight.
    void CreateEffectItemFly(float speedMore);
    /// Back to the normal track speed and collider width.
    void RemoveEffectItemFly();
    /// Puts the hero on the lane of a pick-up at sideways position pointItems.
    void SetLaneFollowItem(float pointItems);
    /// Save-me: removes what the power-ups left on the hero.
    void ResetItemUse();
    /// Shows the multiplier in its HUD text.
    void UpdateXPoint() const;
    /// Puts the followed gate back on its segment, hidden, and lets the camera follow the hero.
    void ReturnGate();
    /// Gives the hero a spare board on its back, shown while boards are in stock and none is ridden
    /// (nothing when there is no board template or the hero already has one). Also readies the ridden
    /// board, parked, so the first ride of the run wakes it instead of building it.
    void AddSpareBoard();

    /// Balloon, bonus road and prize box (their flights belong to the balloon part); empty = ignored.
    static std::function<void(HeroController&, TypeItems)> sceneItem;
    /// Mission items and challenge letters (value, index) collected; empty = ignored.
    static std::function<void(TypeItems, const std::string&, int)> progressItem;
    /// Shows a floating "+N" on the play screen (the HUD's routine); empty = from panelEffectAddPoint here.
    static std::function<void(int)> addPointText;
    /// The camera watches a point (null: the hero again).
    static std::function<void(zv::GameObject*)> cameraFollow;

  private:
    HeroController* Hero() const;
    zv::GameObject* Attach(const zv::Ref<zv::GameObject>& model, const std::string& name, TypeMagnet field,
                           bool withField, bool autoScale);
    void Remove(const std::string& name);
    void ReadyRiddenBoard(const zv::GameObject& board);
    void FlightStart(TypeItems kind, float pointXItems);
    void ShowAddPoint(int amount) const;
    void PickUpGate(zv::GameObject& gate, zv::GameObject& followPoint);
    zv::GameObject* SkisTemplate() const;
    glm::vec3 gateLocalPosition_{0.0f};  // where the followed gate sat on its segment
};

#pragma once
// A pick-up on the track (coin, key, power-up, mission or challenge item, marker): decides each use of
// its segment whether it shows or gives way to its alternative, shows the right model for mission and
// challenge items, spins, reveals coin groups and high items only when they come near, and hides itself
// once behind the hero. Collecting it is the hero's business; it reads typeItem, valueText, indexText
// and pointFllow.
#include <string>

#include "core/Modules.h"
#include "engine/scene/Component.h"

/// Pick-up controller.
struct ItemInformation : zv::ComponentT<ItemInformation> {
    /// Kind of pick-up.
    TypeItems typeItem = TypeItems::coin;
    /// Percent chance that it shows when armed.
    int percentShow = 100;
    /// Shown in its place when it does not show (optional).
    zv::Ref<zv::GameObject> objectOther;
    /// Point the camera follows after a nextGate item (optional).
    zv::Ref<zv::GameObject> pointFllow;
    /// The spinning model; replaced at run time for missions and challenge items.
    zv::Ref<zv::GameObject> meshShow;
    /// Spin of meshShow, degrees per second about y.
    float speedRotate = 50.0f;
    /// A high pick-up, reached only while flying or bouncing.
    bool heightItem = false;
    /// Challenge items: the letter this one gives.
    std::string valueText;
    /// Challenge items: position of valueText in the challenge's letters (-1 = none).
    int indexText = -1;
    /// Its children are hidden and wait to be revealed.
    bool checkShowItems = false;
    /// Armed and running.
    bool startNow = false;
    /// Set by the magnet while it pulls this pick-up in; no reveal check runs meanwhile.
    bool pulledByMagnet = false;

    /// Arms the pick-up (segment re-arm, an obstacle or pick-up showing it as alternative, the trail).
    void CallStart();
    /// Stops it and puts meshShow's rotation back to zero.
    void ResetItem();
    /// Spins, hides behind the hero and reveals when near.
    void FixedUpdate() override;
    /// Remaps refs in copies.
    void VisitRefs(zv::RefVisitor& v) override { v(objectOther)(pointFllow)(meshShow); }

  private:
    void Hide();
    void ReplaceModel(const zv::GameObject& model);
    /// Shows the model once the item (at world depth z) comes within sight ahead of the hero.
    void RevealCheck(float z);
    /// True while its children wait to be revealed and the hero's state lets them show.
    bool RevealWaits() const;
};

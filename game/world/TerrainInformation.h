#pragma once
// The record of one segment instance: collects its content once when the pool builds it, and each time
// the segment is placed puts every alternate back and hidden and every display object back, shown and
// armed, at once or a few objects per frame. Also carries what the track needs to choose and place it.
#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "core/Modules.h"
#include "engine/scene/Component.h"
#include "world/DressingPool.h"

/// Segment record.
struct TerrainInformation : zv::ComponentT<TerrainInformation> {
    /// Code of the template in the scene sequences.
    std::string codeTerrain = "A00";
    /// Length along z, world units; the position is its centre.
    float lengthTerrain = 5.0f;
    /// Codes of segments that may replace this one when placed.
    std::vector<std::string> listTerrainRan;
    /// Percent chance that an alternative replaces it.
    int percentRan = 0;
    /// May be the first segment when the game resumes at the menu.
    bool supportMenu = true;
    /// Scenery shown only when the effects setting allows it (optional).
    zv::Ref<zv::GameObject> objectTwoSide;
    /// The ground's object, which wears the ground model while the segment is shown (optional).
    zv::Ref<zv::GameObject> objectGround;
    /// Where the look-only pieces go under objectGround and objectTwoSide (shared by the copies; optional).
    std::shared_ptr<const std::vector<DressingPlace>> dressing;
    /// Objects of the segment some pieces go under (obstacle and pick-up model holders).
    std::vector<zv::Ref<zv::GameObject>> dressingAnchors;
    /// Lends those pieces while the segment is shown.
    zv::Ref<DressingPool> dressingPool;
    /// Pieces worn now, one per place (empty when not worn).
    std::vector<zv::Ref<zv::GameObject>> dressingWorn;
    /// Its direct children are display objects (optional).
    zv::Ref<zv::GameObject> containDisplays;
    /// Its direct children are instead objects (optional).
    zv::Ref<zv::GameObject> containInsteads;
    /// Each child is a group of display objects (required).
    zv::Ref<zv::GameObject> coinDisplays;
    /// Each child is a group of instead objects (required).
    zv::Ref<zv::GameObject> coinInsteads;
    /// Further content: a controller-carrying entry is a display object, any other gives its children.
    std::vector<zv::Ref<zv::GameObject>> listObjectChilds;
    /// Display objects, collected once.
    std::vector<zv::Ref<zv::GameObject>> listDisplays;
    /// Instead objects, collected once.
    std::vector<zv::Ref<zv::GameObject>> listInsteads;
    /// Local position of each display object when collected.
    std::vector<glm::vec3> listOriginPointDisplays;
    /// Local position of each instead object when collected.
    std::vector<glm::vec3> listOriginPointInsteads;
    /// Position in the list being re-armed.
    int runReset = 0;
    /// Phase of a spread re-arm: 0 instead objects, 1 display objects.
    int typeReset = 0;
    /// A spread re-arm is under way.
    bool startReset = false;
    /// Objects handled per frame during a spread re-arm.
    int handelPerTime = 10;

    /// Collects the content (once, when the pool builds the instance).
    void GetStart();
    /// Re-arms the content: at once (handleSafe false) or spread over the next frames (true). A call with
    /// false also cancels a spread re-arm still under way. The dressing is put on at once.
    void Restart(bool handleSafe);
    /// Carries out a spread re-arm.
    void Update() override;
    /// Remaps refs in copies.
    void VisitRefs(zv::RefVisitor& v) override {
        v(objectTwoSide)(objectGround)(
            containDisplays)(containInsteads)(coinDisplays)(coinInsteads)(listObjectChilds)(listDisplays)(listInsteads)(dressingAnchors)(dressingPool)(dressingWorn);
    }

    /// Arms one display object: its obstacle controller, else its pick-up controller.
    static void Arm(zv::GameObject& display);

  private:
    void ResetInstead(size_t i);
    void ResetDisplay(size_t i);
};

/*
 * Builds the inactive segment templates of the track from content records, and the pools of coins,
 * pick-ups and effects for the airborne trail. FillPool drives the work: it sets up the dressing
 * pool, has BuildTemplate assemble ground, side pieces, walls and placements for each template,
 * and hands the scene sequences to the pool. Whether a look-only piece is built in place or only
 * written to a list of places depends on two shared members, dressingPool_ and lending_, which are
 * null until FillPool and BuildTemplate set them. Without the hooks, holders and colliders are
 * still made, but carry no model or clip.
 */
#include "world/SegmentFactory.h"

#include <cmath>

#include "effects/ChangeLightFence.h"
#include "world/BonusRoadDown.h"

#include <algorithm>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <utility>

#include "engine/core/Engine.h"
#include "engine/gfx/MeshRenderer.h"
#include "engine/gfx/ModelLoader.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/RampCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/GameObject.h"
#include "hero/MoveToMagnet.h"
#include "world/BarrierController.h"
#include "world/BarrierInformation.h"
#include "world/CreatePoolTerrains.h"
#include "world/DressingPool.h"
#include "world/HighItemsController.h"
#include "world/ItemInformation.h"
#include "world/PlayParticle.h"
#include "world/TerrainController.h"
#include "world/TerrainInformation.h"

// The returned hook shares one cache among all its copies through the shared pointer. A failed
// load is stored as an empty optional, so a missing model costs one file read and later requests
// return null at once. The hook keeps a plain pointer to the engine, so the engine must outlive
// it.
SegmentFactory::ModelHook SegmentFactory::ContentModels(zv::Engine& engine, const std::string& modelsDir) {
    auto cache = std::make_shared<std::map<std::string, std::optional<zv::ModelData>>>();
    zv::Engine* e = &engine;
    return [cache, e, modelsDir](const std::string& name, zv::GameObject& parent) -> zv::GameObject* {
        auto it = cache->find(name);
        if (it == cache->end())
            it = cache->emplace(name, zv::ModelLoader::LoadFile(modelsDir + "/" + name + ".json")).first;
        if (!it->second) return nullptr;
        return zv::ModelLoader::Build(*e, *it->second, &parent);
    };
}

// Collects the names in a set, so the result is sorted and free of duplicates. The entry
// world_lights is put in by hand because BuildObstacle asks for it by a literal name, not through
// a content field.
std::vector<std::string> SegmentFactory::ModelNames(const TrackContent& content) {
    std::set<std::string> names{"world_lights"};
    for (const auto& k : content.obstacleKinds)
        if (!k.model.empty()) names.insert(k.model);
    for (const auto& k : content.itemKinds)
        if (!k.model.empty()) names.insert(k.model);
    for (const auto& t : content.templates) {
        // The name has to be composed just as BuildTemplate does it: an empty ground becomes
        // world_ground_road, and the tile style uses kTileModel. Changing one side alone would
        // make this list disagree with what is built.
        names.insert(t.ground == kTileGround
                         ? std::string(kTileModel)
                         : "world_ground_" + (t.ground.empty() ? std::string("road") : t.ground));
        for (const auto& s : t.scenery) names.insert(s.model);
    }
    for (const auto& scene : content.scenes)
        for (const auto& d : scene.dressing) names.insert(d.model);
    return {names.begin(), names.end()};
}

// The engine and the content are held by reference, so both must outlive the factory.
SegmentFactory::SegmentFactory(zv::Engine& engine, const TrackContent& content, ModelHook models,
                               ClipHook clips)
    : engine_(engine), content_(content), models_(std::move(models)), clips_(std::move(clips)) {}

// An index the engine already has under this name wins; the fixed numbers serve only when there is
// none. A name other than the ground and obstacle ones falls through to 10.
int SegmentFactory::Layer(const char* name) {
    int i = engine_.layers.NameToLayer(name);
    if (i >= 0) return i;
    const std::string n(name);
    i = n == kGroundLayer ? 8 : n == kObstacleLayer ? 9 : 10;
    engine_.layers.Define(i, n);
    return i;
}

void SegmentFactory::BuildTiles(const SegmentTemplate& t, zv::GameObject& ground) {
    // Three lanes of tiles about kTileLength long; every tile dips, springs back and falls on its own.
    const int rows = std::max(1, static_cast<int>(std::lround(t.length / kTileLength)));
    // A segment of 45 gives lround(4.5) = 5 rows, so each tile is 9 long and the rows fill the
    // segment without a remainder. The lower bound of one row keeps a very short segment from
    // dividing by zero.
    const float length = t.length / static_cast<float>(rows);
    for (int r = 0; r < rows; ++r) {
        for (int lane = -1; lane <= 1; ++lane) {
            zv::GameObject* tile = engine_.CreateObject("BonusTile", &ground);
            tile->layer = ground.layer;
            // Positions are tile centres measured from the middle of the segment: with length 30
            // and three rows, z runs -10, 0, 10, and the lanes lie at x -5, 0 and 5.
            tile->transform.SetLocalPosition({5.0f * static_cast<float>(lane), 0.0f,
                                              -0.5f * t.length + (static_cast<float>(r) + 0.5f) * length});
            auto* c = tile->AddComponent<zv::BoxCollider>();
            c->SetCenter({0.0f, -0.5f, 0.0f});
            // The outer colliders are 0.5 wider and shifted 0.25 outwards, so the extra width lies
            // wholly on the outside: lane 1 covers x from 2.5 to 8, lane 0 from -2.5 to 2.5.
            // Together the three span 16, the width of the plain ground box in BuildTemplate.
            c->SetSize({lane == 0 ? 5.0f : 5.5f, 1.0f, length});
            if (lane != 0) c->SetCenter({0.25f * static_cast<float>(lane), -0.5f, 0.0f});
            zv::GameObject* model = engine_.CreateObject("TileModel", tile);
            // The scale stays 0.2 below the lane spacing and the row length, so a model of unit
            // size leaves a narrow gap to its neighbours.
            model->transform.SetLocalScale({4.8f, 1.0f, length - 0.2f});
            Model(kTileModel, *model);
            auto* down = tile->AddComponent<BonusRoadDown>();
            down->parentTran = model;  // the slab dips and falls; its collider drops out when it falls
            down->halfSize = {2.5f, 0.5f * length};
        }
    }
}

// Gives the signal a ChangeLightFence with three variants of the lamp's material. The model must
// already stand under signal, because the lamp is searched for in its tree; without an object
// named Red that has a mesh renderer nothing is added.
void SegmentFactory::AddSignalLights(zv::GameObject& signal) {
    // The upper lamp cycles red, green and yellow; the lower one stays dark as part of the housing.
    zv::GameObject* upper = signal.FindDeep("Red");
    zv::MeshRenderer* lamp = upper ? upper->GetComponent<zv::MeshRenderer>() : nullptr;
    if (!lamp) return;
    if (zv::GameObject* lower = signal.FindDeep("Green"))
        if (auto* dark = lower->GetComponent<zv::MeshRenderer>())
            dark->material.color = {0.13f, 0.13f, 0.13f, 1.0f};
    auto* light = signal.AddComponent<ChangeLightFence>();
    light->lamp = lamp;
    // Each variant starts as a copy of the lamp's own material, so whatever is not set here stays
    // as modelled. Red keeps even the base colour and only gains a glow. The copies are taken
    // before the lamp itself is switched to red below.
    light->lightRed = lamp->material;
    light->lightRed.emissive = {0.6f, 0.1f, 0.08f};
    light->lightGreen = lamp->material;
    light->lightGreen.color = {0.2f, 0.78f, 0.35f, 1.0f};
    light->lightGreen.emissive = {0.1f, 0.5f, 0.2f};
    light->lightYellow = lamp->material;
    light->lightYellow.color = {1.0f, 0.8f, 0.1f, 1.0f};
    light->lightYellow.emissive = {0.5f, 0.4f, 0.05f};
    light->hasYellow = true;
    lamp->material = light->lightRed;
}

// Goes one of three ways: nothing without a hook or a name, a recorded place while lending_ is set
// and the model is lendable, or a piece built directly under parent. The caller is not told which,
// so code that needs the model's parts right afterwards must clear lending_ first, as SideModel
// does for signals.
void SegmentFactory::Model(const std::string& name, zv::GameObject& parent) {
    if (!models_ || name.empty()) return;
    if (lending_ && Lendable(name)) {
        // Recorded under its holder; the segment borrows a piece while it is shown.
        DressingPlace p;
        p.model = name;
        p.key = name;
        auto it = std::find(anchors_.begin(), anchors_.end(), &parent);
        // The index is taken before a new holder is appended. With two anchors and a parent not
        // among them, find returns the end, the index is 2, and the append then puts parent at
        // exactly that place. A parent already listed reuses its index.
        p.anchor = static_cast<int>(it - anchors_.begin());
        if (it == anchors_.end()) anchors_.emplace_back(&parent);
        lending_->push_back(std::move(p));
        return;
    }
    models_(name, parent);
}

// Probes a model once and remembers the answer across templates. It needs dressingPool_, which
// holds because Model comes here only while lending_ is set, and BuildTemplate sets that only when
// there is a pool.
bool SegmentFactory::Lendable(const std::string& model) {
    auto it = lendable_.find(model);
    if (it == lendable_.end()) it = lendable_.emplace(model, dressingPool_->Probe(model)).first;
    return it->second;
}

// Look, lights and colliders hang on separate children of the root, so the obstacle can be moved
// or hidden through the root alone. With armed false only the position of p is used.
zv::GameObject* SegmentFactory::BuildObstacle(const ObstacleKind& k, const PlacementSpec& p,
                                              zv::GameObject& parent, bool armed) {
    zv::GameObject* root = engine_.CreateObject(k.name, &parent);
    root->transform.SetLocalPosition(p.position);
    root->layer = Layer(kObstacleLayer);
    zv::GameObject* model = engine_.CreateObject("Model", root);
    Model(k.model, *model);
    if (!armed) {  // a lane bound: always there, never armed, moved or cleared
        AddColliders(k, *root);
        return root;
    }
    auto* bc = root->AddComponent<BarrierController>();
    bc->lengthBarrier = k.length;
    bc->percentShow = p.percentShow;
    // The placement's speed counts only when its flag is set, so 0 is a real value: a placement
    // can hold still a kind that normally moves at 5.
    bc->speedMove = p.hasSpeedMove ? p.speedMove : k.speedMove;
    bc->farMoreHide = k.farMoreHide;
    bc->percentPlay = k.percentPlay;
    bc->distancePlay = k.distancePlay;
    if (!k.horn.empty() && clips_) bc->audioHorn = clips_(k.horn);
    if (k.lights) {
        zv::GameObject* lights = engine_.CreateObject("Lights", root);
        Model("world_lights", *lights);
        lights->SetActive(false);
        bc->listLights = lights;
    }
    AddColliders(k, *root);
    return root;
}

// Every collider gets a child object and a record of its own, so the parts of one obstacle can
// differ in type, for example a ramp before a solid box. The link parentBarrier leads from a
// touched part back to the root; TerrainController::ClearArea follows it to hide the whole
// obstacle.
void SegmentFactory::AddColliders(const ObstacleKind& k, zv::GameObject& root) {
    for (size_t i = 0; i < k.colliders.size(); ++i) {
        const ColliderSpec& c = k.colliders[i];
        zv::GameObject* co = engine_.CreateObject("Collider" + std::to_string(i), &root);
        co->layer = root.layer;
        zv::Collider* col = c.ramp ? static_cast<zv::Collider*>(co->AddComponent<zv::RampCollider>())
                                   : static_cast<zv::Collider*>(co->AddComponent<zv::BoxCollider>());
        col->SetCenter(c.center);
        col->SetSize(c.size);
        auto* info = co->AddComponent<BarrierInformation>();
        info->typeBarrier = static_cast<TypeBarrier>(c.typeBarrier);
        info->typeFalling = static_cast<TypeFalling>(c.typeFalling);
        info->supportSkis = c.supportSkis;
        info->isWallLeft = c.isWallLeft;
        info->isWallRight = c.isWallRight;
        info->neverDestroy = c.neverDestroy;
        info->parentBarrier = &root;
    }
}

// Unlike an obstacle, a pick-up carries its collider and its record on the root itself, so a hit
// on the trigger leads straight to the ItemInformation. The look is a child kept in meshShow,
// apart from the trigger.
zv::GameObject* SegmentFactory::BuildItem(const ItemKind& k, const PlacementSpec& p, zv::GameObject& parent,
                                          const glm::vec3& at) {
    zv::GameObject* root = engine_.CreateObject(k.name, &parent);
    root->transform.SetLocalPosition(at);
    root->layer = Layer(kItemLayer);
    auto* col = root->AddComponent<zv::BoxCollider>();
    col->SetSize(k.trigger);
    // Half the height lifts the box so that it stands on the root: a trigger 2 high is centred at
    // 1 and spans 0 to 2.
    col->SetCenter({0.0f, 0.5f * k.trigger.y, 0.0f});
    col->isTrigger = true;
    auto* item = root->AddComponent<ItemInformation>();
    item->typeItem = static_cast<TypeItems>(k.typeItem);
    item->percentShow = p.percentShow;
    item->heightItem = p.heightItem;
    item->speedRotate = k.speedRotate;
    zv::GameObject* mesh = engine_.CreateObject("Mesh", root);
    mesh->transform.SetLocalPosition({0.0f, 1.0f, 0.0f});
    Model(k.model, *mesh);
    item->meshShow = mesh;
    if (item->typeItem == TypeItems::nextGate) item->pointFllow = root;
    if (item->typeItem == TypeItems::coin) MoveToMagnet::Rest(*root);  // its pulls then add nothing
    return root;
}

// Builds one placement and then, by calling itself, its chain of alternatives. An unknown name
// returns null before the alternative is looked at, so everything chained to it is left out as
// well.
zv::GameObject* SegmentFactory::BuildPlacement(const PlacementSpec& p, zv::GameObject& displays,
                                               zv::GameObject& insteads, zv::GameObject& coinParent,
                                               zv::GameObject& coinInsteads, float segmentLength) {
    zv::GameObject* made = nullptr;
    if (p.kind == PlacementSpec::Kind::obstacle) {
        const ObstacleKind* k = content_.FindObstacle(p.name);
        if (!k) return nullptr;
        made = BuildObstacle(*k, p, displays);
    } else if (p.kind == PlacementSpec::Kind::item) {
        const ItemKind* k = content_.FindItem(p.name);
        if (!k) return nullptr;
        made = BuildItem(*k, p, displays, p.position);
    } else {
        // Any other kind is a line of coins; it uses the item kind named coin, and the placement's
        // own name plays no part.
        const ItemKind* k = content_.FindItem("coin");
        if (!k) return nullptr;
        made = engine_.CreateObject("Coins", &coinParent);
        for (int i = 0; i < p.count; ++i) {
            // Here t runs from 0 to 1 along the line, and 4t(1 - t) peaks at 1, so arc is the
            // height gained in the middle. With count 5, step 3 and arc 2 the coins rise by 0,
            // 1.5, 2, 1.5 and 0 at z offsets 0, 3, 6, 9 and 12. A single coin takes t = 0.5, which
            // avoids a division by zero and puts it at the full arc height.
            const float t = p.count > 1 ? static_cast<float>(i) / static_cast<float>(p.count - 1) : 0.5f;
            const glm::vec3 at{p.position.x, p.position.y + p.arc * 4.0f * t * (1.0f - t),
                               p.position.z + p.step * static_cast<float>(i)};
            BuildItem(*k, p, *made, at);
        }
    }
    (void)segmentLength;
    if (p.other) {
        // The insteads containers are passed for both roles, so an alternative of an alternative
        // lands there too and not among the displays.
        zv::GameObject* other =
            BuildPlacement(*p.other, insteads, insteads, coinInsteads, coinInsteads, segmentLength);
        if (other) {
            // The link goes into whichever component the built object carries. The holder of a
            // coin line has neither, so each of its coins points to the same alternative.
            if (auto* b = made->GetComponent<BarrierController>())
                b->objectOther = other;
            else if (auto* it = made->GetComponent<ItemInformation>())
                it->objectOther = other;
            else
                for (size_t i = 0; i < made->ChildCount(); ++i)
                    if (auto* c = made->Child(i)->GetComponent<ItemInformation>()) c->objectOther = other;
        }
    }
    return made;
}

void SegmentFactory::Dress(const SegmentTemplate& t, const SceneSequence& district, zv::GameObject& side,
                           std::vector<DressingPlace>& places) {
    const float half = 0.5f * t.length;
    for (const SceneDressing& d : district.dressing) {
        // Copies at z + k * every for every whole k that starts inside the segment (one when every is 0).
        int first = 0, last = 0;
        if (d.every > 0.0f && d.span == 0.0f) {
            // With length 30, every 10 and z 5, first is ceil(-20 / 10) = -2 and last is ceil(10 /
            // 10) - 1 = 0, which gives copies at -15, -5 and 5. The near edge is included and the
            // far edge left out, so a copy on a seam belongs to one segment and is not doubled by
            // its neighbour.
            first = static_cast<int>(std::ceil((-half - d.position.z) / d.every));
            last = static_cast<int>(std::ceil((half - d.position.z) / d.every)) - 1;
        }
        for (int k = first; k <= last; ++k) {
            const glm::vec3 at{d.position.x, d.position.y, d.position.z + d.every * static_cast<float>(k)};
            // A piece with a span is placed once and stretched to the segment instead of repeated:
            // span 30 in a segment of 45 gives 1.5.
            const float stretch = d.span > 0.0f ? t.length / d.span : 1.0f;
            SideModel(d.model, at, d.yaw, stretch, side, places);
        }
    }
}

// With a dressing pool the piece is only noted in places and side gains no child; without one, or
// for a signal, the object is built under side at once.
void SegmentFactory::SideModel(const std::string& model, const glm::vec3& at, float yaw, float stretch,
                               zv::GameObject& side, std::vector<DressingPlace>& places) {
    if (model != "world_signal" && dressingPool_) {
        DressingPlace p;
        p.model = model;
        p.object = model;
        // The trailing slash also keeps this key apart from the bare name that Model records for a
        // piece without such a holder.
        p.key = model + "/";  // a holder named after the model, the model under it
        p.position = at;
        p.yaw = yaw;
        p.stretch = stretch;
        places.push_back(std::move(p));
        return;
    }
    // A signal keeps its own piece: its lamp changes colour on its own clock.
    zv::GameObject* o = engine_.CreateObject(model, &side);
    o->transform.SetLocalPosition(at);
    o->transform.SetLocalEulerAngles({0.0f, yaw, 0.0f});
    if (stretch != 1.0f) o->transform.SetLocalScale({1.0f, 1.0f, stretch});
    // If lending were on, Model could merely record the signal, and AddSignalLights would find no
    // lamp. It is switched off for this one build and put back for the pieces that follow.
    std::vector<DressingPlace>* lending = std::exchange(lending_, nullptr);  // the lamp is its own
    Model(model, *o);
    lending_ = lending;
    if (model == "world_signal") AddSignalLights(*o);
}

// The order of the steps decides what is lent: ground and side pieces come while lending may be
// on, walls and placements after it is switched off, so obstacle and pick-up models are built into
// the template itself. MakeTemplate comes last, on the finished tree. A null district means no
// dressing and no tint.
zv::GameObject* SegmentFactory::BuildTemplate(const SegmentTemplate& t, zv::GameObject& parent,
                                              const SceneSequence* district) {
    zv::GameObject* root = engine_.CreateObject("Segment" + t.code, &parent);
    auto* info = root->AddComponent<TerrainInformation>();
    info->codeTerrain = t.code;
    info->lengthTerrain = t.length;
    info->listTerrainRan = t.alternatives;
    info->percentRan = t.percentRan;
    info->supportMenu = t.supportMenu;
    info->handelPerTime = t.handelPerTime;
    // The whole segment is one kinematic body: the track moves it, its colliders push the hero.
    root->AddComponent<zv::Rigidbody>()->SetKinematic(true);
    std::vector<DressingPlace> places;  // the look-only pieces lent while the segment is shown
    // This points at a local vector, so it must be null again before places is moved away and
    // before the function returns. Only the tile models are recorded through it; the plain ground
    // and the side pieces are added to places directly.
    if (dressingPool_) lending_ = &places;
    anchors_.clear();
    zv::GameObject* ground = engine_.CreateObject("Ground", root);
    ground->layer = Layer(kGroundLayer);
    if (t.ground == kTileGround) {
        BuildTiles(t, *ground);
    } else {
        auto* gc = ground->AddComponent<zv::BoxCollider>();
        // Centre -0.5 and height 1 put the top face at y 0, level with the tiles of a bonus road.
        gc->SetCenter({0.0f, -0.5f, 0.0f});
        gc->SetSize({16.0f, 1.0f, t.length});
        const std::string model = "world_ground_" + (t.ground.empty() ? std::string("road") : t.ground);
        if (dressingPool_) {
            // Lent while shown, tinted by the district whose sequence first uses the segment.
            DressingPlace p;
            p.model = model;
            p.object = "GroundModel";
            p.key = "GroundModel/" + model;
            p.onGround = true;
            // The ground model counts as 30 long, so a segment of 45 stretches it by 1.5.
            p.stretch = t.length / 30.0f;
            if (district) {
                p.tinted = true;
                p.tint = district->groundColour;
                // The district's name becomes part of the key, so the same ground tinted for two
                // districts goes under two different keys.
                p.key += "/" + district->name;
            }
            places.push_back(std::move(p));
        } else {
            zv::GameObject* groundModel = engine_.CreateObject("GroundModel", ground);
            groundModel->transform.SetLocalScale({1.0f, 1.0f, t.length / 30.0f});
            Model(model, *groundModel);
        }
    }
    info->objectGround = ground;
    zv::GameObject* two = engine_.CreateObject("TwoSide", root);
    for (const auto& s : t.scenery) SideModel(s.model, s.position, s.yaw, 1.0f, *two, places);
    if (district) Dress(t, *district, *two, places);
    info->objectTwoSide = two;
    lending_ = nullptr;
    if (!places.empty()) {
        // The list is read-only and has shared ownership, so copies of the pointer use one list.
        // FillPool also reads it through a raw pointer, which stays valid while the template holds
        // it.
        info->dressing = std::make_shared<const std::vector<DressingPlace>>(std::move(places));
        info->dressingPool = dressingPool_;
        info->dressingAnchors = std::move(anchors_);
    }
    // A vector that was moved from has no promised content, so it is emptied here before another
    // template counts its anchors from 0.
    anchors_.clear();
    // The side walls beyond the outer lanes, over the whole length: a swipe out of an outer lane meets one.
    const LaneBounds& bounds = content_.laneBounds;
    // Each wall is one obstacle scaled along the track: a kind 10 long in a segment of 30 gets 3.
    // It hangs on the root and not under Displays, and a bound whose kind is not found gets no
    // wall.
    for (const auto& [kind, x] :
         {std::pair{&bounds.left, bounds.leftX}, std::pair{&bounds.right, bounds.rightX}})
        if (const ObstacleKind* k = content_.FindObstacle(*kind)) {
            PlacementSpec at;
            at.position = {x, 0.0f, 0.0f};
            zv::GameObject* wall = BuildObstacle(*k, at, *root, false);
            wall->transform.SetLocalScale({1.0f, 1.0f, t.length / k->length});
        }
    zv::GameObject* displays = engine_.CreateObject("Displays", root);
    zv::GameObject* insteads = engine_.CreateObject("Insteads", root);
    zv::GameObject* coinDisplays = engine_.CreateObject("CoinDisplays", root);
    zv::GameObject* coinInsteads = engine_.CreateObject("CoinInsteads", root);
    info->containDisplays = displays;
    info->containInsteads = insteads;
    info->coinDisplays = coinDisplays;
    info->coinInsteads = coinInsteads;
    for (const auto& p : t.placements)
        BuildPlacement(p, *displays, *insteads, *coinDisplays, *coinInsteads, t.length);
    root->MakeTemplate();
    return root;
}

// The dressing pool and its model hook must be in place before the first BuildTemplate, which
// tests dressingPool_ and asks it about models. The pool's lists are cleared first, so a repeated
// call replaces their entries instead of adding to them. The member stays set afterwards, so
// templates built later are lent pieces too.
void SegmentFactory::FillPool(CreatePoolTerrains& pool, zv::GameObject& templatesParent) {
    // The look-only pieces (ground models, scenery, dressing) are lent to the shown segments instead of
    // being copied into every instance.
    dressingPool_ = pool.gameObject().GetComponent<DressingPool>();
    if (!dressingPool_) dressingPool_ = pool.gameObject().AddComponent<DressingPool>();
    dressingPool_->models = models_;
    pool.listTypeTerrain.clear();
    pool.listSceneTerrain.clear();
    for (const auto& t : content_.templates) {
        // The segment is dressed and its ground coloured by the district whose sequence first uses it.
        const SceneSequence* district = nullptr;
        // The search stops at the first match: a code used by scenes 0 and 2 wears the look of
        // scene 0 in both. A template that no sequence names keeps a null district.
        for (const auto& scene : content_.scenes)
            if (std::find(scene.sequence.begin(), scene.sequence.end(), t.code) != scene.sequence.end()) {
                district = &scene;
                break;
            }
        zv::GameObject* tmpl = BuildTemplate(t, templatesParent, district);
        pool.listTypeTerrain.emplace_back(tmpl);
    }
    // Scenes keep their content order, because a scene number indexes this list as well as the
    // looks set in FillSceneLists.
    for (const auto& s : content_.scenes) pool.listSceneTerrain.emplace_back(s.sequence);
    // The pieces the shown segments can wear at once are made now, at loading.
    std::vector<std::vector<const std::vector<DressingPlace>*>> scenes;
    for (const auto& s : content_.scenes) {
        auto& entries = scenes.emplace_back();
        // A code that occurs twice in a sequence adds its list twice, once per entry, while a code
        // without a template adds nothing.
        for (const std::string& code : s.sequence)
            for (const auto& tmpl : pool.listTypeTerrain) {
                const auto* info = tmpl ? tmpl->GetComponent<TerrainInformation>() : nullptr;
                if (info && info->codeTerrain == code) {
                    entries.push_back(info->dressing.get());
                    break;
                }
            }
    }
    // The larger window decides the count: 4 ahead and 3 behind give 5.
    const TrackTuning& k = content_.tuning;
    // The track shows the segments ahead (or behind, running back) and the one being left; one more
    // than that would still be dressed, from a piece made then.
    dressingPool_->Stock(scenes,
                         static_cast<size_t>(std::max(k.maxShowTerrainFront, k.maxShowTerrainBack) + 1));
}

// Call this before the controller first takes its origins (in Start, ResetTerrain or a scene
// change). They are taken once, and each reset or scene change derives the two window sizes from
// them, so sizes set later would be overwritten.
void SegmentFactory::FillSceneLists(TerrainController& controller) const {
    controller.listIndexScenesNormal = content_.NormalScenes();
    controller.listIndexScenesBonus = content_.BonusScenes();
    controller.listSceneLook.clear();
    for (const auto& scene : content_.scenes) controller.listSceneLook.push_back(scene.look);
    const TrackTuning& k = content_.tuning;
    controller.numEditSpeed = k.numEditSpeed;
    controller.pointBySpeed = k.pointBySpeed;
    controller.timeChangeSpeed = k.timeChangeSpeed;
    controller.stepSpeedMove = k.stepSpeedMove;
    controller.destanShowMore = k.destanShowMore;
    controller.maxShowTerrainFront = k.maxShowTerrainFront;
    controller.maxShowTerrainBack = k.maxShowTerrainBack;
}

// The objects are built at the origin and switched off, and the trail gets references to their
// ItemInformation, not to the objects. A kind the content lacks is passed over, so the lists can
// be shorter than asked for.
void SegmentFactory::FillTrailPools(HighItemsController& trail, zv::GameObject& parent, int coins) {
    trail.listCoins.clear();
    trail.listItems.clear();
    PlacementSpec high;
    high.heightItem = true;
    if (const ItemKind* coin = content_.FindItem("coin"))
        for (int i = 0; i < coins; ++i) {
            zv::GameObject* o = BuildItem(*coin, high, parent, glm::vec3(0.0f));
            o->SetActive(false);
            trail.listCoins.emplace_back(o->GetComponent<ItemInformation>());
        }
    // A name listed twice yields two separate objects: ten entries for seven kinds.
    for (const char* name : {"sneaker", "magnet", "xpoint", "mysteryBox", "key", "jetpack", "hoverbike",
                             "sneaker", "magnet", "xpoint"})
        if (const ItemKind* k = content_.FindItem(name)) {
            zv::GameObject* o = BuildItem(*k, high, parent, glm::vec3(0.0f));
            o->SetActive(false);
            trail.listItems.emplace_back(o->GetComponent<ItemInformation>());
        }
    // The particle system sits on a child and not on the effect object, because PlayParticle looks
    // for it on direct children. Burst is the first child, the one IsPlay asks.
    auto effect = [&](const char* name, bool withPlayer) {
        zv::GameObject* o = engine_.CreateObject(name, &parent);
        zv::GameObject* burst = engine_.CreateObject("Burst", o);
        burst->SetActive(false);  // configured before it wakes, so it does not play on its own
        // A short one-off burst of bright sparks, played on demand.
        auto* ps = burst->AddComponent<zv::ParticleSystem>();
        ps->loop = false;
        ps->playOnAwake = false;
        ps->duration = 0.4f;
        ps->emissionRate = 0.0f;
        // With a steady rate of 0 this burst is the only source: 8 to 12 particles at time 0,
        // below the cap of 16.
        ps->bursts = {zv::ParticleBurst{0.0f, 8, 12}};
        ps->startLifetime = {0.25f, 0.45f};
        ps->startSpeed = {3.0f, 6.0f};
        ps->startSize = {0.25f, 0.5f};
        ps->shape = zv::ParticleShape::Sphere;
        ps->radius = 0.5f;
        ps->maxParticles = 16;
        ps->blend = zv::ParticleBlend::Additive;
        // Everything except EatItem counts as a coin effect, so Sparkle and EatCoin are gold and
        // only EatItem runs from blue to violet.
        const bool coin = std::string(name) != "EatItem";
        ps->startColorMin = coin ? glm::vec4(1.0f, 0.85f, 0.2f, 1.0f) : glm::vec4(0.5f, 0.8f, 1.0f, 1.0f);
        ps->startColorMax = coin ? glm::vec4(1.0f, 1.0f, 0.7f, 1.0f) : glm::vec4(0.9f, 0.6f, 1.0f, 1.0f);
        burst->SetActive(true);
        // Sparkle gets no PlayParticle and hence no sound; whoever uses it has to start its
        // particle system directly.
        if (withPlayer) {
            auto* pp = o->AddComponent<PlayParticle>();
            if (clips_) pp->audioPlay = clips_(std::string(name) == "EatCoin" ? "coin" : "item");
        }
        return o;
    };
    trail.listParCoins.clear();
    trail.listParEatCoins.clear();
    trail.listParEatItems.clear();
    for (int i = 0; i < 6; ++i) trail.listParCoins.emplace_back(effect("Sparkle", false));
    for (int i = 0; i < 6; ++i) trail.listParEatCoins.emplace_back(effect("EatCoin", true));
    for (int i = 0; i < 3; ++i) trail.listParEatItems.emplace_back(effect("EatItem", true));
}

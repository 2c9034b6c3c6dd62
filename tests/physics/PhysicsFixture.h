#pragma once
// A small world for physics tests: a hero body with a child box collider, and helpers to build and move
// track pieces (kinematic bodies) the way the game's track does, one fixed step per frame.
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Engine.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RampCollider.h"
#include "engine/physics/Rigidbody.h"

namespace zv::test {

/// Side of a touch as the hero classifies it, from the last contact point in its collider's space.
inline std::string ClassifySide(const Collider& own, const Collision& c) {
    if (c.contacts.empty()) return "none";
    glm::vec3 l = own.transform().InverseTransformPoint(c.contacts.back().point);
    if (l.y < -0.4f) return "bottom";
    if (l.x < -0.05f) return "left";
    if (l.x > 0.05f) return "right";
    return "front";
}

/// One callback seen by a recorder.
struct PhysicsEvent {
    std::string kind;   ///< "enter", "exit", "tenter", "texit"
    std::string other;  ///< the other object's name
    std::string side;   ///< hero classification for collision enters
    glm::vec3 point{0.0f};
    glm::vec3 normal{0.0f};
    int contactCount = 0;
};

/// Records physics callbacks of its object.
struct EventRecorder : ComponentT<EventRecorder> {
    std::vector<PhysicsEvent>* log = nullptr;
    Collider* own = nullptr;  // collider whose space classifies contacts (not copied by Instantiate)
    void OnCollisionEnter(const Collision& c) override {
        PhysicsEvent e{"enter", c.gameObject->name,    own ? ClassifySide(*own, c) : "", {},
                       {},      (int)c.contacts.size()};
        if (!c.contacts.empty()) e.point = c.contacts.back().point, e.normal = c.contacts.back().normal;
        if (log) log->push_back(e);
    }
    void OnCollisionExit(const Collision& c) override {
        if (log) log->push_back({"exit", c.gameObject->name, "", {}, {}, 0});
    }
    void OnTriggerEnter(Collider& c) override {
        if (log) log->push_back({"tenter", c.gameObject().name, "", {}, {}, 0});
    }
    void OnTriggerExit(Collider& c) override {
        if (log) log->push_back({"texit", c.gameObject().name, "", {}, {}, 0});
    }
};

/// Engine, world, a hero 1 wide, 2 high and 1 deep standing with its feet at y = 0, and a ground.
struct PhysicsScene {
    Engine engine;
    PhysicsWorld& world = engine.System<PhysicsWorld>();
    GameObject* hero = nullptr;
    GameObject* heroCollider = nullptr;
    BoxCollider* heroBox = nullptr;
    Rigidbody* body = nullptr;
    EventRecorder* recorder = nullptr;
    std::vector<PhysicsEvent> events;

    explicit PhysicsScene(bool withGround = true, float heroFeet = 0.0f) {
        world.gravity = {0.0f, -30.0f, 0.0f};
        if (withGround) {
            GameObject* g = engine.CreateObject("ground");
            auto* box = g->AddComponent<BoxCollider>();
            box->SetCenter({0.0f, -0.5f, 0.0f});
            box->SetSize({30.0f, 1.0f, 2000.0f});
        }
        hero = engine.CreateObject("hero");
        hero->transform.SetPosition({0.0f, heroFeet, 0.0f});
        body = hero->AddComponent<Rigidbody>();
        heroCollider = engine.CreateObject("heroCollider", hero);
        heroCollider->transform.SetLocalPosition({0.0f, 1.0f, 0.0f});
        heroCollider->transform.SetLocalScale({1.0f, 2.0f, 1.0f});
        heroBox = heroCollider->AddComponent<BoxCollider>();
        recorder = hero->AddComponent<EventRecorder>();
        recorder->log = &events;
        recorder->own = heroBox;
    }

    /// A track piece at depth z holding one collider (box or ramp): a kinematic body, or with pool set a
    /// plain object under that pool object.
    template <class C = BoxCollider>
    GameObject* AddPiece(const std::string& name, const glm::vec3& center, const glm::vec3& size, float z,
                         bool trigger = false, GameObject* pool = nullptr) {
        GameObject* piece = engine.CreateObject(name + "Piece", pool);
        piece->transform.SetPosition({0.0f, 0.0f, z});
        if (!pool) piece->AddComponent<Rigidbody>()->SetKinematic(true);
        GameObject* o = engine.CreateObject(name, piece);
        auto* c = o->AddComponent<C>();
        c->SetCenter(center);
        c->SetSize(size);
        c->isTrigger = trigger;
        return piece;
    }

    /// Objects move by their offsets (like the track in the previous frame's late update), then one frame
    /// with one fixed step runs.
    void Frame(const std::vector<std::pair<GameObject*, glm::vec3>>& moves = {}) {
        for (auto& [o, d] : moves) o->transform.SetPosition(o->transform.Position() + d);
        engine.Step(engine.time.fixedDeltaTime);
    }

    /// Hero's feet height.
    float Feet() const { return heroBox->bounds().min.y; }
    /// Events of one kind.
    std::vector<PhysicsEvent> Of(const std::string& kind) const {
        std::vector<PhysicsEvent> out;
        for (const auto& e : events)
            if (e.kind == kind) out.push_back(e);
        return out;
    }
};

}  // namespace zv::test

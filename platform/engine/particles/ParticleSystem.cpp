/*
 * Runs one particle effect on a pool in which the first alive_ slots are the live particles and
 * the rest are free. Play resets the run's clock, carry and delay; Simulate then ages and moves
 * what lives, emits bursts and rate particles through EmitOne, and last decides whether the run is
 * over. The getters work out the current look from the stored birth values. When the engine is
 * viewless the same random draws are made but no placement is computed, so the random sequence
 * does not depend on whether anything is drawn.
 */
#include "engine/particles/ParticleSystem.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/particles/ParticleSystemsSystem.h"
#include "engine/util/Log.h"

namespace zv {

namespace {
constexpr float kPi = 3.14159265358979f;
constexpr int kMaxPassesPerStep = 4;
const glm::vec3 kGravity{0.0f, -9.81f, 0.0f};

// Takes the pair in either order: (5, 2) draws between 2 and 5.
float Range(Random& r, const glm::vec2& v) {
    return r.RangeFloat(std::min(v.x, v.y), std::max(v.x, v.y));
}

// Unplaced (place false), the draws are made all the same but nothing is worked out from them.
glm::vec3 RandomDirection(Random& r, bool place) {
    // An even z with an even angle spreads directions evenly over the sphere.
    float z = r.RangeFloat(-1.0f, 1.0f);
    float phi = r.RangeFloat(0.0f, 2.0f * kPi);
    if (!place) return glm::vec3(0.0f);
    float s = std::sqrt(std::max(0.0f, 1.0f - z * z));
    return {s * std::cos(phi), s * std::sin(phi), z};
}

bool Finite(float v) {
    return std::isfinite(v);
}
}  // namespace

void ParticleSystem::ResizePool() {
    // A negative maxParticles gives an empty pool, a huge one stops at 1,048,576. EnsurePool calls
    // this each time while the value is out of range, so the size check below avoids needless
    // resizes. Shrinking drops the live particles past the new cap.
    int cap = std::clamp(maxParticles, 0, 1 << 20);
    if (particles_.size() != static_cast<size_t>(cap)) {
        particles_.resize(
            static_cast<size_t>(cap));  // the only allocation: at warm-up or when the cap changes
        alive_ = std::min(alive_, cap);
    }
}

void ParticleSystem::Play() {
    EnsurePool();
    playing_ = true;
    emitting_ = true;
    // Lets a burst at time 0 fire in the first emitting step; otherwise only times after the
    // step's start count.
    freshRun_ = true;
    runTime_ = 0.0f;
    emitCarry_ = 0.0f;
    delayLeft_ = Finite(startDelay) ? std::max(0.0f, startDelay) : 0.0f;
}

void ParticleSystem::Stop(bool clear) {
    playing_ = false;
    emitting_ = false;
    if (clear) Clear();
}

void ParticleSystem::Clear() {
    alive_ = 0;
}

bool ParticleSystem::IsEmitting() const {
    return emitting_ && delayLeft_ <= 0.0f;
}

// Works without Play: playing_ stays as it was, and IsAlive keeps the particles advancing until
// they die.
void ParticleSystem::Emit(int count) {
    EnsurePool();
    Random& r = engine().effectsRandom;  // cosmetic: never shifts the game's draws
    const bool place = !engine().viewless;
    for (int i = 0; i < count && alive_ < static_cast<int>(particles_.size()); ++i) EmitOne(r, place);
}

void ParticleSystem::EmitOne(Random& random, bool place) {
    if (alive_ >= static_cast<int>(particles_.size())) return;
    Particle& p = particles_[static_cast<size_t>(alive_++)];
    p.age = 0.0f;
    // The floor keeps age / lifetime from dividing by zero. The order of draws here and in both
    // switches must stay matched, or a viewless run would diverge from a drawn one.
    p.lifetime = std::max(1e-3f, Range(random, startLifetime));
    float speed = Range(random, startSpeed);
    p.size = std::max(0.0f, Range(random, startSize));
    p.color = glm::mix(startColorMin, startColorMax, random.Value01());
    glm::vec3 pos{0.0f}, dir{0.0f, 0.0f, 1.0f};
    if (!place) {
        // Nothing will draw it: only its life counts, and the same draws are made as for a placed one.
        switch (shape) {
            case ParticleShape::Point:
                RandomDirection(random, false);
                break;
            case ParticleShape::Sphere:
                RandomDirection(random, false);
                random.Value01();
                break;
            case ParticleShape::Box:
                random.RangeFloat(-0.5f, 0.5f);
                random.RangeFloat(-0.5f, 0.5f);
                random.RangeFloat(-0.5f, 0.5f);
                break;
            case ParticleShape::Cone:
                random.RangeFloat(0.0f, 2.0f * kPi);
                random.Value01();
                if (!(std::max(0.0f, radius) > 0.0f)) random.RangeFloat(0.0f, coneAngle);
                break;
        }
        // Position and velocity keep what the slot last held; the viewless path in Simulate does
        // not read them.
        return;
    }
    switch (shape) {
        case ParticleShape::Point:
            dir = RandomDirection(random, true);
            break;
        case ParticleShape::Sphere:
            dir = RandomDirection(random, true);
            // Volume grows with the cube of the distance, so the cube root fills the sphere
            // evenly: a draw of 0.125 lands at half the radius.
            pos = dir * std::max(0.0f, radius) * std::cbrt(random.Value01());
            break;
        case ParticleShape::Box:
            pos = {random.RangeFloat(-0.5f, 0.5f) * boxSize.x, random.RangeFloat(-0.5f, 0.5f) * boxSize.y,
                   random.RangeFloat(-0.5f, 0.5f) * boxSize.z};
            break;
        case ParticleShape::Cone: {
            float a = random.RangeFloat(0.0f, 2.0f * kPi);
            float rr = std::max(0.0f, radius);
            float d = rr * std::sqrt(random.Value01());
            // The tilt grows with the distance from the axis: radius 2 and a draw of 0.25 give d =
            // 1, so a coneAngle of 25 tilts by 12.5 degrees. With no radius all start at the tip,
            // and the tilt is drawn instead.
            float spreadDeg = rr > 0.0f ? coneAngle * (d / rr) : random.RangeFloat(0.0f, coneAngle);
            float spread = glm::radians(std::clamp(spreadDeg, 0.0f, 90.0f));
            pos = {d * std::cos(a), d * std::sin(a), 0.0f};
            dir = {std::sin(spread) * std::cos(a), std::sin(spread) * std::sin(a), std::cos(spread)};
            break;
        }
    }
    if (simulationSpace == SimulationSpace::World) {
        p.position = transform().TransformPoint(pos);
        p.velocity = transform().TransformDirection(dir) * speed;
    } else {
        p.position = pos;
        p.velocity = dir * speed;
    }
}

void ParticleSystem::EmitBursts(float from, float to, bool includeFrom, Random& random, bool place) {
    for (const ParticleBurst& b : bursts) {
        // The window leaves out its start and includes its end, so a burst on the border of two
        // steps fires once. Callers cap the end at the run's duration, so a later burst does not
        // fire.
        if (!((b.time > from || (includeFrom && b.time == from)) && b.time <= to)) continue;
        int lo = std::min(b.minCount, b.maxCount), hi = std::max(b.minCount, b.maxCount);
        int n = lo == hi ? lo : random.RangeInt(lo, hi + 1);
        for (int i = 0; i < n; ++i) EmitOne(random, place);
    }
}

void ParticleSystem::Simulate(float dt, Random& random) {
    if (!Finite(dt) || dt < 0.0f) dt = 0.0f;
    EnsurePool();

    // Age, die, fall and move. A scene nothing draws only ages them: when they die is all that counts.
    const bool place = !engine().viewless;
    if (place) {
        glm::vec3 g = kGravity * (Finite(gravityModifier) ? gravityModifier : 0.0f);
        // Turned into local space so that particles still fall down in the world when the object
        // is rotated.
        if (simulationSpace == SimulationSpace::Local && g != glm::vec3(0.0f))
            g = transform().InverseTransformDirection(g);
        for (int i = 0; i < alive_;) {
            Particle& p = particles_[static_cast<size_t>(i)];
            p.age += dt;
            if (p.age >= p.lifetime) {
                // i stays put so the particle moved in is aged this step too. Indices therefore do
                // not identify a particle from one step to the next.
                p = particles_[static_cast<size_t>(--alive_)];  // the last one takes its place
                continue;
            }
            p.velocity += g * dt;
            p.position += p.velocity * dt;
            ++i;
        }
    } else {
        for (int i = 0; i < alive_;) {
            Particle& p = particles_[static_cast<size_t>(i)];
            p.age += dt;
            if (p.age >= p.lifetime) {
                const Particle& last = particles_[static_cast<size_t>(--alive_)];
                p.age = last.age;
                p.lifetime = last.lifetime;
                continue;
            }
            ++i;
        }
    }

    // Emit.
    if (emitting_) {
        float step = dt;
        // Only what is left of the step after the delay emits: 0.01 s of delay in a 0.016 s step
        // leaves 0.006 s.
        if (delayLeft_ > 0.0f) {
            float used = std::min(delayLeft_, step);
            delayLeft_ -= used;
            step -= used;
        }
        if (delayLeft_ <= 0.0f) {
            const float dur = Finite(duration) ? std::max(duration, 1e-3f) : 1.0f;
            float from = runTime_, to = runTime_ + step;
            bool incl = freshRun_;
            float emittingSpan = step;
            if (loop) {
                // Each pass covers one run's share of the step. With a duration of 1, a step from
                // 0.5 to 1.25 fires bursts after 0.5 up to 1, then from 0 to 0.25, and runTime_
                // ends at 0.25. After the fourth wrap the remaining runs are skipped and only the
                // clock is folded back.
                for (int pass = 0;; ++pass) {
                    EmitBursts(from, std::min(to, dur), incl, random, place);
                    if (to < dur) break;
                    to -= dur;
                    from = 0.0f, incl = true;
                    if (pass + 1 >= kMaxPassesPerStep) {
                        to = std::fmod(to, dur);
                        break;
                    }
                }
                runTime_ = to;
            } else {
                EmitBursts(from, std::min(to, dur), incl, random, place);
                // Rate emission counts just the part of the step that falls inside the run.
                emittingSpan = std::max(0.0f, std::min(to, dur) - from);
                runTime_ = std::min(to, dur);
                if (to >= dur) emitting_ = false;
            }
            freshRun_ = false;
            if (Finite(emissionRate) && emissionRate > 0.0f) {
                // The fraction is carried to later steps: a rate of 10 with 0.016 s steps adds
                // 0.16 each time, so the seventh reaches 1.12, emits one and keeps 0.12.
                emitCarry_ += emissionRate * emittingSpan;
                int n = static_cast<int>(emitCarry_);
                emitCarry_ -= static_cast<float>(n);
                for (int i = 0; i < n; ++i) EmitOne(random, place);
            }
        }
    }
    // A run that does not loop ends once its last particle has died.
    if (playing_ && !emitting_ && alive_ == 0) playing_ = false;
}

glm::vec4 ParticleSystem::ParticleColor(int i) const {
    const Particle& p = GetParticle(i);
    return p.color * colorOverLifetime.Evaluate(p.lifetime > 0.0f ? p.age / p.lifetime : 1.0f);
}

float ParticleSystem::ParticleSize(int i) const {
    const Particle& p = GetParticle(i);
    float t = p.lifetime > 0.0f ? std::clamp(p.age / p.lifetime, 0.0f, 1.0f) : 1.0f;
    // With sizeOverLifetime (1, 0), a particle aged 1 s of 4 has three quarters of its start size.
    return p.size * (sizeOverLifetime.x + (sizeOverLifetime.y - sizeOverLifetime.x) * t);
}

glm::vec3 ParticleSystem::ParticleWorldPosition(int i) const {
    const Particle& p = GetParticle(i);
    return simulationSpace == SimulationSpace::World ? p.position : transform().TransformPoint(p.position);
}

void ParticleSystem::OnEnable() {
    EnsurePool();  // filled when it becomes active, not at its first play
    engine().System<ParticleSystemsSystem>().Register(this);
    if (playOnAwake) Play();
}

void ParticleSystem::OnDisable() {
    // Clearing as well means that an object enabled again starts without old particles.
    Stop(true);
    if (ParticleSystemsSystem* s = engine().FindSystem<ParticleSystemsSystem>()) s->Unregister(this);
}

}  // namespace zv

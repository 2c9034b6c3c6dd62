#pragma once
// A particle effect simulated on the CPU: a run of `duration` seconds (looping or not) that emits particles
// at a rate and in bursts from a shape, each with a lifetime, speed, size and colour drawn from ranges,
// pulled by gravity and coloured over its life. Particles live in a pool sized by maxParticles, filled
// once, so a running effect allocates nothing. Stop ends emission and lets the particles die out.
// ParticleSystemsSystem advances every active system after the scripts' Update, with the engine's Random.
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/particles/ColorGradient.h"
#include "engine/scene/Component.h"

namespace zv {

class Random;

/// Where particles start and which way they go.
enum class ParticleShape {
    Point,   ///< at the origin, in any direction
    Sphere,  ///< inside a sphere of `radius`, outwards
    Box,     ///< inside a box of `boxSize`, along +Z
    Cone,    ///< from a disc of `radius` on the XY plane, along +Z spread by up to `coneAngle`
};

/// Space the particles are simulated in.
enum class SimulationSpace {
    Local,  ///< they move with the object (positions are local to it)
    World,  ///< once emitted they stay in the world (positions are world positions)
};

/// How the renderer blends particles.
enum class ParticleBlend { Alpha, Additive };

/// A burst of particles at a time of each run.
struct ParticleBurst {
    float time = 0.0f;  ///< seconds into the run
    int minCount = 10;  ///< fewest particles
    int maxCount = 10;  ///< most particles (a count is drawn between the two, both included)
};

/// One particle.
struct Particle {
    glm::vec3 position{0.0f};  ///< in the simulation space
    glm::vec3 velocity{0.0f};  ///< units per second, in the simulation space
    float age = 0.0f;          ///< seconds since birth
    float lifetime = 1.0f;     ///< seconds it lives
    float size = 1.0f;         ///< start size, units
    glm::vec4 color{1.0f};     ///< start colour
};

/// A particle effect.
class ParticleSystem : public ComponentT<ParticleSystem> {
  public:
    /// Seconds of one run.
    float duration = 5.0f;
    /// Runs start over.
    bool loop = true;
    /// Plays whenever the object becomes active.
    bool playOnAwake = true;
    /// Seconds before the first run starts emitting.
    float startDelay = 0.0f;
    /// Seconds a particle lives (min, max).
    glm::vec2 startLifetime{5.0f, 5.0f};
    /// Units per second at birth (min, max).
    glm::vec2 startSpeed{5.0f, 5.0f};
    /// Size at birth, units (min, max).
    glm::vec2 startSize{1.0f, 1.0f};
    /// Colour at birth: a random blend between these two.
    glm::vec4 startColorMin{1.0f}, startColorMax{1.0f};
    /// Multiplies the world gravity (0, -9.81, 0).
    float gravityModifier = 0.0f;
    /// Particles per second while emitting.
    float emissionRate = 10.0f;
    /// Bursts of each run.
    std::vector<ParticleBurst> bursts;
    /// Most particles alive at once (the pool's size).
    int maxParticles = 1000;
    /// Emission shape.
    ParticleShape shape = ParticleShape::Cone;
    /// Sphere and cone radius, units.
    float radius = 1.0f;
    /// Box size, units.
    glm::vec3 boxSize{1.0f};
    /// Cone spread, degrees from +Z.
    float coneAngle = 25.0f;
    /// Simulation space.
    SimulationSpace simulationSpace = SimulationSpace::Local;
    /// Blending for the renderer.
    ParticleBlend blend = ParticleBlend::Alpha;
    /// Colour over each particle's life, multiplied into its start colour (no keys = white).
    ColorGradient colorOverLifetime;
    /// Size multiplier at birth and at death (linear between).
    glm::vec2 sizeOverLifetime{1.0f, 1.0f};
    /// Sprite id for the renderer ("" = a soft round dot).
    std::string spriteId;
    /// Advance on real time (effects on a paused screen).
    bool useUnscaledTime = false;

    /// Starts (or restarts after Stop) a run from its beginning; live particles stay.
    void Play();
    /// Ends emission; live particles finish their lives (with clear, they go at once).
    void Stop(bool clear = false);
    /// Removes every live particle.
    void Clear();
    /// Emits count particles now (within the pool).
    void Emit(int count);
    /// True from Play until Stop, or until a run that does not loop has ended and its particles died.
    bool IsPlaying() const { return playing_; }
    /// True while new particles are being emitted.
    bool IsEmitting() const;
    /// True while playing or while particles live.
    bool IsAlive() const { return playing_ || alive_ > 0; }
    /// Number of live particles.
    int ParticleCount() const { return alive_; }
    /// Live particle i (0 <= i < ParticleCount()).
    const Particle& GetParticle(int i) const { return particles_[static_cast<size_t>(i)]; }
    /// Colour of live particle i now (start colour × colour over life).
    glm::vec4 ParticleColor(int i) const;
    /// Size of live particle i now.
    float ParticleSize(int i) const;
    /// World position of live particle i.
    glm::vec3 ParticleWorldPosition(int i) const;
    /// Seconds into the current run.
    float RunTime() const { return runTime_; }
    /// Pool capacity (particles the pool holds without allocating).
    size_t PoolCapacity() const { return particles_.capacity(); }

    /// Advances by dt seconds with random draws from random (ParticleSystemsSystem calls it).
    void Simulate(float dt, Random& random);

    void OnEnable() override;
    void OnDisable() override;

  private:
    void EnsurePool() {
        if (maxParticles < 0 || maxParticles > (1 << 20) ||
            particles_.size() != static_cast<size_t>(maxParticles))
            ResizePool();
    }
    void ResizePool();
    void EmitOne(Random& random, bool place);
    void EmitBursts(float from, float to, bool includeFrom, Random& random, bool place);
    std::vector<Particle> particles_;
    int alive_ = 0;
    bool playing_ = false;
    bool emitting_ = false;
    bool freshRun_ = false;
    float delayLeft_ = 0.0f;
    float runTime_ = 0.0f;
    float emitCarry_ = 0.0f;
};

}  // namespace zv

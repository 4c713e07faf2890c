#pragma once
// The battle's short-lived sparks (fighters falling in combat) in one emitter,
// moved with game time and drawn in one pass of the Render phase. Effects find
// it through the container, where it binds itself while it lives; without one
// (a headless simulation) effects show nothing.
//
// Sparks are looks only: they draw from a generator of their own, so a seeded
// battle plays out the same with and without them.
#include <cstddef>

#include "platform/Component.h"
#include "platform/Event.h"
#include "platform/Particles.h"
#include "platform/Random.h"

class BattleParticles : public Platform::Component {
public:
    // Bounds the cost of a crowded moment; a burst beyond it is cut short.
    static constexpr std::size_t MAX_PARTICLES = 1500;

    BattleParticles();

    void Emit(const Platform::ParticleBurst& burst);
    std::size_t Count() const { return _emitter.Count(); }
    void Clear() { _emitter.Clear(); }
    const Platform::ParticleEmitter& Emitter() const { return _emitter; }

protected:
    void Awake() override;
    void OnEnable() override;
    void Update() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    Platform::ParticleEmitter _emitter;
    Platform::Random _random;
    Platform::Subscription _render;
};

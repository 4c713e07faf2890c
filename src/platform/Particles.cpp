/*
 * Simulates short-lived particles: Burst adds them, Update ages and moves them and drops the
 * expired, and Draw fades and shrinks what is left. Particles refer to sprites by index into a
 * shared name table, which must keep its order while they live.
 */
#include "platform/Particles.h"

#include <algorithm>
#include <cmath>

#include "platform/Random.h"

namespace Platform {

std::uint16_t ParticleEmitter::SpriteIndex(const std::string& sprite) {
    if (sprite.empty()) return NO_SPRITE;
    for (size_t i = 0; i < _sprites.size(); ++i)
        if (_sprites[i] == sprite) return static_cast<std::uint16_t>(i);
    // NO_SPRITE is reserved as an index, so once the table is full, new names fall back to
    // circles.
    if (_sprites.size() >= NO_SPRITE) return NO_SPRITE;
    _sprites.push_back(sprite);
    return static_cast<std::uint16_t>(_sprites.size() - 1);
}

void ParticleEmitter::Burst(const ParticleBurst& burst, Random& random) {
    if (burst.count <= 0 || burst.lifetime <= 0.0f) return;
    size_t count = static_cast<size_t>(burst.count);
    // Zero capacity means no limit; with capacity 100 and 95 alive, a burst of 20 adds 5.
    if (_capacity > 0)
        count = std::min(count, _capacity > _particles.size() ? _capacity - _particles.size() : 0);
    if (count == 0) return;
    const std::uint16_t sprite = SpriteIndex(burst.sprite);
    for (size_t i = 0; i < count; ++i) {
        const float angle = random.Range(0.0f, 6.2831853f);
        const float speed = random.Range(burst.minSpeed, std::max(burst.minSpeed, burst.maxSpeed));
        _particles.push_back({burst.position, speed * glm::vec2(std::cos(angle), std::sin(angle)), 0.0f,
                              burst.lifetime, burst.size, burst.drag, burst.color, sprite});
    }
}

void ParticleEmitter::Update(float deltaTime) {
    for (Particle& particle : _particles) {
        particle.age += deltaTime;
        particle.position += particle.velocity * deltaTime;
        // Drag 2 over 0.1 seconds keeps 0.8 of the speed; the clamp stops a long step from
        // reversing it.
        particle.velocity *= std::max(0.0f, 1.0f - particle.drag * deltaTime);
    }
    std::erase_if(_particles, [](const Particle& p) { return p.age >= p.lifetime; });
}

void ParticleEmitter::Draw(Renderer& renderer, DrawOrder order) const {
    for (const Particle& particle : _particles) {
        // Falls from 1 towards 0 over the lifetime, which Burst keeps positive; halfway, size 10
        // gives radius 7.5 and half the alpha.
        const float remaining = 1.0f - particle.age / particle.lifetime;
        glm::vec4 color = particle.color;
        color.a *= remaining;
        const float radius = particle.size * (0.5f + 0.5f * remaining);
        if (particle.sprite == NO_SPRITE)
            renderer.DrawCircle(particle.position, radius, color, order);
        else
            renderer.DrawSprite(_sprites[particle.sprite], particle.position, glm::vec2(2.0f * radius), color,
                                0.0f, order);
    }
}

}  // namespace Platform

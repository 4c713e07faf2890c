#include "platform/Particles.h"

#include <algorithm>
#include <cmath>

#include "platform/Random.h"

namespace Platform {

void ParticleEmitter::Burst(const ParticleBurst& burst, Random& random) {
    if (burst.count <= 0 || burst.lifetime <= 0.0f) return;
    for (int i = 0; i < burst.count; ++i) {
        const float angle = random.Range(0.0f, 6.2831853f);
        const float speed = random.Range(burst.minSpeed, std::max(burst.minSpeed, burst.maxSpeed));
        _particles.push_back({burst.position, speed * glm::vec2(std::cos(angle), std::sin(angle)), 0.0f,
                              burst.lifetime, burst.size, burst.drag, burst.color, burst.sprite});
    }
}

void ParticleEmitter::Update(float deltaTime) {
    for (Particle& particle : _particles) {
        particle.age += deltaTime;
        particle.position += particle.velocity * deltaTime;
        particle.velocity *= std::max(0.0f, 1.0f - particle.drag * deltaTime);
    }
    std::erase_if(_particles, [](const Particle& p) { return p.age >= p.lifetime; });
}

void ParticleEmitter::Draw(Renderer& renderer, DrawOrder order) const {
    for (const Particle& particle : _particles) {
        const float remaining = 1.0f - particle.age / particle.lifetime;
        glm::vec4 color = particle.color;
        color.a *= remaining;
        const float radius = particle.size * (0.5f + 0.5f * remaining);
        if (particle.sprite.empty())
            renderer.DrawCircle(particle.position, radius, color, order);
        else
            renderer.DrawSprite(particle.sprite, particle.position, glm::vec2(2.0f * radius), color, 0.0f, order);
    }
}

}  // namespace Platform

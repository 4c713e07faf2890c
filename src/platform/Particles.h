#pragma once
// A tiny particle emitter for capture bursts and hits: Burst() throws N particles
// out from a point with random direction and speed; they move, slow down, fade
// and shrink over their lifetime. Randomness comes from the generator the caller
// passes, so a seeded run looks the same every time.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "platform/Renderer.h"

namespace Platform {

class Random;

struct ParticleBurst {
    glm::vec2 position{0.0f};
    int count = 12;
    float minSpeed = 1.0f;  // units (or pixels in screen space) per second
    float maxSpeed = 3.0f;
    float lifetime = 0.6f;  // seconds
    float size = 0.15f;     // start radius
    float drag = 2.0f;      // fraction of speed lost per second
    glm::vec4 color{1.0f};
    std::string sprite;     // empty draws circles
};

class ParticleEmitter {
public:
    void Burst(const ParticleBurst& burst, Random& random);
    void Update(float deltaTime);
    void Draw(Renderer& renderer, DrawOrder order = {}) const;
    void Clear() { _particles.clear(); }
    size_t Count() const { return _particles.size(); }
    // Most particles alive at once (0: no limit). A burst that would pass it is cut
    // short, so a crowded moment costs a bounded amount to move and draw.
    void SetCapacity(size_t capacity) { _capacity = capacity; }
    size_t Capacity() const { return _capacity; }

private:
    static constexpr std::uint16_t NO_SPRITE = UINT16_MAX;

    struct Particle {
        glm::vec2 position;
        glm::vec2 velocity;
        float age;
        float lifetime;
        float size;
        float drag;
        glm::vec4 color;
        std::uint16_t sprite;  // index into _sprites, or NO_SPRITE for a circle
    };
    // The sprite's index among the names met so far; bursts share a few names, so
    // particles carry a small index instead of a copy of the text.
    std::uint16_t SpriteIndex(const std::string& sprite);

    std::vector<Particle> _particles;
    std::vector<std::string> _sprites;
    size_t _capacity = 0;
};

}  // namespace Platform

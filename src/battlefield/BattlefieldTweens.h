#pragma once
// The few animations the battlefield's buildings and towers play, in one place so
// that gameplay code states what it animates and not how the tween engine does it.
#include <functional>

#include <glm/glm.hpp>

namespace Platform {
class Engine;
class Transform;
}  // namespace Platform
class BattlefieldSprite;

class BattlefieldTweens {
public:
    // Stops every tween tagged `tag`; with `complete` they jump to their end first.
    static void Kill(Platform::Engine& engine, const void* tag, bool complete = false);
    // Stops every tween animating `transform`, completing them first.
    static void CompleteTweensOf(Platform::Engine& engine, Platform::Transform& transform);
    static void Color(Platform::Engine& engine, BattlefieldSprite& sprite, glm::vec4 color, float seconds,
                      const void* tag);
    static void Alpha(Platform::Engine& engine, BattlefieldSprite& sprite, float alpha, float seconds,
                      const void* tag);
    static void LocalScale(Platform::Engine& engine, Platform::Transform& transform, glm::vec3 scale, float seconds,
                           const void* tag);
    // Scales to `peak` over `half`, runs `middle`, scales back to `rest` over `half`.
    static void Pulse(Platform::Engine& engine, Platform::Transform& transform, glm::vec3 peak, glm::vec3 rest,
                      float half, std::function<void()> middle, const void* tag);
    // A fading shake of the position that ends where it started.
    static void ShakePosition(Platform::Engine& engine, Platform::Transform& transform, float seconds, float strength,
                              int vibrato, float randomness, const void* tag);
};

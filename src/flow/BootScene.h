#pragma once
// The scene the app starts in: a loading screen (bar, title, version) above
// everything, and the loader that brings in "MainScene" next to it.
namespace Platform {
class SceneManager;
class Scene;
}

namespace BootScene {
inline constexpr const char* NAME = "BootScene";

void Build(Platform::Scene& scene);
void Register(Platform::SceneManager& scenes);
}  // namespace BootScene

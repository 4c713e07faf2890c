#pragma once
// The main game scene: one instance of each service component, each bound in
// the engine's container so that every component (also ones made later, such
// as pooled fighters and level objects) gets them injected.
#include <string>

namespace Platform {
class Scene;
class SceneManager;
}

class MainScene {
public:
    static constexpr const char* NAME = "MainScene";

    MainScene() = delete;

    // The scene builder; the bindings are removed again when the scene is unloaded.
    static void Build(Platform::Scene& scene);
    static void Register(Platform::SceneManager& scenes);
};

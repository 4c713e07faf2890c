#pragma once
// The world pass of the game: every frame, in the engine's Render phase, it draws
// the live level's sprites, labels and rays through the renderer's camera, bottom
// layer first. Fighters are left to FighterView, which draws them from the movement pass.
// Install puts the pass, the fighter view, the tutorial hand and the camera (with
// its framing controller, which follows levels and battles) into the main scene.
#include <glm/glm.hpp>

#include "platform/Component.h"
#include "platform/Event.h"

class LevelController;
class LevelInfo;

namespace Platform {
class Camera;
class Engine;
class GameObject;
class Renderer;
class Scene;
}  // namespace Platform

class GameScene : public Platform::Component {
public:
    // Population numbers, in units of the building's scale.
    static constexpr float LABEL_HEIGHT = 0.6f;
    static constexpr float SHOT_WIDTH = 0.04f;
    // How far the backdrop leans from the level's environment colour to black.
    static constexpr float BACKDROP_DARKENING = 0.4f;

    GameScene() { SetTicks(false, false); }

    // Adds the world pass and its companions to `scene` and points the renderer
    // at their camera; returns the camera.
    static Platform::Camera& Install(Platform::Scene& scene);

    void Inject(Platform::Container& container) override;
    void SetLevelController(LevelController* levels) { _levels = levels; }
    void SetCamera(Platform::Camera* camera) { _camera = camera; }

    // Records the live level into `renderer` (the Render hook calls it).
    void Draw(Platform::Renderer& renderer) const;

protected:
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    void DrawObject(const Platform::GameObject& object, Platform::Renderer& renderer) const;

    LevelController* _levels = nullptr;
    Platform::Camera* _camera = nullptr;
    Platform::Subscription _render;
};

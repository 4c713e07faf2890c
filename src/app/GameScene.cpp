#include "app/GameScene.h"

#include <algorithm>
#include <vector>

#include "battlefield/BattleParticles.h"
#include "battlefield/BuildingVisualState.h"
#include "battlefield/DrawLayers.h"
#include "battlefield/Fighter.h"
#include "battlefield/FighterView.h"
#include "control/Camera2DScaler.h"
#include "control/CameraController_v2.h"
#include "control/CameraSettings.h"
#include "flow/LevelController.h"
#include "flow/LevelInfo.h"
#include "flow/SimpleTutorial.h"
#include "platform/Camera.h"
#include "platform/Container.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Renderer.h"
#include "platform/Scene.h"
#include "platform/Transform.h"

namespace {
// What the camera shows before a level is live; a level's own settings replace it.
const CameraSettings DEFAULT_FRAMING{{0.0f, 0.0f, -10.0f}, 9.5f, true, 8.0f, 16.0f};
constexpr glm::vec4 LABEL_COLOR{1.0f, 1.0f, 1.0f, 1.0f};
constexpr glm::vec4 LABEL_SHADOW{0.05f, 0.06f, 0.1f, 0.9f};
constexpr glm::vec4 SHOT_COLOR{1.0f, 0.95f, 0.75f, 1.0f};
constexpr float SHADOW_OFFSET = 0.06f;  // units of label height
// Smaller (the level behind the menu of a short or landscape window), a number and
// its outline run together into a smudge; the building's colour still tells its side.
constexpr float MIN_LABEL_PIXELS = 9.0f;
}  // namespace

Platform::Camera& GameScene::Install(Platform::Scene& scene) {
    Platform::Engine& engine = scene.GetEngine();
    Platform::BuildScope build(engine);
    Platform::GameObject& cameraObject = scene.CreateGameObject("MainCamera");
    cameraObject.GetTransform().SetLocalPosition({0.0f, 0.0f, -10.0f});
    Platform::Camera& camera = cameraObject.AddComponent<Platform::Camera>();
    // The framing components find the camera through the renderer, so it is set first.
    Platform::Renderer& renderer = engine.Service<Platform::RendererService>().Get();
    renderer.SetCamera(&camera);
    // The ground is all that lies below the tower ranges; it is drawn again only
    // when the view or a level changes.
    renderer.SetStaticLayersBelow(DrawLayers::TOWER_RANGE);
    Camera2DScaler& scaler = cameraObject.AddComponent<Camera2DScaler>();
    cameraObject.AddComponent<CameraController_v2>(DEFAULT_FRAMING).SetScaler(&scaler);
    GameScene& pass = scene.CreateGameObject("GameScene").AddComponent<GameScene>();
    pass.SetCamera(&camera);
    scene.CreateGameObject("FighterView").AddComponent<FighterView>();
    scene.CreateGameObject("BattleParticles").AddComponent<BattleParticles>();
    // The hand helps only on the very first level.
    scene.CreateGameObject("SimpleTutorial").AddComponent<SimpleTutorial>().SetShowUpToLevel(1);
    return camera;
}

void GameScene::Inject(Platform::Container& container) {
    if (!_levels) _levels = container.Resolve<LevelController>();
}

void GameScene::OnEnable() {
    Platform::Engine& engine = GetEngine();
    _render.Reset(engine.Phase(Platform::FramePhase::Render),
                  [this, &engine] { Draw(engine.Service<Platform::RendererService>().Get()); });
}

void GameScene::OnDisable() {
    _render.Release();
}

void GameScene::OnDestroy() {
    // The renderer outlives the scene; it must not keep a camera that is gone.
    if (auto* service = GetEngine().FindService<Platform::RendererService>())
        if (service->Get().GetCamera() == _camera) service->Get().SetCamera(nullptr);
}

void GameScene::Draw(Platform::Renderer& renderer) const {
    if (!_levels) return;
    LevelInfo* level = _levels->CurrentLevel();
    if (!level) return;
    // The backdrop between the ground's tiles is a darker shade of the level's
    // colour: the whole view takes the tint at the price of the clear it pays anyway.
    glm::vec4 backdrop = glm::mix(level->Enviroment().CurrentColor(), glm::vec4(0.0f), BACKDROP_DARKENING);
    backdrop.a = 1.0f;
    renderer.SetClearColor(backdrop);
    DrawObject(level->GetGameObject(), renderer);
}

void GameScene::DrawObject(const Platform::GameObject& object, Platform::Renderer& renderer) const {
    if (!object.ActiveInHierarchy() || object.IsDestroying()) return;
    if (object.GetComponent<Fighter>()) return;
    const Platform::Transform& transform = object.GetTransform();
    for (const auto& component : object.Components()) {
        if (!component->Enabled()) continue;
        if (const auto* sprite = dynamic_cast<const BattlefieldSprite*>(component.get())) {
            if (sprite->Sprite().empty() || sprite->Alpha() <= 0.0f) continue;
            const glm::vec3 scale = transform.LossyScale();
            renderer.DrawSprite(sprite->Sprite(), glm::vec2(transform.Position()), sprite->Size() * glm::vec2(scale),
                                sprite->Color(), transform.EulerZ(),
                                Platform::DrawOrder{sprite->SortingOrder(), 0, Platform::DrawSpace::World});
        } else if (const auto* label = dynamic_cast<const BattlefieldLabel*>(component.get())) {
            if (label->Text().empty()) continue;
            const float height = LABEL_HEIGHT * std::abs(transform.LossyScale().y);
            if (const Platform::Camera* camera = renderer.GetCamera();
                camera && height * camera->PixelsPerUnit() < MIN_LABEL_PIXELS)
                continue;
            const glm::vec2 at(transform.Position());
            // A dark outline keeps white numbers legible on pale (neutral) bodies too.
            const float offset = SHADOW_OFFSET * height;
            for (const glm::vec2 direction : {glm::vec2(1, 1), glm::vec2(-1, 1), glm::vec2(1, -1), glm::vec2(-1, -1)})
                renderer.DrawText(label->Text(), at + direction * offset, height, LABEL_SHADOW,
                                  Platform::TextAlign::Center, true,
                                  Platform::DrawOrder{DrawLayers::LABEL, 0, Platform::DrawSpace::World});
            renderer.DrawText(label->Text(), at, height, LABEL_COLOR, Platform::TextAlign::Center, true,
                              Platform::DrawOrder{DrawLayers::LABEL, 1, Platform::DrawSpace::World});
        } else if (const auto* line = dynamic_cast<const BattlefieldLine*>(component.get())) {
            if (line->PositionCount() < 2) continue;
            std::vector<glm::vec2> points;
            points.reserve(static_cast<size_t>(line->PositionCount()));
            for (int i = 0; i < line->PositionCount(); ++i) points.emplace_back(line->GetPosition(i));
            renderer.DrawPolyline(points, SHOT_WIDTH * line->WidthMultiplier(), SHOT_COLOR, false,
                                  Platform::DrawOrder{DrawLayers::SHOT, 0, Platform::DrawSpace::World});
        }
    }
    for (const Platform::Transform* child : transform.Children()) DrawObject(child->GetGameObject(), renderer);
}

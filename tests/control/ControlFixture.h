#pragma once
// A headless battle scene for the player's controls: buildings with touch
// colliders, a 540x960 camera with 96 pixels per world unit centred on the
// origin, the input and arrows on one object, and synthetic fingers.
#include <string>

#include <gtest/gtest.h>
#include <glm/glm.hpp>

#include "../battlefield/StageFixture.h"
#include "battlefield/Fighter.h"
#include "control/InputManager.h"
#include "control/TargetArrow.h"
#include "flow/LevelBuilder.h"
#include "platform/Camera.h"
#include "platform/ObjectPool.h"
#include "platform/Physics2D.h"
#include "platform/Renderer.h"
#include "platform/Touch.h"

namespace ControlTest {

inline constexpr std::int64_t FINGER = 1;

class ControlFixture : public StageTest::StageFixture {
protected:
    void SetUp() override {
        battle.started = true;
        {
            Platform::BuildScope scope(engine);
            Platform::GameObject& cameraObject = engine.CreateGameObject("MainCamera");
            cameraObject.GetTransform().SetPosition({0.0f, 0.0f, -10.0f});
            camera = &cameraObject.AddComponent<Platform::Camera>();
            camera->SetViewportSize({540.0f, 960.0f});
            camera->SetOrthographicSize(5.0f);
            engine.Service<Platform::RendererService>().Get().SetCamera(camera);
        }
        auto& pool = engine.Service<Platform::ObjectPool>();
        if (!pool.IsRegistered(Fighter::DEFAULT_POOL_KEY))
            Fighter::RegisterPool(pool, Fighter::DEFAULT_POOL_KEY, FighterSettings{});
    }

    // The input object: arrows first, as the scene template has them.
    void AddInput() {
        Platform::BuildScope scope(engine);
        Platform::GameObject& object = engine.CreateGameObject("Input");
        arrows = &object.AddComponent<TargetArrow>();
        arrows->SetGameStoppedSource(&gameStopped);
        input = &object.AddComponent<InputManager>();
    }

    Building& AddTouchBuilding(const std::string& name, glm::vec2 position, PlayerType owner) {
        StageTest::BuildingParts& parts = AddBuilding(name, position, owner);
        Platform::GameObject& object = parts.building->GetGameObject();
        object.SetLayer(LevelBuilder::BUILDING_LAYER);
        object.AddComponent<Platform::CircleCollider2D>(LevelBuilder::BUILDING_HIT_RADIUS);
        return *parts.building;
    }

    // Four own buildings, an enemy and a neutral one, paths between all, one frame run.
    void BuildScene() {
        own = &AddTouchBuilding("Own", {0.0f, -3.0f}, PlayerType::First);
        ownLeft = &AddTouchBuilding("OwnLeft", {-2.0f, -3.0f}, PlayerType::First);
        ownRight = &AddTouchBuilding("OwnRight", {2.0f, -3.0f}, PlayerType::First);
        enemy = &AddTouchBuilding("Enemy", {0.0f, 3.0f}, PlayerType::Second);
        neutral = &AddTouchBuilding("Neutral", {3.0f, 1.0f}, PlayerType::Neutral);
        GeneratePaths();
        AddInput();
        engine.Tick(0.0f);
    }

    static glm::vec2 Screen(glm::vec2 world) { return {270.0f + 96.0f * world.x, 480.0f - 96.0f * world.y}; }
    static glm::vec2 Screen(const Building& building) {
        return Screen(glm::vec2(building.GetTransform().Position()));
    }

    Platform::Touch& Fingers() { return engine.Service<Platform::Touch>(); }
    void Down(glm::vec2 world) {
        Fingers().InjectDown(FINGER, Screen(world));
        engine.Tick(StageTest::FRAME);
    }
    void Move(glm::vec2 world, int frames = 1) {
        Fingers().InjectMove(FINGER, Screen(world));
        engine.Run(frames, StageTest::FRAME);
    }
    void Up(glm::vec2 world) {
        Fingers().InjectUp(FINGER, Screen(world));
        engine.Tick(StageTest::FRAME);
    }
    static glm::vec2 At(const Building& building) { return glm::vec2(building.GetTransform().Position()); }
    // Frames that make a rest of `seconds` on one spot (the first frame there starts the timer).
    static int RestFrames(float seconds) { return static_cast<int>(seconds / StageTest::FRAME + 0.5f) + 1; }

    Platform::Camera* camera = nullptr;
    Platform::Event<StopType> gameStopped;
    TargetArrow* arrows = nullptr;
    InputManager* input = nullptr;
    Building* own = nullptr;
    Building* ownLeft = nullptr;
    Building* ownRight = nullptr;
    Building* enemy = nullptr;
    Building* neutral = nullptr;
};

}  // namespace ControlTest

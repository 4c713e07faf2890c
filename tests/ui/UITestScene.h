#pragma once
// A headless engine with one UI canvas, for the UI tests: fingers are injected
// through the touch service, sounds land in the null audio's history, frames
// advance a fixed step.
#include <string>

#include <glm/vec2.hpp>

#include "platform/Audio.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Renderer.h"
#include "platform/Touch.h"
#include "ui/toolkit/UICanvas.h"
#include "ui/toolkit/UIInputSystem.h"

struct UITestScene {
    static constexpr float STEP = 1.0f / 60.0f;

    Platform::Engine engine;
    Platform::GameObject& canvasObject;
    UICanvas& canvas;

    UITestScene()
        : canvasObject(engine.CreateGameObject("Canvas")), canvas(canvasObject.AddComponent<UICanvas>()) {
        engine.Service<UIInputSystem>();
    }

    Platform::Touch& Touch() { return engine.Service<Platform::Touch>(); }
    Platform::NullAudio& Audio() {
        return dynamic_cast<Platform::NullAudio&>(engine.Service<Platform::AudioService>().Get());
    }
    Platform::Renderer& Renderer() { return engine.Service<Platform::RendererService>().Get(); }

    void Frames(int count) { engine.Run(count, STEP); }
    void Seconds(float seconds) { Frames(static_cast<int>(seconds / STEP + 0.5f)); }
    // One frame inside a renderer frame, so the draw list holds what the UI drew.
    void RenderFrame() {
        Renderer().BeginFrame();
        engine.Tick(STEP);
        Renderer().EndFrame();
    }
    void Tap(glm::vec2 position, std::int64_t source = 7) {
        Touch().InjectDown(source, position);
        Frames(1);
        Touch().InjectUp(source, position);
        Frames(2);
    }
    Platform::GameObject& Child(const std::string& name, glm::vec2 position, Platform::GameObject* parent = nullptr) {
        Platform::GameObject& object = (parent ? *parent : canvasObject).CreateChild(name);
        object.GetTransform().SetLocalPosition({position, 0.0f});
        return object;
    }
};

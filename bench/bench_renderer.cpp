// Cost of drawing a busy battle frame: recording the draw list (every frame, in
// every mode) and rasterising it in software (screenshots and headless checks).
#include <benchmark/benchmark.h>

#include <string>

#include "battlefield/BuildingVisualState.h"
#include "battlefield/DrawLayers.h"
#include "flow/LevelScenery.h"
#include "platform/Camera.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/HeadlessRenderer.h"
#include "platform/Random.h"
#include "platform/Transform.h"

namespace {

using namespace Platform;

// Seeded anew on each call, so every call with the same fighter count records the same frame.
void DrawBattle(Renderer& renderer, int fighters) {
    Random random(3);
    renderer.BeginFrame();
    for (int b = 0; b < 24; ++b) {
        const glm::vec2 at{random.Range(-2.5f, 2.5f), random.Range(-4.5f, 4.5f)};
        const glm::vec4 side = ColorFromRgb(b % 2 ? 0x2F6FE0 : 0xE03A2F);
        // The last argument orders the draws by layer: backs in 0, spawners in 1, numbers in 2 and
        // fighters in 3.
        renderer.DrawSprite("building_back", at, {1.2f, 1.2f}, side, 0, {0, 0});
        renderer.DrawSprite("spawner_2", at, {1.0f, 1.0f}, side, 0, {1, 0});
        renderer.DrawText(std::to_string(b * 7), at + glm::vec2(0, -0.8f), 0.35f, glm::vec4(1), TextAlign::Center,
                          true, {2, 0});
    }
    for (int f = 0; f < fighters; ++f)
        renderer.DrawSprite("fighter", {random.Range(-2.8f, 2.8f), random.Range(-5.0f, 5.0f)}, {0.18f, 0.18f},
                            ColorFromRgb(f % 2 ? 0x2F6FE0 : 0xE03A2F), 0, {3, 0});
    renderer.EndFrame();
}

// The renderer keeps a pointer to a camera that the engine owns. Members are destroyed in reverse
// order, so declaring the engine first keeps the camera alive for as long as the renderer.
struct Scene {
    Scene() : renderer({540, 960}) {
        GameObject& object = engine.CreateGameObject("Main Camera");
        object.GetTransform().SetPosition({0, 0, -10});
        camera = &object.AddComponent<Camera>();
        renderer.SetCamera(camera);
    }
    Engine engine;
    Camera* camera = nullptr;
    HeadlessRenderer renderer;
};

void BM_RecordBattleFrame(benchmark::State& state) {
    Scene scene;
    for (auto _ : state) {
        DrawBattle(scene.renderer, static_cast<int>(state.range(0)));
        benchmark::DoNotOptimize(scene.renderer.DrawList().data());
    }
    // The 72 are the buildings' draws, 24 times two sprites and a text, so Arg 500 counts 572
    // items a frame.
    state.SetItemsProcessed(state.iterations() * (state.range(0) + 72));
}
BENCHMARK(BM_RecordBattleFrame)->Arg(500)->Arg(5000);

// The frame is recorded once, before the loop, so only Capture is timed.
void BM_SoftwareRasteriseBattleFrame(benchmark::State& state) {
    Scene scene;
    DrawBattle(scene.renderer, static_cast<int>(state.range(0)));
    std::string error;
    for (auto _ : state) benchmark::DoNotOptimize(scene.renderer.Capture(error));
}
BENCHMARK(BM_SoftwareRasteriseBattleFrame)->Arg(500)->Unit(benchmark::kMillisecond);

// A stage's ground (the tiles LevelScenery lays over a 10 x 16 field, framed as
// a battle is) rasterised in software: none (Arg 0), drawn every frame (Arg 1),
// and kept as a static picture that only needs copying (Arg 2).
void BM_SoftwareRasteriseGround(benchmark::State& state) {
    Scene scene;
    // Half the height is 9.5 units, so at 540 x 960 half the width is 9.5 * 540 / 960 = 5.34,
    // which takes in the field's 5.
    scene.camera->SetOrthographicSize(9.5f);
    if (state.range(0) == 2) scene.renderer.SetStaticLayersBelow(DrawLayers::TOWER_RANGE);
    GameObject& stage = scene.engine.CreateGameObject("Stage");
    GameObject& ground = LevelScenery::Build(stage, {10.0f, 16.0f}, "level_19", 0, nullptr);
    scene.renderer.BeginFrame();
    // The engine is never ticked here, so the tiles are recorded by hand from their own transforms
    // and sizes. Arg 0 builds the same stage but records nothing, which leaves the cost of
    // capturing an empty frame as the base to subtract from the other two.
    for (const BattlefieldSprite* tile : ground.GetComponentsInChildren<BattlefieldSprite>())
        if (state.range(0) != 0)
            scene.renderer.DrawSprite(tile->Sprite(), glm::vec2(tile->GetTransform().Position()),
                                      tile->Size(), ColorFromRgb(0x2A3447), 0, {DrawLayers::GROUND, 0});
    scene.renderer.EndFrame();
    std::string error;
    for (auto _ : state) benchmark::DoNotOptimize(scene.renderer.Capture(error));
}
BENCHMARK(BM_SoftwareRasteriseGround)
    ->ArgName("ground")
    ->Arg(0)
    ->Arg(1)
    ->Arg(2)
    ->Unit(benchmark::kMillisecond);

}  // namespace

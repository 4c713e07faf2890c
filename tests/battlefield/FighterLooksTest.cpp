// How fighters look: drawn facing the way they walk, and leaving sparks in their
// side's colour when they fall in combat (never when they arrive).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "battlefield/BattleParticles.h"
#include "battlefield/BuildingVisualState.h"
#include "battlefield/DrawLayers.h"
#include "battlefield/DrawnFighters.h"
#include "battlefield/FighterDeathEffect.h"
#include "battlefield/FighterFixture.h"
#include "battlefield/FighterSkinSetter.h"
#include "battlefield/FighterView.h"
#include "platform/Camera.h"
#include "platform/HeadlessRenderer.h"
#include "platform/Random.h"

using namespace FighterTesting;

namespace {

float TurnBetween(float a, float b) {
    const float d = std::fmod(std::abs(a - b), 360.0f);
    return d > 180.0f ? 360.0f - d : d;
}

struct HeadingCase {
    const char* name;
    glm::vec3 direction;
    float heading;  // degrees about z, 0 = +x
};

class FighterViewTest : public FighterFixture {
protected:
    void SetUp() override {
        FighterFixture::SetUp();
        _view = &_engine.CreateGameObject("View").AddComponent<FighterView>();
        _renderer.SetCamera(&_engine.CreateGameObject("Camera").AddComponent<Platform::Camera>());
    }
    std::vector<Platform::SpriteInstance> Fighters() {
        _renderer.BeginFrame();
        _view->Draw(_renderer);
        _renderer.EndFrame();
        return DrawnFighters(_renderer);
    }

    FighterView* _view = nullptr;
    Platform::HeadlessRenderer _renderer{{100, 100}};
};

class FighterFacingTest : public FighterViewTest, public ::testing::WithParamInterface<HeadingCase> {};

TEST_P(FighterFacingTest, DrawnTurnedTowardsTheWayItWalks) {
    const HeadingCase& c = GetParam();
    Building& target = AddBuilding("Target", PlayerType::Second, c.direction * 40.0f);
    StartFrame();
    // Spawned facing +x, as if sent that way; its waypoint lies the other way round.
    const glm::vec3 far = c.direction * 40.0f;
    SpawnFighter(PlayerType::First, target, {PathNode{far, far, {}}}, glm::vec3(0.0f));
    auto drawn = Fighters();
    ASSERT_EQ(drawn.size(), 1u);
    // The art points up (+y): a fighter heading +x is drawn a quarter turn clockwise.
    EXPECT_NEAR(drawn[0].rotation, -90.0f, 1e-3f);
    _engine.Run(32, FRAME);  // half a second: the turn is done
    drawn = Fighters();
    ASSERT_EQ(drawn.size(), 1u);
    EXPECT_LT(TurnBetween(drawn[0].rotation, c.heading - FighterView::ART_HEADING_DEGREES), 1.0f)
        << "drawn at " << drawn[0].rotation;
}

INSTANTIATE_TEST_SUITE_P(Headings, FighterFacingTest,
                         ::testing::Values(HeadingCase{"East", {1, 0, 0}, 0.0f},
                                           HeadingCase{"North", {0, 1, 0}, 90.0f},
                                           HeadingCase{"SouthWest", {-0.6f, -0.8f, 0}, -126.87f},
                                           HeadingCase{"South", {0, -1, 0}, -90.0f}),
                         [](const auto& info) { return std::string(info.param.name); });

// Every tracked fighter drawn exactly once per frame with its own sprite's look,
// in creation order: through deaths, the squeezing out of the holes they leave
// and pooled objects coming back to life (each slot's cached sprite must follow
// its fighter, never stay with the slot number).
TEST_F(FighterViewTest, DrawsEveryLiveFighterOnceWithItsOwnLookInCreationOrder) {
    Building& target = AddBuilding("Target", PlayerType::Second, {0, 500, 0});
    StartFrame();
    constexpr int CROWD = 600;  // enough holes for the movement pass to squeeze them out
    std::vector<Fighter*> live;
    int painted = 0;
    auto spawn = [&](int i) {
        const glm::vec3 at(static_cast<float>(i % 40) * 2.0f, static_cast<float>(i / 40) * 2.0f, 0.0f);
        const glm::vec3 far = at + glm::vec3(0.0f, 1000.0f, 0.0f);
        Fighter& fighter = SpawnFighter(PlayerType::Second, target, {PathNode{far, far, {}}}, at);
        fighter.GetGameObject().GetComponent<FighterSkinSetter>()->Renderer()->SetColor(
            {static_cast<float>(++painted) / 1024.0f, 0.5f, 0.25f, 1.0f});
        live.push_back(&fighter);
    };
    for (int i = 0; i < CROWD; ++i) spawn(i);
    _engine.Run(3, FRAME);
    std::vector<Fighter*> survivors;
    for (std::size_t i = 0; i < live.size(); ++i) {
        if (i % 3 == 0)
            survivors.push_back(live[i]);
        else
            live[i]->Die(true, true);
    }
    live = survivors;
    _engine.Run(2, FRAME);                          // the holes are squeezed out
    for (int i = 0; i < 30; ++i) spawn(CROWD + i);  // the fallen objects come back
    _engine.Run(2, FRAME);

    const auto drawn = Fighters();
    ASSERT_EQ(drawn.size(), live.size());
    for (std::size_t i = 0; i < live.size(); ++i) {
        const Fighter& fighter = *live[i];
        const BattlefieldSprite& sprite =
            *fighter.GetGameObject().GetComponent<FighterSkinSetter>()->Renderer();
        SCOPED_TRACE(i);
        EXPECT_EQ(drawn[i].position, glm::vec2(fighter.Position()));
        EXPECT_EQ(drawn[i].color, sprite.Color());
        EXPECT_EQ(drawn[i].size, sprite.Size() * glm::vec2(fighter.GetTransform().LossyScale()));
        EXPECT_EQ(drawn[i].rotation, fighter.FacingDegrees() - FighterView::ART_HEADING_DEGREES);
    }
}

// A view told of no pass takes the one its fighters join; the first of them
// falling before anything was drawn must not leave the others undrawn.
TEST_F(FighterViewTest, FindsThePassThoughTheFirstFighterFellBeforeTheFirstDrawing) {
    Building& target = AddBuilding("Target", PlayerType::Second, {0, 500, 0});
    StartFrame();
    std::vector<Fighter*> crowd;
    for (int i = 0; i < 3; ++i) {
        const glm::vec3 at(static_cast<float>(i) * 2.0f, 0.0f, 0.0f),
            far = at + glm::vec3(0.0f, 1000.0f, 0.0f);
        crowd.push_back(&SpawnFighter(PlayerType::Second, target, {PathNode{far, far, {}}}, at));
    }
    crowd.front()->Die(true, true);
    EXPECT_EQ(Fighters().size(), 2u);
}

constexpr glm::vec4 BOT_COLOR{0.8f, 0.2f, 0.1f, 1.0f};

class DeathEffectTest : public FighterFixture {
protected:
    void SetUp() override {
        FighterFixture::SetUp();
        _settings.deathEffectKey = FighterDeathEffect::POOL_KEY;
        FighterDeathEffect::RegisterPool(Pool(), FighterDeathEffect::POOL_KEY, _effect);
        _home = &AddBuilding("Home", PlayerType::Second, {-20, 0, 0});
        _enemy = &AddBuilding("Enemy", PlayerType::Third, {20, 0, 0});
        StartFrame();
    }
    Platform::ObjectPool& Pool() { return _engine.Service<Platform::ObjectPool>(); }
    BattleParticles& AddParticles() {
        return _engine.CreateGameObject("Particles").AddComponent<BattleParticles>();
    }

    // A fighter of `owner` painted in `color`, standing at `x` and walking the other way.
    Fighter& Painted(PlayerType owner, float x, glm::vec4 color) {
        Building& target = x < 0 ? *_enemy : *_home;
        Fighter& fighter = SpawnFighter(owner, target, Corridor({x, 0, 0}, {-x * 100, 0, 0}), {x, 0, 0});
        Platform::GameObject& object = fighter.GetGameObject();
        if (!object.GetComponent<FighterSkinSetter>()) {
            auto& sprite = object.AddComponent<BattlefieldSprite>();
            object.AddComponent<FighterSkinSetter>(&sprite);
        }
        object.GetComponent<FighterSkinSetter>()->Renderer()->SetColor(color);
        return fighter;
    }
    // Two fighters of different sides about to touch head-on.
    void Clash() {
        Painted(PlayerType::Second, -0.2f, BOT_COLOR);
        Painted(PlayerType::Third, 0.2f, BOT_COLOR);
        _engine.Run(10, FRAME);
    }

    DeathEffectSettings _effect;
    Building* _home = nullptr;
    Building* _enemy = nullptr;
};

TEST_F(DeathEffectTest, CombatLeavesAFlashAndSparksInTheFallenSidesColourThatFade) {
    BattleParticles& particles = AddParticles();
    Platform::Random& random = _engine.Service<Platform::Random>();
    Platform::Random untouched = random;
    Clash();
    // One of the pair leaves the effect: its sparks plus one still flash.
    ASSERT_EQ(particles.Count(), static_cast<size_t>(_effect.count + 1));
    EXPECT_EQ(random.NextU64(), untouched.NextU64()) << "sparks drew from the battle's generator";

    Platform::HeadlessRenderer renderer({100, 100});
    renderer.SetCamera(&_engine.CreateGameObject("Camera").AddComponent<Platform::Camera>());
    renderer.BeginFrame();
    particles.Emitter().Draw(renderer);
    renderer.EndFrame();
    const glm::vec4 spark = glm::mix(BOT_COLOR, glm::vec4(1.0f), _effect.whiten);
    for (const Platform::DrawCommand& command : renderer.DrawList()) {
        EXPECT_LT(glm::distance(glm::vec3(command.color), glm::vec3(spark)), 1e-4f);
        EXPECT_LT(glm::length(command.position), 0.6f) << "a spark far from where the fighter fell";
    }
    // The effect object went straight back to the pool.
    EXPECT_EQ(Pool().RestingCount(FighterDeathEffect::POOL_KEY), 1u);

    _engine.Run(static_cast<int>(_effect.lifetime / FRAME) + 2, FRAME);
    EXPECT_EQ(particles.Count(), 0u);
}

TEST_F(DeathEffectTest, ArrivalsLeaveNoSparks) {
    BattleParticles& particles = AddParticles();
    const glm::vec3 end = _enemy->GetTransform().Position();
    SpawnFighter(PlayerType::Second, *_enemy, {PathNode{end, end, {}}}, end + glm::vec3(0.2f, 0, 0));
    _engine.Tick(FRAME);
    EXPECT_EQ(_movement->Count(), 0u);
    EXPECT_EQ(particles.Count(), 0u);
}

TEST_F(DeathEffectTest, WithoutParticlesTheEffectStillReturnsToThePool) {
    Clash();
    EXPECT_EQ(_movement->Count(), 0u);
    EXPECT_EQ(Pool().RestingCount(FighterDeathEffect::POOL_KEY), 1u);
}

TEST_F(DeathEffectTest, ACrowdedMomentStaysWithinTheParticleBudget) {
    BattleParticles& particles = AddParticles();
    Platform::ParticleBurst burst;
    burst.count = 64;
    for (std::size_t i = 0; i < BattleParticles::MAX_PARTICLES; i += 32) particles.Emit(burst);
    EXPECT_EQ(particles.Count(), BattleParticles::MAX_PARTICLES);
}

}  // namespace

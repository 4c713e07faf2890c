/*
 * Checks which fighter a tower picks, when its shot kills, and what it draws meanwhile. MakeTower
 * comes first in each test: it sets up the movement system, the tower and a distant building, and
 * Standing gives its fighters that building as their goal. A test then either asks FindTarget,
 * with no time run, or steps the clock to the next scheduled check with RunPastNextCheck and on
 * through the shot with RunSeconds. lastCheck carries the schedule from one call to the next, so a
 * test can follow several shots.
 */
#include <gtest/gtest.h>

#include <vector>

#include "battlefield/FighterMovement.h"
#include "battlefield/StageFixture.h"
#include "battlefield/Tower.h"

using namespace StageTest;

namespace {

class TowerTest : public StageFixture {
protected:
    // A tower of radius 2 shooting twice a second, on a building at the origin.
    void MakeTower(PlayerType owner) {
        // Towers shoot at the fighters of the battle's movement system.
        movement = &engine.CreateGameObject("Movement").AddComponent<FighterMovementSystem>();
        engine.GetContainer().Bind<FighterMovementSystem>(*movement);
        BuildingParts& parts = AddBuilding("Tower", {0, 0}, owner);
        Platform::GameObject& object = parts.building->GetGameObject();
        {
            Platform::BuildScope scope(engine);
            Tower::Parts towerParts;
            towerParts.gunHolder = &object.CreateChild("Gun").GetTransform();
            towerParts.gunTriangleVisual = &towerParts.gunHolder->GetGameObject().CreateChild("Barrel").GetTransform();
            towerParts.gunPoint = &towerParts.gunTriangleVisual->GetGameObject().CreateChild("Muzzle").GetTransform();
            towerParts.towerRadius = &object.CreateChild("Ring").GetTransform();
            object.CreateChild("Ray").AddComponent<BattlefieldLine>();
            // The mask has only bit 8 set, the layer SpawnFighter puts its fighters on.
            tower = &object.AddComponent<Tower>(towerParts, 1u << FIGHTER_LAYER);
        }
        target = AddBuilding("Target", {20, 0}, PlayerType::Neutral).building;
        engine.Tick(FRAME);
    }

    // A fighter of `owner` standing at `position`: it faces a far waypoint but does not walk.
    Fighter& Standing(PlayerType owner, glm::vec2 position) {
        // Speed 0 keeps the fighter where it is put, so the distances the tests compare stay fixed
        // however long they run.
        const glm::vec3 far(position + glm::vec2(1000.0f, 0.0f), 0.0f);
        return SpawnFighter(owner, *target, position, {PathNode{far, far, {}}}, 0.0f);
    }

    // Runs until just past the next target check (every 0.5 s of level time).
    void RunPastNextCheck() {
        // Counts on from the scheduled time, not from the clock, so frames run after a check don't
        // shift the next one: with lastCheck 0.5 and the clock at 0.75, it runs to 1.0.
        const float next = lastCheck + 0.5f;
        while (engine.GetTime().TimeSinceLevelLoad() < next) engine.Tick(FRAME);
        lastCheck = next;
    }

    FighterMovementSystem* movement = nullptr;
    Tower* tower = nullptr;
    Building* target = nullptr;
    float lastCheck = 0;
};

// The tower's own fighter at 0.3 and the neutral one at 0.4 are nearer than the hostile one at
// 1.2, so picking by distance alone would fail here. The one at 2.5 is beyond the radius of 2.
TEST_F(TowerTest, ShootsTheNearestHostileFighterInRange) {
    MakeTower(PlayerType::Second);
    Fighter& far = Standing(PlayerType::Third, {1.8f, 0});
    Fighter& near = Standing(PlayerType::First, {0, 1.2f});
    Fighter& own = Standing(PlayerType::Second, {0.3f, 0});
    Fighter& neutral = Standing(PlayerType::Neutral, {0, -0.4f});
    Fighter& outside = Standing(PlayerType::Third, {2.5f, 0});
    EXPECT_EQ(tower->FindTarget(), &near);

    RunPastNextCheck();
    RunSeconds(0.25f);  // the kill step comes 0.15 s into the shot
    EXPECT_TRUE(near.IsDied());
    EXPECT_FALSE(far.IsDied());
    EXPECT_EQ(PlayedCount("hit"), 1);  // a player's fighter shot down

    RunPastNextCheck();
    RunSeconds(0.25f);
    EXPECT_TRUE(far.IsDied());
    for (Fighter* spared : {&own, &neutral, &outside}) EXPECT_FALSE(spared->IsDied());
    RunSeconds(2.0f);
    for (Fighter* spared : {&own, &neutral, &outside}) EXPECT_FALSE(spared->IsDied());
}

TEST_F(TowerTest, OfTwoAtTheSameDistanceTheOlderIsChosen) {
    MakeTower(PlayerType::Second);
    Fighter& older = Standing(PlayerType::First, {1.0f, 0});
    Standing(PlayerType::Third, {-1.0f, 0});
    EXPECT_EQ(tower->FindTarget(), &older);
}

TEST_F(TowerTest, ANeutralTowerShootsEverySideButNeutral) {
    MakeTower(PlayerType::Neutral);
    Standing(PlayerType::Neutral, {0.5f, 0});
    Fighter& first = Standing(PlayerType::First, {1.0f, 0});
    EXPECT_EQ(tower->FindTarget(), &first);
}

TEST_F(TowerTest, LooksForATargetOncePerInterval) {
    MakeTower(PlayerType::Second);
    RunPastNextCheck();
    // Enters the radius just after a check: safe until the next one.
    Fighter& fighter = Standing(PlayerType::First, {1.0f, 0});
    // 0.4 s is rounded to 26 frames, or 0.40625 s, which still ends before the check due 0.5 s
    // after the last.
    RunSeconds(0.4f);
    EXPECT_FALSE(fighter.IsDied());
    RunPastNextCheck();
    RunSeconds(0.25f);
    EXPECT_TRUE(fighter.IsDied());
}

TEST_F(TowerTest, AShotCutShortBeforeItsKillStepSparesTheTarget) {
    MakeTower(PlayerType::Second);
    tower->SetFireRate(10.0f);  // a new shot every 0.1 s, sooner than any kill step
    Fighter& fighter = Standing(PlayerType::Third, {1.0f, 0});
    RunSeconds(2.0f);
    EXPECT_FALSE(fighter.IsDied());
    tower->SetFireRate(2.0f);
    RunSeconds(1.0f);
    EXPECT_TRUE(fighter.IsDied());
}

TEST_F(TowerTest, ACapturedTowerTurnsOnItsFormerSide) {
    MakeTower(PlayerType::Second);
    Fighter& fighter = Standing(PlayerType::Second, {1.0f, 0});
    EXPECT_EQ(tower->FindTarget(), nullptr);
    // The same fighter goes from spared to target with no time run, so FindTarget has to go by the
    // building's present owner.
    tower->GetComponent<Building>()->SetStartOwner(PlayerType::Third);
    EXPECT_EQ(tower->FindTarget(), &fighter);
}

TEST_F(TowerTest, ShotDrawsTheRayAndRecoils) {
    MakeTower(PlayerType::Second);
    Standing(PlayerType::Third, {1.0f, 1.0f});
    RunPastNextCheck();
    BattlefieldLine& ray = *tower->ShootLine();
    EXPECT_EQ(ray.PositionCount(), 2);
    RunSeconds(0.15f);
    EXPECT_NEAR(tower->GetParts().gunHolder->LocalEulerZ(), 45.0f, 1e-3f);
    // The first shot kills the only fighter, so the check that falls within this half second has
    // no target and starts no new ray.
    RunSeconds(0.5f);
    EXPECT_EQ(ray.PositionCount(), 0);
    EXPECT_FLOAT_EQ(ray.WidthMultiplier(), 0.0f);
    EXPECT_FLOAT_EQ(tower->GetParts().gunTriangleVisual->LocalPosition().x, 0.0f);
}

TEST_F(TowerTest, RadiusRingFollowsTheRadiusAndHidesWhenDisabled) {
    MakeTower(PlayerType::Second);
    tower->SetRadius(3.0f);
    RunSeconds(0.2f);
    // The ring is scaled to the diameter: radius 3 gives 6.
    EXPECT_FLOAT_EQ(tower->GetParts().towerRadius->LocalScale().x, 6.0f);
    tower->SetEnabled(false);
    EXPECT_FALSE(tower->GetParts().towerRadius->GetGameObject().ActiveSelf());
    EXPECT_FALSE(tower->GetParts().gunHolder->GetGameObject().ActiveSelf());
}

}  // namespace

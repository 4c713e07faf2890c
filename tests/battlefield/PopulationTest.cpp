/*
 * Tests the number of units in a building and the mark that shows whether it is growing.
 * Population grows in whole units, in game time, while a battle runs and the cap is not reached;
 * arrivals and departures change it directly and may lift it above the cap. The growth mark reads
 * the population and the building's owner each frame, so its tests change one of them, run a frame
 * and look at the mark. Many expectations depend on exact frame arithmetic.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "battlefield/GrowthInformer.h"
#include "battlefield/StageFixture.h"

using namespace StageTest;

namespace {

class PopulationTest : public StageFixture {
protected:
    // One building that starts empty, grows one unit every 0.5 s and caps at 5.
    void SetUp() override {
        balance.Set(PlayerType::Second, 0, 2.0f, 5);
        population = AddBuilding("A", {0, 0}, PlayerType::Second).population;
        // The start amount is applied in the first frame. Every test relies on the empty building
        // that the next line asserts.
        engine.Tick(FRAME);
        ASSERT_EQ(population->CurrentPopulation(), 0);
    }
    Population* population = nullptr;
};

struct GrowthCase {
    const char* name;
    float timeScale;
    // Real time handed to the run. Game time is this multiplied by timeScale.
    float unscaledSeconds;
    // At normal speed 1.25 s holds steps at 0.5 and 1.0, so 2 units. At double speed it is 2.5 s
    // of game time, but counting starts at the first battle frame, so the fifth step falls just
    // outside and 4 remain. Ten seconds would give far more than 5, so the cap decides.
    int expected;
};

// A step is 0.5 s of game time, counted from the first frame of the battle.
const GrowthCase GROWTH[] = {
    {"Paused", 0.0f, 5.0f, 0},
    {"NormalSpeed", 1.0f, 1.25f, 2},
    {"DoubleSpeed", 2.0f, 1.25f, 4},
    {"NormalReachesCap", 1.0f, 10.0f, 5},
    {"DoubleReachesCap", 2.0f, 10.0f, 5},
};

class PopulationGrowthTest : public PopulationTest, public ::testing::WithParamInterface<GrowthCase> {};

TEST_P(PopulationGrowthTest, GrowsInGameTimeUpToTheCap) {
    const GrowthCase& c = GetParam();
    engine.GetTime().SetTimeScale(c.timeScale);
    battle.started = true;
    RunSeconds(c.unscaledSeconds);
    EXPECT_EQ(population->CurrentPopulation(), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Table, PopulationGrowthTest, ::testing::ValuesIn(GROWTH),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PopulationTest, NothingGrowsBeforeTheBattleAndTheFirstStepIsOneStepLater) {
    // Six steps' worth of time before the battle. None of it may be credited once the battle
    // starts.
    RunSeconds(3.0f);
    EXPECT_EQ(population->CurrentPopulation(), 0);
    battle.started = true;
    engine.Tick(FRAME);
    // Growth is counted from the end of this first battle frame, which itself adds no unit.
    const float first = engine.GetTime().GameTime();
    while (population->CurrentPopulation() == 0) engine.Tick(FRAME);
    // An exact half second is possible only because a whole number of frames fits into it.
    EXPECT_FLOAT_EQ(engine.GetTime().GameTime() - first, 0.5f);
}

TEST_F(PopulationTest, BlockPausesGrowthForHalfASecond) {
    population->SetPopulationRate(64.0f);  // a unit every frame when free
    battle.started = true;
    // Long enough to get past the block that applies at time 0, so growth is running freely before
    // the block under test.
    RunSeconds(0.75f);
    // Back to zero, so that the loop below ends at the first unit grown after the block.
    population->SetStartAmount(0);
    population->Block();
    const float blockedAt = engine.GetTime().GameTime();
    while (population->CurrentPopulation() == 0) engine.Tick(FRAME);
    EXPECT_GE(engine.GetTime().GameTime() - blockedAt, Population::BLOCK_POPULATION_SECONDS);
    // Two frames of slack: the block can end between frames, and the growth step then needs a
    // frame of its own.
    EXPECT_LT(engine.GetTime().GameTime() - blockedAt, Population::BLOCK_POPULATION_SECONDS + 2 * FRAME);
}

TEST_F(PopulationTest, AboveTheCapItStaysWhereArrivalsPutIt) {
    population->SetStartAmount(5);
    // Add ignores the cap, so 5 + 3 gives 8. Growth then neither adds to it nor trims it back to
    // 5.
    population->Add(3);
    battle.started = true;
    RunSeconds(3.0f);
    EXPECT_EQ(population->CurrentPopulation(), 8);
    EXPECT_TRUE(population->IsFull());
}

TEST_F(PopulationTest, ALongFrameGivesOneUnitAndCarriesTheRest) {
    population->SetPopulationRate(4.0f);  // a step every 0.25 s
    RunSeconds(1.0f);                     // clear of the block at time 0
    battle.started = true;
    // Starts the growth count, so the long frame that follows is measured from here.
    engine.Tick(FRAME);
    // A long frame of 0.3125 s: one unit now, 0.0625 s carried over.
    engine.Tick(0.3125f);
    // One unit, since 0.3125 s is longer than the 0.25 s step.
    EXPECT_EQ(population->CurrentPopulation(), 1);
    // Without the carry the next step would need a full 0.25 s.
    engine.Tick(0.1875f);
    // The carried 0.0625 s and this frame's 0.1875 s add up to exactly one step of 0.25 s.
    EXPECT_EQ(population->CurrentPopulation(), 2);
}

// The return value is what was really taken: asking for 7 out of 3 gives removed 3 and left 0.
struct RemoveCase {
    int count, amount, removed, left;
};

TEST_F(PopulationTest, RemoveNeverGoesBelowZero) {
    const RemoveCase cases[] = {{5, 3, 3, 2}, {5, 5, 5, 0}, {3, 7, 3, 0}, {0, 4, 0, 0}, {5, 0, 0, 5}};
    for (const RemoveCase& c : cases) {
        population->SetStartAmount(c.count);
        EXPECT_EQ(population->Remove(c.amount), c.removed) << c.count << " - " << c.amount;
        EXPECT_EQ(population->CurrentPopulation(), c.left) << c.count << " - " << c.amount;
    }
}

TEST_F(PopulationTest, EveryAssignmentRewritesTheLabelAndRaisesUpdated) {
    int updates = 0;
    // Subscribed after the setup, so the start amount set there is not among the updates.
    Platform::Subscription subscription(population->PopulationUpdated(), [&] { ++updates; });
    population->SetStartAmount(12);
    population->Add(1);
    // Takes the 13 units there are, not 20, and still counts as one update.
    population->Remove(20);
    EXPECT_EQ(updates, 3);
    EXPECT_EQ(population->PopulationText()->Text(), "0");
    population->Add(7);
    EXPECT_EQ(population->PopulationText()->Text(), "7");
}

TEST_F(PopulationTest, InitRefillsToTheCap) {
    // Raising the limit does not fill the building by itself; Init does that.
    population->SetPopulationLimit(9);
    population->Init();
    EXPECT_EQ(population->CurrentPopulation(), 9);
}

class GrowthInformerTest : public StageFixture {
protected:
    // The player's building, cap 5, starting with 2 units, with its growth mark.
    void SetUp() override {
        // Starts at 2 of 5, so the building is neither empty nor full when a test begins.
        balance.Set(PlayerType::First, 2, 2.0f, 5);
        BuildingParts& parts = AddBuilding("A", {0, 0}, PlayerType::First);
        building = parts.building;
        population = parts.population;
        Platform::BuildScope scope(engine);
        // The indicator sits on its own child; the root it hides is below it.
        Platform::GameObject& growth = building->GetGameObject().CreateChild("Growth");
        Platform::GameObject& holder = growth.CreateChild("Holder");
        GrowthInformer::Parts marks;
        marks.holder = &holder;
        marks.plusObject = &holder.CreateChild("Plus");
        plus = &marks.plusObject->AddComponent<BattlefieldSprite>();
        marks.pauseObject = &holder.CreateChild("Pause");
        // Two positions only, which makes levels such as 7 and -3 fall outside the list.
        marks.levelPositions = {{0, 1, 0}, {0, 2, 0}};
        informer = &growth.AddComponent<GrowthInformer>(marks);
        // The local variable hides the member of the same name, so the copy needs this->.
        this->marks = marks;
    }
    Building* building = nullptr;
    Population* population = nullptr;
    BattlefieldSprite* plus = nullptr;
    GrowthInformer* informer = nullptr;
    GrowthInformer::Parts marks;
};

TEST_F(GrowthInformerTest, PlusRisesAndFadesWhileGrowingAndPausesWhenFull) {
    // No battle is started, so the population stays at 2 and the effect is on simply because there
    // is room to grow.
    RunSeconds(1.0f);
    EXPECT_TRUE(informer->IsGrowingEffectOn());
    EXPECT_TRUE(marks.plusObject->ActiveSelf());
    EXPECT_FALSE(marks.pauseObject->ActiveSelf());
    const float y = marks.plusObject->GetTransform().LocalPosition().y;
    EXPECT_GT(y, 0.0f);
    EXPECT_LT(y, 0.5f);
    EXPECT_LT(plus->Alpha(), 1.0f);

    population->SetStartAmount(5);
    // The mark reacts in its next update, so each change of state is followed by a frame before it
    // is checked.
    engine.Tick(FRAME);
    EXPECT_FALSE(informer->IsGrowingEffectOn());
    EXPECT_FALSE(marks.plusObject->ActiveSelf());
    EXPECT_TRUE(marks.pauseObject->ActiveSelf());
    // Stopping also puts the plus back at its origin, from where the next rise begins.
    EXPECT_EQ(marks.plusObject->GetTransform().LocalPosition(), glm::vec3(0.0f));

    population->Remove(1);
    engine.Tick(FRAME);
    EXPECT_TRUE(informer->IsGrowingEffectOn());
    // With room to grow again, switching off the population component must stop the effect by
    // itself.
    population->SetEnabled(false);
    engine.Tick(FRAME);
    EXPECT_FALSE(informer->IsGrowingEffectOn());
}

TEST_F(GrowthInformerTest, AStopHalfWayThroughAFadeRisesAgainFromFullyOpaque) {
    RunSeconds(1.0f);
    // Makes sure the fade is well under way; otherwise the restart could not be told from a fade
    // that merely continued.
    ASSERT_LT(plus->Alpha(), 0.9f);
    population->SetStartAmount(5);  // full: the effect stops mid-fade
    engine.Tick(FRAME);
    population->Remove(1);
    engine.Tick(FRAME);
    ASSERT_TRUE(informer->IsGrowingEffectOn());
    // Not exactly 1, because the frame that restarts the effect may already have faded it a
    // little.
    EXPECT_GT(plus->Alpha(), 0.95f);
}

TEST_F(GrowthInformerTest, ShownOnlyOverThePlayersActiveBuildings) {
    engine.Tick(FRAME);
    EXPECT_TRUE(marks.holder->ActiveSelf());
    // Ownership is switched there and back, which shows that hiding the holder does not stop the
    // indicator from updating.
    building->SetStartOwner(PlayerType::Second);
    engine.Tick(FRAME);
    EXPECT_FALSE(marks.holder->ActiveSelf());
    building->SetStartOwner(PlayerType::First);
    engine.Tick(FRAME);
    EXPECT_TRUE(marks.holder->ActiveSelf());
    building->SetInactive();
    engine.Tick(FRAME);
    EXPECT_FALSE(marks.holder->ActiveSelf());
}

TEST_F(GrowthInformerTest, LevelPositionsAreClamped) {
    engine.Tick(FRAME);
    informer->MoveToLevel(7);
    // The holder moves over time, so the position is read after the move has had time to finish.
    RunSeconds(0.6f);
    // The level is kept as given; the clamping applies to the choice of position, here the last
    // entry.
    EXPECT_EQ(informer->CurrentLevel(), 7);
    EXPECT_EQ(marks.holder->GetTransform().LocalPosition(), glm::vec3(0, 2, 0));
    informer->MoveToLevel(-3);
    RunSeconds(0.6f);
    EXPECT_EQ(marks.holder->GetTransform().LocalPosition(), glm::vec3(0, 1, 0));
}

}  // namespace

/*
 * Plays whole finger gestures against the battle scene and checks which buildings become sources,
 * which one is aimed at and which send units on release. Down, Move and Up inject a touch and then
 * run frames, so the input manager sees it as it would in play. A gesture starts on an own
 * building, may collect more by resting on them, and ends with an order or with nothing; either
 * way the sources are cleared. Results are read from the manager's source list, the arrows, the
 * spawners and the count of Sent events.
 */
#include "control/InputManager.h"

#include <vector>

#include "ControlFixture.h"
#include "battlefield/Spawner.h"
#include "platform/Log.h"

namespace {

using ControlTest::ControlFixture;

class InputManagerTest : public ControlFixture {
protected:
    // The scene must exist before the tests touch it, and its input object is created in
    // BuildScene. The subscription only counts orders.
    void SetUp() override {
        ControlFixture::SetUp();
        BuildScene();
        _sent = InputManager::Sent().Subscribe([this] { ++sentCount; });
    }
    // Sent is reached through the class and not through one manager, and the handler captures this
    // fixture. Without the unsubscribe, a later test's order could call into a destroyed fixture.
    void TearDown() override { InputManager::Sent().Unsubscribe(_sent); }

    // Takes no target: it tells whether the building's spawner is sending at all, wherever the
    // units go.
    static bool IsSendingTo(const Building& source) { return source.GetSpawner()->IsSending(); }
    // The result follows the order of the fixture's building list, not the order of selection, so
    // expected lists must be written in creation order.
    std::vector<Building*> Senders() const {
        std::vector<Building*> result;
        for (Building* building : buildings)
            if (IsSendingTo(*building)) result.push_back(building);
        return result;
    }

    int sentCount = 0;

private:
    Platform::EventHandle _sent = 0;
};

TEST_F(InputManagerTest, TouchOnOwnBuildingSelectsItAsSource) {
    Down(At(*own));
    EXPECT_EQ(input->ActiveSources(), std::vector<Building*>{own});
    EXPECT_TRUE(own->IsSelected());
    EXPECT_EQ(arrows->Arrows().size(), 1u);
    EXPECT_EQ(vibration.pulses, 1);
}

// Own buildings stand at y = -3, which is 480 + 96 * 3 = 768 pixels down and so under the
// interface; the other two points are above 750 and fail for lack of an own building.
TEST_F(InputManagerTest, TouchOnEnemyOrEmptyGroundOrOverInterfaceSelectsNothing) {
    // The interface covers the row of own buildings (768 px down).
    Fingers().SetUiHitTest([](glm::vec2 point) { return point.y > 750.0f; });
    for (glm::vec2 point : {At(*enemy), glm::vec2(-4.0f, 0.0f), At(*own)}) {
        Down(point);
        EXPECT_TRUE(input->ActiveSources().empty()) << point.x << "," << point.y;
        Up(point);
    }
    EXPECT_TRUE(arrows->Arrows().empty());
    EXPECT_FALSE(own->IsSelected());
}

TEST_F(InputManagerTest, DraggingOverABuildingAimsAtItAndLeavingItClearsTheAim) {
    Down(At(*own));
    Move(At(*enemy));
    EXPECT_EQ(input->LastSelectedTarget(), enemy);
    Move(At(*neutral));
    EXPECT_EQ(input->LastSelectedTarget(), neutral);
    Move({-4.0f, 0.0f});
    EXPECT_EQ(input->LastSelectedTarget(), nullptr);
}

TEST_F(InputManagerTest, ReleaseOnEnemySendsFromTheSourceAndRaisesSent) {
    Down(At(*own));
    Move(At(*enemy));
    Up(At(*enemy));
    EXPECT_EQ(Senders(), std::vector<Building*>{own});
    EXPECT_EQ(sentCount, 1);
    EXPECT_TRUE(input->ActiveSources().empty());
    EXPECT_FALSE(own->IsSelected());
    EXPECT_EQ(input->LastSelectedTarget(), nullptr);
}

// The finger first rests one frame less than needed, then the single extra frame completes the
// 0.25 s. Sources keep the order in which they were added.
TEST_F(InputManagerTest, RestingOnOwnBuildingsAddsThemOnceAndReleaseSendsFromEvery) {
    Down(At(*own));
    Move(At(*ownLeft), ControlTest::ControlFixture::RestFrames(0.25f) - 1);
    EXPECT_EQ(input->ActiveSources(), std::vector<Building*>{own}) << "added before the rest was long enough";
    Move(At(*ownLeft));
    EXPECT_EQ(input->ActiveSources(), (std::vector<Building*>{own, ownLeft}));
    // A rest acts once per visit. If it acted again during the same stay, the building would be
    // toggled back out of the selection.
    Move(At(*ownLeft), 40);  // staying on it neither adds it again nor removes it
    EXPECT_EQ(input->ActiveSources(), (std::vector<Building*>{own, ownLeft}));
    Move(At(*ownRight), ControlTest::ControlFixture::RestFrames(0.25f));
    EXPECT_EQ(input->ActiveSources(), (std::vector<Building*>{own, ownLeft, ownRight}));
    EXPECT_EQ(arrows->Arrows().size(), 3u);
    Move(At(*enemy));
    Up(At(*enemy));
    EXPECT_EQ(Senders(), (std::vector<Building*>{own, ownLeft, ownRight}));
    EXPECT_EQ(sentCount, 1);
}

TEST_F(InputManagerTest, PassingOverOwnBuildingWithoutRestingDoesNotAddIt) {
    Down(At(*own));
    Move(At(*ownLeft), 3);
    Move(At(*enemy));
    Up(At(*enemy));
    EXPECT_EQ(Senders(), std::vector<Building*>{own});
}

// The spot is 0.46 from the centre, just 0.01 past the range, so distance to the centre decides
// here and not the collider hit.
TEST_F(InputManagerTest, RestingOutsideTheRangeOfTheCentreDoesNotAdd) {
    Down(At(*own));
    // Inside the hit area, but beyond the 0.45 range set here.
    input->SetMultiselectRange(0.45f);
    Move(At(*ownLeft) + glm::vec2(0.46f, 0.0f), 40);
    EXPECT_EQ(input->ActiveSources(), std::vector<Building*>{own});
}

// Resting toggles: it adds an own building that is not yet a source and removes one that is. The
// finger has to leave the first building and come back before a new rest on it counts.
TEST_F(InputManagerTest, RestingOnASourceRemovesItOnlyWhenThereAreSeveral) {
    Down(At(*own));
    Move(At(*own), 40);
    EXPECT_EQ(input->ActiveSources(), std::vector<Building*>{own}) << "the last source is never removed";
    Move(At(*ownLeft), ControlTest::ControlFixture::RestFrames(0.25f));
    ASSERT_EQ(input->ActiveSources(), (std::vector<Building*>{own, ownLeft}));
    Move(At(*own), ControlTest::ControlFixture::RestFrames(0.25f));
    EXPECT_EQ(input->ActiveSources(), std::vector<Building*>{ownLeft});
    EXPECT_EQ(arrows->Arrows().size(), 1u);
    EXPECT_EQ(arrows->Arrows().front()->Source(), ownLeft);
}

TEST_F(InputManagerTest, ReleaseOnEmptyGroundSendsNothingAndClearsSources) {
    Down(At(*own));
    Move(At(*enemy));
    Move({-4.0f, 0.0f});
    Up({-4.0f, 0.0f});
    EXPECT_TRUE(Senders().empty());
    EXPECT_EQ(sentCount, 0);
    EXPECT_TRUE(input->ActiveSources().empty());
    EXPECT_FALSE(own->IsSelected());
}

// The release point lies at 480 + 96 * 4.7 = 931 pixels, below the 900 line, while the own
// buildings at 768 stay touchable. With 0 frames over the interface the enemy is still the last
// target when the finger lifts, so the release position itself must be checked and the remembered
// aim dropped.
TEST_F(InputManagerTest, ReleaseOverInterfaceSendsNothing) {
    Fingers().SetUiHitTest([](glm::vec2 point) { return point.y > 900.0f; });
    // Straight from the enemy onto the interface, and onto it for a frame before release.
    for (int framesOverInterface : {0, 1}) {
        Down(At(*own));
        Move(At(*enemy));
        ASSERT_EQ(input->LastSelectedTarget(), enemy);
        if (framesOverInterface) Move({0.0f, -4.7f}, framesOverInterface);
        Up({0.0f, -4.7f});
        EXPECT_TRUE(Senders().empty()) << framesOverInterface;
        EXPECT_EQ(sentCount, 0);
        EXPECT_TRUE(input->ActiveSources().empty());
        EXPECT_FALSE(own->IsSelected());
    }
}

// The return to the first building is kept to a single frame before the release, because a full
// rest there would remove it from the sources. As the target it does not send to itself.
TEST_F(InputManagerTest, ReleaseOnASourceMakesTheOthersReinforceIt) {
    Down(At(*own));
    Move(At(*ownLeft), ControlTest::ControlFixture::RestFrames(0.25f));
    Move(At(*own));
    Up(At(*own));
    EXPECT_EQ(Senders(), std::vector<Building*>{ownLeft});
    EXPECT_EQ(sentCount, 1);
}

// With the target left out, no source remains to send, so Sent is not raised either.
TEST_F(InputManagerTest, TapOnTheOnlySourceSendsNothingAndIsNoOrder) {
    Down(At(*own));
    Up(At(*own));
    EXPECT_TRUE(Senders().empty());
    EXPECT_EQ(sentCount, 0);
    EXPECT_TRUE(input->ActiveSources().empty());
}

// Clearing the source's path cache is what leaves it without a way to the enemy. A refused order
// must not count as sent.
TEST_F(InputManagerTest, ReleaseOnATargetWithoutPathSendsNothingAndWarns) {
    own->GetPathHolder()->ClearAllCache();
    Platform::LogCapture log;
    Down(At(*own));
    Move(At(*enemy));
    Up(At(*enemy));
    EXPECT_TRUE(Senders().empty());
    EXPECT_EQ(sentCount, 0);
    EXPECT_TRUE(log.Contains("no path")) << "the refused order is reported";
}

TEST_F(InputManagerTest, InactiveBuildingIsNeverHitSelectedOrTargeted) {
    ownLeft->SetIsInactive(true);
    enemy->SetIsInactive(true);
    EXPECT_EQ(input->GetBuildingUnderTouch(Screen(*enemy)), nullptr);
    Down(At(*ownLeft));
    EXPECT_TRUE(input->ActiveSources().empty());
    Up(At(*ownLeft));
    Down(At(*own));
    Move(At(*enemy));
    EXPECT_EQ(input->LastSelectedTarget(), nullptr);
    Up(At(*enemy));
    EXPECT_TRUE(Senders().empty());
}

// The selection is checked right after the owner changes, with no frame in between, so the removal
// cannot wait for the next update. The gesture goes on with the remaining source.
TEST_F(InputManagerTest, CaptureOfASourceRemovesItFromTheSelection) {
    Down(At(*own));
    Move(At(*ownLeft), ControlTest::ControlFixture::RestFrames(0.25f));
    ownLeft->ChangeOwner(PlayerType::Second);
    EXPECT_EQ(input->ActiveSources(), std::vector<Building*>{own});
    EXPECT_EQ(arrows->Arrows().size(), 1u);
    Move(At(*enemy));
    Up(At(*enemy));
    EXPECT_EQ(Senders(), std::vector<Building*>{own});
}

// The first gesture is complete, including its release, so nothing of it is left over when the
// tutorial flag is set.
TEST_F(InputManagerTest, NothingHappensBeforeTheBattleStarts) {
    battle.started = false;
    Down(At(*own));
    Move(At(*enemy));
    Up(At(*enemy));
    EXPECT_TRUE(input->ActiveSources().empty());
    EXPECT_TRUE(Senders().empty());
    battle.tutorial = true;  // the tutorial plays without a started battle
    Down(At(*own));
    EXPECT_EQ(input->ActiveSources(), std::vector<Building*>{own});
}

// The aim stays on the source because the first finger still rests there; had the second finger
// been followed, it would be the enemy.
TEST_F(InputManagerTest, SecondFingerIsIgnored) {
    Down(At(*own));
    Fingers().InjectDown(ControlTest::FINGER + 1, Screen(*ownRight));
    engine.Tick(StageTest::FRAME);
    Fingers().InjectMove(ControlTest::FINGER + 1, Screen(*enemy));
    engine.Tick(StageTest::FRAME);
    EXPECT_EQ(input->ActiveSources(), std::vector<Building*>{own});
    EXPECT_EQ(input->LastSelectedTarget(), own);
}

// The centres are 0.6 apart with their midpoint at x = -3.9. At -3.85 the distances are 0.25 and
// 0.35, at -3.95 they are reversed, so the winner changes whatever the order of creation.
TEST_F(InputManagerTest, NearestColliderWinsWhereHitAreasOverlap) {
    Building& close = AddTouchBuilding("Close", {-3.6f, 0.0f}, PlayerType::Second);
    Building& far = AddTouchBuilding("Far", {-4.2f, 0.0f}, PlayerType::Neutral);
    engine.Tick(0.0f);
    EXPECT_EQ(input->GetBuildingUnderTouch(Screen(glm::vec2(-3.85f, 0.0f))), &close);
    EXPECT_EQ(input->GetBuildingUnderTouch(Screen(glm::vec2(-3.95f, 0.0f))), &far);
}

}  // namespace

#include "battlefield/FighterGroupsSystem.h"

#include <gtest/gtest.h>

#include "battlefield/Fighter.h"

namespace {

// A group of speed 1 along a path of length 10: walked 10 s after its last fighter.
class FighterGroupsSystemTest : public ::testing::Test {
protected:
    void SetUp() override { FighterGroupsSystem::Clear(); }
    void TearDown() override { FighterGroupsSystem::Clear(); }

    static int Create(float now, PlayerType owner = PlayerType::Second) {
        return FighterGroupsSystem::CreateNewGroup({{0, 0, 0}, {6, 0, 0}, {6, 4, 0}}, 1.0f, owner, nullptr, nullptr,
                                                   now);
    }
    // Groups that never finish (they keep a live fighter).
    int CreateHeld(float now) {
        const int id = Create(now);
        FighterGroupsSystem::AddFighterToGroup(id, _keeper, now);
        return id;
    }

    // Never initialised: only its Died event is used, as a group member's would be.
    Fighter _keeper;
};

TEST_F(FighterGroupsSystemTest, SlotsRotatePastOneHundredAndClearKeepsTheRotation) {
    const int start = FighterGroupsSystem::LastIndex();
    std::vector<int> ids;
    for (int i = 0; i < 101; ++i) ids.push_back(CreateHeld(0.0f));
    for (int i = 0; i < 101; ++i) EXPECT_EQ(ids[i], (start + 1 + i) % 100) << "group " << i;
    EXPECT_EQ(FighterGroupsSystem::GetActiveGroups().size(), 100u);

    // The 101st replaced the oldest; the replaced group is gone.
    const FighterGroup* newest = FighterGroupsSystem::GetGroup(ids[100]);
    ASSERT_NE(newest, nullptr);
    EXPECT_EQ(newest->Amount(), 1);

    FighterGroupsSystem::Clear();
    EXPECT_TRUE(FighterGroupsSystem::GetActiveGroups().empty());
    EXPECT_EQ(Create(0.0f), (ids[100] + 1) % 100);
}

TEST_F(FighterGroupsSystemTest, ActiveGroupsComeInSlotOrder) {
    // Start the rotation at slot 98 so that the ids wrap: 98, 99, 0.
    while (FighterGroupsSystem::LastIndex() != 97) Create(0.0f);
    FighterGroupsSystem::Clear();
    const int a = CreateHeld(0.0f), b = CreateHeld(0.0f), c = CreateHeld(0.0f);
    ASSERT_EQ(a, 98);
    const auto groups = FighterGroupsSystem::GetActiveGroups();
    ASSERT_EQ(groups.size(), 3u);
    EXPECT_EQ(groups[0]->Id(), c);
    EXPECT_EQ(groups[1]->Id(), a);
    EXPECT_EQ(groups[2]->Id(), b);
}

struct CheckCase {
    const char* name;
    int alive;   // members still alive
    float now;   // time of the next group's creation
    bool removed;
};

class FighterGroupsCheckTest : public FighterGroupsSystemTest, public ::testing::WithParamInterface<CheckCase> {};

TEST_P(FighterGroupsCheckTest, FinishedGroupsLeaveWhenTheNextIsCreated) {
    const CheckCase& c = GetParam();
    const int id = Create(0.0f);
    std::vector<Fighter> members(2);
    for (Fighter& member : members) FighterGroupsSystem::AddFighterToGroup(id, member, 1.0f);
    for (int i = c.alive; i < 2; ++i) members[static_cast<std::size_t>(i)].Died().Raise();
    EXPECT_EQ(FighterGroupsSystem::GetGroup(id)->Amount(), c.alive);
    // A finished group stays visible until a later group is created.
    EXPECT_NE(FighterGroupsSystem::GetGroup(id), nullptr);
    Create(c.now);
    EXPECT_EQ(FighterGroupsSystem::GetGroup(id) == nullptr, c.removed);
}

INSTANTIATE_TEST_SUITE_P(Cases, FighterGroupsCheckTest,
                         ::testing::Values(CheckCase{"AllDeadAndWalked", 0, 11.0f, true},
                                           CheckCase{"AllDeadJustWalked", 0, 11.0f - 1e-6f, false},
                                           CheckCase{"AllDeadNotYetWalked", 0, 10.5f, false},
                                           CheckCase{"OneAliveAndWalked", 1, 50.0f, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(FighterGroupsSystemTest, GroupMeasuresItsPathAndTimesItsLatestFighter) {
    const int id = Create(2.0f);
    FighterGroup& group = *FighterGroupsSystem::GetGroup(id);
    EXPECT_FLOAT_EQ(group.GetPathLen(), 10.0f);
    EXPECT_FLOAT_EQ(group.StartTimestamp(), 2.0f);
    FighterGroupsSystem::AddFighterToGroup(id, _keeper, 3.5f);
    EXPECT_FLOAT_EQ(group.StartTimestamp(), 3.5f);
    EXPECT_FLOAT_EQ(group.BurstWidth(), 0.0f);  // no source building
}

TEST_F(FighterGroupsSystemTest, MemberOfAReplacedGroupDoesNotCountAgainstTheNewOne) {
    const int id = Create(0.0f);
    Fighter old;
    FighterGroupsSystem::AddFighterToGroup(id, old, 0.0f);
    for (int i = 0; i < 100; ++i) CreateHeld(0.0f);  // the slot comes round again
    ASSERT_EQ(FighterGroupsSystem::LastIndex(), id);
    old.Died().Raise();
    EXPECT_EQ(FighterGroupsSystem::GetGroup(id)->Amount(), 1);
}

TEST_F(FighterGroupsSystemTest, AddingToAnEmptySlotDoesNothing) {
    Fighter member;
    FighterGroupsSystem::AddFighterToGroup(5, member, 0.0f);
    FighterGroupsSystem::AddFighterToGroup(-1, member, 0.0f);
    FighterGroupsSystem::AddFighterToGroup(100, member, 0.0f);
    EXPECT_TRUE(FighterGroupsSystem::GetActiveGroups().empty());
    member.Died().Raise();  // nobody listens
}

}  // namespace

/*
 * Checks which building, fighter and colour each side wears at different points of the player's
 * progress. A test starts a game, sets the progress and sometimes the player's own choice, calls
 * SelectSkins and reads the sides through GetSkinByPlayer. Many results are compared by pointer
 * with the live skins, so the expected skin has to come from the same game. Since the choice among
 * candidates is random, tests loop over seeds or compare whole sets instead of naming the skin of
 * a given bot.
 */
#include "skins/SkinManager.h"

#include <set>

#include <gtest/gtest.h>

#include "skins/SkinFixture.h"

namespace {

using SkinManagerTest = SkinTest;

const std::vector<PlayerType> BOTS = {PlayerType::Second, PlayerType::Third,   PlayerType::Fourth, PlayerType::Fifth,
                                      PlayerType::Sixth,  PlayerType::Seventh, PlayerType::Eighth};

TEST_F(SkinManagerTest, SidesHaveNoSkinsBeforeTheFirstChoice) {
    auto game = Start();
    // Starting a game assigns nothing, so code that asks before SelectSkins has to cope with three
    // null pointers.
    const auto setting = game->manager->GetSkinByPlayer(PlayerType::Third);
    EXPECT_EQ(setting.Building, nullptr);
    EXPECT_EQ(setting.Fighter, nullptr);
    EXPECT_EQ(setting.Color, nullptr);
}

// With nine colours, all eight playing sides wear different colours at any
// progress, for many seeds; neutral wears the neutral colour.
TEST_F(SkinManagerTest, EverySideGetsADistinctColour) {
    // One level from each range: 3 lies below 6, 8 within 6 to 12 and 20 above. The rule for looks
    // changes between them, but colours must differ in all three.
    for (int absoluteLevel : {3, 8, 20}) {
        for (std::uint64_t seed = 1; seed <= 20; ++seed) {
            SCOPED_TRACE(::testing::Message() << "level " << absoluteLevel << " seed " << seed);
            auto game = Start(seed);
            game->progress.absoluteLevel = absoluteLevel;
            // c6 is not the default, so the check on the first side proves that the selected
            // colour is used.
            game->system->SelectSkin(*game->Skin("c6"));
            int changed = 0;
            // Subscribed only after the player's choice, so the count covers SelectSkins alone,
            // which must raise the event once per call and not once per side.
            Platform::Subscription sub(game->manager->SkinsChanged, [&] { ++changed; });
            game->manager->SelectSkins();
            EXPECT_EQ(changed, 1);
            std::set<const ColorSkin*> colours;
            EXPECT_EQ(game->manager->GetSkinByPlayer(PlayerType::First).Color, game->Skin("c6"));
            for (PlayerType side : ALL_PLAYER_TYPES) {
                if (side == PlayerType::Neutral) continue;
                const ColorSkin* colour = game->manager->GetSkinByPlayer(side).Color;
                // A null would count as one more entry in the set and could hide a repeated
                // colour.
                ASSERT_NE(colour, nullptr);
                colours.insert(colour);
            }
            EXPECT_EQ(colours.size(), 8u);
            EXPECT_EQ(game->manager->GetSkinByPlayer(PlayerType::Neutral).Color->Id(), "neutral");
        }
    }
}

TEST_F(SkinManagerTest, EarlyBotsWearTheDefaultLook) {
    auto game = Start();
    game->progress.absoluteLevel = 3;
    // The player's b2 must stay with the player: bots and neutral keep b0 at this level.
    game->system->SelectSkin(*game->Skin("b2"));
    game->manager->SelectSkins();
    EXPECT_EQ(game->manager->GetSkinByPlayer(PlayerType::First).Building, game->Skin("b2"));
    for (PlayerType side : BOTS) {
        EXPECT_EQ(game->manager->GetSkinByPlayer(side).Building, game->Skin("b0"));
        EXPECT_EQ(game->manager->GetSkinByPlayer(side).Fighter, game->Skin("f0"));
    }
    EXPECT_EQ(game->manager->GetSkinByPlayer(PlayerType::Neutral).Building, game->Skin("b0"));
}

// At 6..12 no bot shares a building or fighter with another side: two unlocked
// building skins besides the player's go to the first two bots, the third gets none.
TEST_F(SkinManagerTest, MidProgressLooksAreNeverShared) {
    auto game = Start();
    game->progress.absoluteLevel = 8;
    game->manager->SelectSkins();
    std::set<std::string> buildings;
    for (PlayerType side : {PlayerType::Second, PlayerType::Third}) {
        const BuildingSkin* building = game->manager->GetSkinByPlayer(side).Building;
        ASSERT_NE(building, nullptr);
        buildings.insert(building->Id());
    }
    // b0 is missing because the player wears it, and b3 because bots get it only at 30. Which of
    // the two bots has b1 is left open.
    EXPECT_EQ(buildings, (std::set<std::string>{"b1", "b2"}));
    EXPECT_EQ(game->manager->GetSkinByPlayer(PlayerType::Fourth).Building, nullptr);
    // Fighters f1, f2 and "ghost" go to three bots, none to the fourth.
    std::set<const FighterSkin*> fighters;
    for (PlayerType side : {PlayerType::Second, PlayerType::Third, PlayerType::Fourth})
        fighters.insert(game->manager->GetSkinByPlayer(side).Fighter);
    // The catalogue has four fighters, so three different ones without null and f0 can only be f1,
    // f2 and "ghost".
    EXPECT_EQ(fighters.size(), 3u);
    EXPECT_FALSE(fighters.contains(nullptr));
    EXPECT_FALSE(fighters.contains(game->Skin<FighterSkin>("f0")));
    EXPECT_EQ(game->manager->GetSkinByPlayer(PlayerType::Fifth).Fighter, nullptr);
}

TEST_F(SkinManagerTest, LateProgressMayRepeatLooks) {
    auto game = Start();
    game->progress.absoluteLevel = 20;
    game->manager->SelectSkins();
    // Seven bots have at most b0, b1 and b2 to choose from, so repeats are unavoidable here, yet
    // no bot may go without.
    for (PlayerType side : BOTS) {
        const auto setting = game->manager->GetSkinByPlayer(side);
        ASSERT_NE(setting.Building, nullptr);
        ASSERT_NE(setting.Fighter, nullptr);
        EXPECT_NE(setting.Building->Id(), "b3");  // unlocks for bots at 30
    }
}

TEST_F(SkinManagerTest, FirstBotWearsTheStartColourOnTheFirstTwoStagesOfTheFirstLevel) {
    struct Case {
        int levelNum, stage;
        bool startColour;
    };
    // Both numbers count from 0. The last two cases each step just outside the rule, one by stage
    // and one by level.
    for (const Case& c : {Case{0, 0, true}, Case{0, 1, true}, Case{0, 2, false}, Case{1, 0, false}}) {
        SCOPED_TRACE(::testing::Message() << "level " << c.levelNum << " stage " << c.stage);
        int startColourCount = 0;
        for (std::uint64_t seed = 1; seed <= 20; ++seed) {
            auto game = Start(seed);
            game->progress.levelNum = c.levelNum;
            game->progress.stage = c.stage;
            game->manager->SelectSkins();
            // The comparison adds 1 for each seed that gives the first bot c1.
            startColourCount += game->manager->GetSkinByPlayer(PlayerType::Second).Color == game->Skin("c1");
        }
        if (c.startColour) {
            EXPECT_EQ(startColourCount, 20);
        } else {
            // Outside those stages c1 may still come up by chance, so it is enough that one of the
            // 20 seeds gives another colour.
            EXPECT_LT(startColourCount, 20);
        }
    }
}

}  // namespace

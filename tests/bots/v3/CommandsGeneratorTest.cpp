#include "bots/v3/CommandsGenerator.h"

#include <string>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "bots/v3/BotPresetV3.h"

namespace Tessel::Bot::V3 {
namespace {

constexpr PlayerType BOT = PlayerType::Second;

// Owners by id; the state has one building per letter: B bot, P player, N neutral, O other bot.
State StageOf(const std::string& owners) {
    std::vector<BuildingModel> buildings;
    for (std::size_t i = 0; i < owners.size(); ++i) {
        BuildingModel b;
        b.Id = static_cast<int>(i);
        b.Owner = owners[i] == 'B'   ? BOT
                  : owners[i] == 'P' ? PlayerType::First
                  : owners[i] == 'O' ? PlayerType::Third
                                     : PlayerType::Neutral;
        b.CurrentPopulation = 10;
        buildings.push_back(b);
    }
    return State(std::move(buildings), {}, 0);
}

// "target<-sources" per command, e.g. "3<-0,1"; "wait" for a wait.
std::vector<std::string> Describe(const std::vector<Command>& commands) {
    std::vector<std::string> out;
    for (const Command& command : commands) {
        if (command.Type == DecisionType::Wait) {
            out.push_back("wait");
            continue;
        }
        std::string text = std::to_string(command.Subject.Id) + "<-";
        for (std::size_t i = 0; i < command.Objects.size(); ++i)
            text += fmt::format("{}{}", i ? "," : "", command.Objects[i].Id);
        out.push_back(text);
    }
    return out;
}

std::vector<std::string> Generate(const std::string& owners, int maxMove = 3, int playerLimit = -1) {
    BotPresetV3 preset;
    preset.SetMaxBuildingsMove(maxMove);
    preset.SetAlivePlayerBuildingsLimit(playerLimit);
    return Describe(CommandsGenerator::GeneratePossibleCommands(StageOf(owners), BOT, {}, preset));
}

using Expected = std::vector<std::string>;

TEST(CommandsGeneratorTest, ABotWithoutBuildingsCanOnlyWait) { EXPECT_EQ(Generate("PNO"), Expected{"wait"}); }

TEST(CommandsGeneratorTest, OneBuildingAttacksEveryForeignBuildingAndNeverDefends) {
    EXPECT_EQ(Generate("PBNO"), (Expected{"0<-1", "2<-1", "3<-1", "wait"}));
}

TEST(CommandsGeneratorTest, SizesThenTargetsThenCombinationsInOrder) {
    // Attacks on the player (2) and the neutral (3) from every set of {0, 1},
    // then each own building reinforced by the other one.
    EXPECT_EQ(Generate("BBPN"),
              (Expected{"2<-0", "2<-1", "3<-0", "3<-1", "2<-0,1", "3<-0,1", "0<-1", "1<-0", "wait"}));
}

TEST(CommandsGeneratorTest, DefenceSkipsEverySetHoldingTheTarget) {
    BotPresetV3 preset;
    const std::vector<Command> defence = CommandsGenerator::GenerateDefenceCommands(StageOf("BBB"), BOT, preset);
    EXPECT_EQ(Describe(defence), (Expected{"0<-1", "0<-2", "1<-0", "1<-2", "2<-0", "2<-1", "0<-1,2", "1<-0,2",
                                           "2<-0,1"}));
}

TEST(CommandsGeneratorTest, MoveSizeIsBoundedByThePreset) {
    BotPresetV3 preset;
    preset.SetMaxBuildingsMove(1);
    const std::vector<Command> attacks = CommandsGenerator::GenerateAttackCommands(StageOf("BBBBP"), BOT, preset);
    EXPECT_EQ(Describe(attacks), (Expected{"4<-0", "4<-1", "4<-2", "4<-3"}));
    preset.SetMaxBuildingsMove(0);
    EXPECT_EQ(Generate("BBBBP", 0), Expected{"wait"});
}

TEST(CommandsGeneratorTest, PlayerBuildingLimitSparesAWeakPlayer) {
    struct Case {
        std::string owners;
        Expected attacks;
    };
    const Case cases[] = {
        {"BPN", {}},                       // player below the limit of 2: no attack at all
        {"BPPNO", {"3<-0"}},               // exactly at the limit: neutral targets only
        {"BPPPN", {"1<-0", "2<-0", "3<-0", "4<-0"}},  // above it: everything foreign
    };
    for (const Case& c : cases) {
        BotPresetV3 preset;
        preset.SetAlivePlayerBuildingsLimit(2);
        EXPECT_EQ(Describe(CommandsGenerator::GenerateAttackCommands(StageOf(c.owners), BOT, preset)), c.attacks)
            << c.owners;
    }
}

// Buildings 0-4 are the bot's on a line (x = id), 1 not yet full; 5 the player at
// x = 10, 6 a neutral at x = -10. An endgame attack appears only when more full
// buildings than one move may use are left, from the nearest full ones.
TEST(CommandsGeneratorTest, FullBuildingsBeyondTheMoveSizeAttackTogether) {
    struct Case {
        int maxMove, endgameSources;
        Expected endgame;  // the attacks after the ordinary ones
    };
    const Case cases[] = {
        {2, 0, {}},                             // no endgame attack in the preset
        {2, 3, {"5<-4,3,2", "6<-0,2,3"}},       // nearest three full ones to each target
        {2, 12, {"5<-4,3,2,0", "6<-0,2,3,4"}},  // every full one
        {4, 12, {}},                            // one move may already use all four
    };
    State state = StageOf("BBBBBPN");
    std::vector<BuildingModel> models = state.CopyBuildings();
    for (BuildingModel& b : models) {
        b.Position = {b.Id == 6 ? -10.0f : static_cast<float>(b.Id * (b.Id == 5 ? 2 : 1)), 0, 0};
        b.SpawnLimit = b.Id == 1 ? 20.0f : 10.0f;
    }
    state = State(std::move(models), {}, 0);
    for (const Case& c : cases) {
        BotPresetV3 preset;
        preset.SetMaxBuildingsMove(c.maxMove);
        preset.SetEndgameMoveSources(c.endgameSources);
        BotPresetV3 plain = preset;
        plain.SetEndgameMoveSources(0);
        const Expected all = Describe(CommandsGenerator::GenerateAttackCommands(state, BOT, preset));
        const std::size_t ordinary = CommandsGenerator::GenerateAttackCommands(state, BOT, plain).size();
        ASSERT_GE(all.size(), ordinary);
        EXPECT_EQ(Expected(all.begin() + static_cast<std::ptrdiff_t>(ordinary), all.end()), c.endgame)
            << c.maxMove << " " << c.endgameSources;
    }
}

TEST(CommandsGeneratorTest, CommandsCarryCopiesOfTheSnapshotModels) {
    BotPresetV3 preset;
    const State state = StageOf("BP");
    const std::vector<Command> attacks = CommandsGenerator::GenerateAttackCommands(state, BOT, preset);
    ASSERT_EQ(attacks.size(), 1u);
    EXPECT_EQ(attacks[0].Type, DecisionType::Move);
    EXPECT_EQ(attacks[0].Subject.Owner, PlayerType::First);
    EXPECT_FLOAT_EQ(attacks[0].Objects[0].CurrentPopulation, 10);
    const Command wait = CommandsGenerator::GenerateWaitCommands().at(0);
    EXPECT_EQ(wait.Type, DecisionType::Wait);
    EXPECT_TRUE(wait.Objects.empty());
    EXPECT_EQ(wait.Subject.Id, 0);
}

}  // namespace
}  // namespace Tessel::Bot::V3

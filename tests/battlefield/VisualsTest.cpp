#include <algorithm>
#include <vector>

#include <gtest/gtest.h>

#include "app/GameScene.h"
#include "battlefield/Building.h"
#include "battlefield/BuildingSkinSetter.h"
#include "battlefield/BuildingVisualState.h"
#include "battlefield/DrawLayers.h"
#include "battlefield/Population.h"
#include "flow/BattleHarness.h"
#include "flow/GameplayController.h"
#include "flow/MainScene.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Renderer.h"
#include "platform/Scene.h"
#include "skins/SkinFixture.h"

namespace {

using BattleTest::BattleHarness;

::testing::AssertionResult Near(glm::vec4 actual, glm::vec4 expected) {
    for (int i = 0; i < 4; ++i)
        if (std::abs(actual[i] - expected[i]) > 1e-3f)
            return ::testing::AssertionFailure() << "(" << actual.r << ", " << actual.g << ", " << actual.b << ", "
                                                 << actual.a << ") is not (" << expected.r << ", " << expected.g
                                                 << ", " << expected.b << ", " << expected.a << ")";
    return ::testing::AssertionSuccess();
}

// A building's drawable parts around a population, painted by a skin setter.
struct PaintedBuilding {
    Population* population = nullptr;
    BuildingSkinSetter* setter = nullptr;
    BattlefieldSprite* back = nullptr;
    BattlefieldSprite* extraBack = nullptr;
    BattlefieldSprite* body = nullptr;

    PaintedBuilding(Platform::Engine& engine, SkinManager& skins, int cap) {
        Platform::BuildScope scope(engine);
        auto& object = engine.CreateGameObject("Building");
        back = &object.CreateChild("Back").AddComponent<BattlefieldSprite>();
        extraBack = &object.CreateChild("Extra").AddComponent<BattlefieldSprite>();
        body = &object.CreateChild("Body").AddComponent<BattlefieldSprite>();
        population = &object.AddComponent<Population>();
        population->SetPopulationLimit(cap);
        setter = &object.AddComponent<BuildingSkinSetter>(BuildingSkinSetter::Parts{body, back, {extraBack}});
        setter->SetSkinManager(&skins);
    }
};

class BuildingSkinTest : public SkinTest {
protected:
    void SetUp() override {
        SkinTest::SetUp();
        _game = Start();
        _game->manager->SelectSkins();
    }
    const ColorPalette& PaletteOf(PlayerType side) { return _game->manager->GetSkinByPlayer(side).Color->Palette(); }

    std::unique_ptr<SkinGame> _game;
};

TEST_F(BuildingSkinTest, BackShadesFromPaleToFullWithThePopulation) {
    PaintedBuilding building(_game->engine, *_game->manager, 10);
    building.setter->SelectSkin(PlayerType::First, false);
    const ColorPalette& palette = PaletteOf(PlayerType::First);
    const glm::vec4 full = palette.SpawnerLevel0.Color;
    const glm::vec4 empty = glm::mix(glm::vec4(1.0f), full, 0.4f);

    EXPECT_TRUE(Near(building.body->Color(), palette.SpawnerLevel2.Color));
    EXPECT_EQ(building.body->Sprite(), "b0.svg");
    struct Case {
        int count;
        float share;
    };
    for (Case c : {Case{0, 0.0f}, Case{5, 0.5f}, Case{10, 1.0f}, Case{25, 1.0f}}) {
        building.population->SetCurrentPopulation(c.count);
        SCOPED_TRACE(c.count);
        EXPECT_TRUE(Near(building.back->Color(), glm::mix(empty, full, c.share)));
        EXPECT_TRUE(Near(building.extraBack->Color(), building.back->Color()));
    }
}

TEST_F(BuildingSkinTest, SidesWearTheirOwnColoursAndNeutralABodyOfWhite) {
    PaintedBuilding player(_game->engine, *_game->manager, 10);
    PaintedBuilding bot(_game->engine, *_game->manager, 10);
    PaintedBuilding neutral(_game->engine, *_game->manager, 10);
    player.setter->SelectSkin(PlayerType::First, false);
    bot.setter->SelectSkin(PlayerType::Second, false);
    neutral.setter->SelectSkin(PlayerType::Neutral, false);

    EXPECT_FALSE(Near(player.body->Color(), bot.body->Color()));
    EXPECT_TRUE(Near(bot.body->Color(), PaletteOf(PlayerType::Second).SpawnerLevel2.Color));
    EXPECT_TRUE(Near(neutral.body->Color(), glm::vec4(1.0f)));
    EXPECT_TRUE(Near(neutral.setter->BaseColorMax(), PaletteOf(PlayerType::Neutral).SpawnerLevel0.Color));
}

TEST_F(BuildingSkinTest, InactiveBuildingFadesToQuarterAlphaAndCountsEightyPercentAsFull) {
    PaintedBuilding building(_game->engine, *_game->manager, 10);
    building.setter->SelectSkin(PlayerType::First, false);
    building.population->SetCurrentPopulation(4);  // 4 of 8 (80 % of the cap): half way
    building.setter->SelectSkin(PlayerType::First, true);
    _game->engine.Run(40, 1.0f / 64.0f);

    glm::vec4 full = PaletteOf(PlayerType::First).SpawnerLevel0.Color;
    glm::vec4 empty = glm::mix(glm::vec4(1.0f), full, 0.4f);
    full.a = empty.a = 0.25f;
    glm::vec4 body = PaletteOf(PlayerType::First).SpawnerLevel2.Color;
    body.a = 0.25f;
    EXPECT_TRUE(Near(building.back->Color(), glm::mix(empty, full, 0.5f)));
    EXPECT_TRUE(Near(building.body->Color(), body));
}

TEST_F(BuildingSkinTest, SideWithoutSkinsChangesNothing) {
    SkinGame fresh(_dir / "fresh", _asset);  // skins never chosen
    PaintedBuilding building(fresh.engine, *fresh.manager, 10);
    building.body->SetColor({0.1f, 0.2f, 0.3f, 1.0f});
    building.setter->SelectSkin(PlayerType::First, false);
    EXPECT_TRUE(Near(building.body->Color(), {0.1f, 0.2f, 0.3f, 1.0f}));
}

// A live main scene with the world pass: a player, one bot and a neutral building.
class VisualsSceneTest : public ::testing::Test {
protected:
    VisualsSceneTest()
        : _harness(BattleTest::MakeLevelList({{"levels/visuals.json",
                                               BattleTest::LevelJson("visuals", {BattleTest::StageJson(
                                                                                    {BattleTest::BuildingJson("p", -2, -3),
                                                                                     BattleTest::BuildingJson("n", 0, 0),
                                                                                     BattleTest::BuildingJson("b", 2, 3)},
                                                                                    "p", {"b"})})}})) {}

    void SetUp() override {
        _harness.Boot();
        Platform::Engine& engine = _harness.GetEngine();
        GameScene::Install(*engine.Scenes().GetScene(MainScene::NAME));
    }

    const std::vector<Platform::DrawCommand>& DrawFrame() {
        Platform::Renderer& renderer = _harness.GetEngine().Service<Platform::RendererService>().Get();
        renderer.BeginFrame();
        _harness.Run(BattleTest::FRAME);
        renderer.EndFrame();
        return renderer.DrawList();
    }

    // Sprite commands of one layer drawn at `building`'s position.
    std::vector<Platform::DrawCommand> At(const std::vector<Platform::DrawCommand>& list, const std::string& id,
                                          int layer) {
        const glm::vec2 at(_harness.BuildingById(id).GetTransform().Position());
        std::vector<Platform::DrawCommand> found;
        for (const auto& command : list)
            if (command.kind == Platform::DrawKind::Sprite && command.order.layer == layer &&
                glm::distance(command.position, at) < 1e-3f)
                found.push_back(command);
        return found;
    }

    BattleHarness _harness;
};

glm::vec4 Hex(std::uint32_t rgb) { return Platform::ColorFromRgb(rgb); }

TEST_F(VisualsSceneTest, DrawListPaintsEachSideInItsSkinAndShowsCounts) {
    const auto& list = DrawFrame();
    // The shipped catalogue: the player wears blue, the first bot of the first level vermillion.
    const auto playerBody = At(list, "p", DrawLayers::BODY);
    const auto botBody = At(list, "b", DrawLayers::BODY);
    const auto neutralBody = At(list, "n", DrawLayers::BODY);
    ASSERT_EQ(playerBody.size(), 1u);
    ASSERT_EQ(botBody.size(), 1u);
    ASSERT_EQ(neutralBody.size(), 1u);
    EXPECT_TRUE(Near(playerBody[0].color, Hex(0x005685)));
    EXPECT_TRUE(Near(botBody[0].color, Hex(0xA04600)));
    EXPECT_TRUE(Near(neutralBody[0].color, glm::vec4(1.0f)));
    EXPECT_EQ(playerBody[0].sprite, "skins/sprites/building_keep.svg");

    Building& player = _harness.BuildingById("p");
    const float share = std::clamp(player.CurrentPopulation() / player.GetPopulation()->CurrentCap(), 0.0f, 1.0f);
    const glm::vec4 full = Hex(0x0072B2);
    const auto playerBack = At(list, "p", DrawLayers::BACK);
    ASSERT_EQ(playerBack.size(), 1u);
    EXPECT_TRUE(Near(playerBack[0].color, glm::mix(glm::mix(glm::vec4(1.0f), full, 0.4f), full, share)));

    const std::string count = std::to_string(static_cast<int>(player.CurrentPopulation()));
    EXPECT_TRUE(std::any_of(list.begin(), list.end(), [&](const Platform::DrawCommand& c) {
        return c.kind == Platform::DrawKind::Text && c.text == count && c.order.layer == DrawLayers::LABEL;
    })) << "no label " << count;
}

TEST_F(VisualsSceneTest, SentFightersAreDrawnInThePlayersFighterColour) {
    ASSERT_TRUE(_harness.StartBattle());
    _harness.Run(1.0f);
    _harness.Send("p", "n");
    _harness.Run(0.3f);
    const auto& list = DrawFrame();
    const Platform::Renderer& renderer = _harness.GetEngine().Service<Platform::RendererService>().Get();
    std::size_t fighters = 0;
    for (const auto& command : list)
        if (command.order.layer == DrawLayers::FIGHTER) {
            // Fighters wearing one sprite are drawn as one batch.
            ASSERT_EQ(command.kind, Platform::DrawKind::Sprites);
            EXPECT_EQ(command.sprite, "skins/sprites/fighter_scout.svg");
            for (const Platform::SpriteInstance& copy : renderer.SpritesOf(command)) {
                EXPECT_TRUE(Near(copy.color, Hex(0x006197)));
                ++fighters;
            }
        }
    EXPECT_GT(fighters, 0u);
}

TEST_F(VisualsSceneTest, OwnerRingsPlayOnlyOnThePlayersBuildingsThenHide) {
    auto ringOf = [&](const std::string& id) {
        return &_harness.BuildingById(id).GetTransform().Find("OwnerIndicator")->GetGameObject();
    };
    _harness.Run(0.5f);
    EXPECT_FALSE(ringOf("p")->ActiveSelf()) << "a ring before the battle is about to start";
    // GamePreStarted comes with the start of the battle.
    ASSERT_TRUE(_harness.StartBattle());
    EXPECT_TRUE(ringOf("p")->ActiveSelf());
    EXPECT_FALSE(ringOf("b")->ActiveSelf());
    EXPECT_FALSE(ringOf("n")->ActiveSelf());
    // Six rings of half a second each, then hidden.
    _harness.Run(2.8f);
    EXPECT_TRUE(ringOf("p")->ActiveSelf());
    _harness.Run(0.3f);
    EXPECT_FALSE(ringOf("p")->ActiveSelf());
}

}  // namespace

/*
 * Checks the colours, sprites, labels and motion the battlefield shows, in two ways.
 * BuildingSkinTest paints hand-made buildings and reads the colours straight off their sprites,
 * with the expected values taken from the side's palette. VisualsSceneTest boots a small level and
 * reads the renderer's draw list: DrawFrame runs the game one frame between BeginFrame and
 * EndFrame, and At and OfLayer copy out the commands of one layer. Its expected side colours are
 * fixed hex values, so a change to the catalogue's colours has to be followed here.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <vector>

#include "app/GameScene.h"
#include "battlefield/Building.h"
#include "battlefield/BuildingArt.h"
#include "battlefield/BuildingSkinSetter.h"
#include "battlefield/BuildingVisualState.h"
#include "battlefield/DrawLayers.h"
#include "battlefield/DrawnFighters.h"
#include "battlefield/Fighter.h"
#include "battlefield/FighterView.h"
#include "battlefield/Population.h"
#include "flow/BattleHarness.h"
#include "flow/GameplayController.h"
#include "flow/MainScene.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Renderer.h"
#include "platform/Scene.h"
#include "platform/Transform.h"
#include "skins/SkinFixture.h"

namespace {

using BattleTest::BattleHarness;

::testing::AssertionResult Near(glm::vec4 actual, glm::vec4 expected) {
    // The first channel more than 0.001 off, alpha included, fails the comparison and both colours
    // go into the message. A difference of 1/255, about 0.0039, is already too much.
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
        // Parts takes the body first, then the back, then the list of further backs, which is not
        // the order the children are created in.
        setter = &object.AddComponent<BuildingSkinSetter>(BuildingSkinSetter::Parts{body, back, {extraBack}});
        setter->SetSkinManager(&skins);
    }
};

class BuildingSkinTest : public SkinTest {
protected:
    void SetUp() override {
        SkinTest::SetUp();
        _game = Start();
        // Without this the sides have no skins, and SelectSkin on a setter would leave the sprites
        // as they are.
        _game->manager->SelectSkins();
    }
    // The game saves its store as it closes: it goes before the folder does.
    void TearDown() override {
        _game.reset();
        SkinTest::TearDown();
    }
    const ColorPalette& PaletteOf(PlayerType side) { return _game->manager->GetSkinByPlayer(side).Color->Palette(); }

    // Held by pointer so that TearDown can destroy the game before the base class cleans up.
    std::unique_ptr<SkinGame> _game;
};

TEST_F(BuildingSkinTest, BackShadesFromPaleToFullWithThePopulation) {
    PaintedBuilding building(_game->engine, *_game->manager, 10);
    building.setter->SelectSkin(PlayerType::First, false);
    const ColorPalette& palette = PaletteOf(PlayerType::First);
    const glm::vec4 full = palette.SpawnerLevel0.Color;
    // An empty building is not white but 40 % of the way from white to the full colour: a channel
    // that is 0 in the full colour is 0.6 here.
    const glm::vec4 empty = glm::mix(glm::vec4(1.0f), full, 0.4f);

    EXPECT_TRUE(Near(building.body->Color(), palette.SpawnerLevel2.Color));
    EXPECT_EQ(building.body->Sprite(), "b0.svg");
    struct Case {
        int count;
        float share;
    };
    // The share is the count over the cap of 10, held at 1 above it: 5 gives 0.5, while 25 looks
    // the same as 10.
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
    // The neutral side still has a palette colour for its back; only the body stays white.
    EXPECT_TRUE(Near(neutral.setter->BaseColorMax(), PaletteOf(PlayerType::Neutral).SpawnerLevel0.Color));
}

TEST_F(BuildingSkinTest, InactiveBuildingFadesToQuarterAlphaAndCountsEightyPercentAsFull) {
    PaintedBuilding building(_game->engine, *_game->manager, 10);
    building.setter->SelectSkin(PlayerType::First, false);
    // Measured against the whole cap, 4 would give a share of 0.4 and a visibly paler back, so
    // this count tells the two rules apart.
    building.population->SetCurrentPopulation(4);  // 4 of 8 (80 % of the cap): half way
    building.setter->SelectSkin(PlayerType::First, true);
    // 40 frames of 1/64 s make 0.625 s, enough for the fade to reach its end before the colours
    // are read.
    _game->engine.Run(40, 1.0f / 64.0f);

    glm::vec4 full = PaletteOf(PlayerType::First).SpawnerLevel0.Color;
    glm::vec4 empty = glm::mix(glm::vec4(1.0f), full, 0.4f);
    // Both ends of the blend get the same alpha, so the mixed colour below has 0.25 whatever the
    // share.
    full.a = empty.a = 0.25f;
    glm::vec4 body = PaletteOf(PlayerType::First).SpawnerLevel2.Color;
    body.a = 0.25f;
    EXPECT_TRUE(Near(building.back->Color(), glm::mix(empty, full, 0.5f)));
    EXPECT_TRUE(Near(building.body->Color(), body));
}

TEST_F(BuildingSkinTest, SideWithoutSkinsChangesNothing) {
    // A second game in its own subfolder, so it doesn't share a store with _game, whose skins
    // SetUp has already chosen.
    SkinGame fresh(_dir / "fresh", _asset);  // skins never chosen
    PaintedBuilding building(fresh.engine, *fresh.manager, 10);
    // An arbitrary colour set beforehand makes any repainting by SelectSkin show up.
    building.body->SetColor({0.1f, 0.2f, 0.3f, 1.0f});
    building.setter->SelectSkin(PlayerType::First, false);
    EXPECT_TRUE(Near(building.body->Color(), {0.1f, 0.2f, 0.3f, 1.0f}));
}

// A live main scene with the world pass: a player, one bot and a neutral building.
class VisualsSceneTest : public ::testing::Test {
protected:
    // The same colour as the "#336655" string in Level(); the two have to change together.
    static constexpr std::uint32_t GROUND = 0x336655;

    VisualsSceneTest() : _harness(BattleTest::MakeLevelList({{"levels/visuals.json", Level()}})) {}

    static nlohmann::json Level() {
        // "p" is named as the player's building and "b" as the bot's; "n" is in neither place and
        // so stays neutral. It stands exactly halfway between them, about 3.6 units from each.
        nlohmann::json level = BattleTest::LevelJson(
            "visuals",
            {BattleTest::StageJson({BattleTest::BuildingJson("p", -2, -3),
                                    BattleTest::BuildingJson("n", 0, 0), BattleTest::BuildingJson("b", 2, 3)},
                                   "p", {"b"})});
        level["environment"] = {{"color", "#336655"}};
        return level;
    }

    void SetUp() override {
        // Boot has to come first, because the world pass is installed into the main scene, which
        // is looked up by name and dereferenced at once.
        _harness.Boot();
        Platform::Engine& engine = _harness.GetEngine();
        GameScene::Install(*engine.Scenes().GetScene(MainScene::NAME));
    }

    const std::vector<Platform::DrawCommand>& DrawFrame() {
        // Each call moves the game on by one frame, so calling it twice also lets time pass. The
        // result refers to the renderer's own list, which the next call can change; finish reading
        // it first, or keep the copies At and OfLayer return.
        Platform::Renderer& renderer = _harness.GetEngine().Service<Platform::RendererService>().Get();
        renderer.BeginFrame();
        _harness.Run(BattleTest::FRAME);
        renderer.EndFrame();
        return renderer.DrawList();
    }

    // Sprite commands of one layer drawn within `reach` of `building`'s position.
    std::vector<Platform::DrawCommand> At(const std::vector<Platform::DrawCommand>& list,
                                          const std::string& id, int layer, float reach = 1e-3f) {
        // Only x and y count, and the reach is strict. The default finds sprites centred on the
        // building; parts drawn off centre need a larger reach, which should stay well below the
        // 3.6 units between buildings.
        const glm::vec2 at(_harness.BuildingById(id).GetTransform().Position());
        std::vector<Platform::DrawCommand> found;
        for (const auto& command : list)
            if (command.kind == Platform::DrawKind::Sprite && command.order.layer == layer &&
                glm::distance(command.position, at) < reach)
                found.push_back(command);
        return found;
    }
    static std::vector<Platform::DrawCommand> OfLayer(const std::vector<Platform::DrawCommand>& list,
                                                      int layer) {
        // Takes commands of every kind, where At takes sprites only.
        std::vector<Platform::DrawCommand> found;
        std::copy_if(list.begin(), list.end(), std::back_inserter(found),
                     [layer](const Platform::DrawCommand& c) { return c.order.layer == layer; });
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
    // No time has run since the list was drawn, so the population read here is the one the back
    // and the label show. With 10 of a cap of 50 the share would be 0.2.
    const float share = std::clamp(player.CurrentPopulation() / player.GetPopulation()->CurrentCap(), 0.0f, 1.0f);
    const glm::vec4 full = Hex(0x0072B2);
    const auto playerBack = At(list, "p", DrawLayers::BACK);
    ASSERT_EQ(playerBack.size(), 1u);
    EXPECT_TRUE(Near(playerBack[0].color, glm::mix(glm::mix(glm::vec4(1.0f), full, 0.4f), full, share)));

    // The label shows the population cut down to a whole number: 10.7 reads "10".
    const std::string count = std::to_string(static_cast<int>(player.CurrentPopulation()));
    EXPECT_TRUE(std::any_of(list.begin(), list.end(), [&](const Platform::DrawCommand& c) {
        return c.kind == Platform::DrawKind::Text && c.text == count && c.order.layer == DrawLayers::LABEL;
    })) << "no label " << count;
}

TEST_F(VisualsSceneTest, CountsTooSmallToReadAreLeftOutUntilTheViewGrowsAgain) {
    // Counts the texts on the label layer, wherever they stand.
    const auto labels = [](const std::vector<Platform::DrawCommand>& list) {
        return std::count_if(list.begin(), list.end(), [](const Platform::DrawCommand& c) {
            return c.kind == Platform::DrawKind::Text && c.order.layer == DrawLayers::LABEL;
        });
    };
    Platform::Renderer& renderer = _harness.GetEngine().Service<Platform::RendererService>().Get();
    const glm::ivec2 window = renderer.ViewportSize();
    // Labels must be there at full size, or their absence in the small view would prove nothing.
    ASSERT_GT(labels(DrawFrame()), 0);
    // A tiny view of the same level (as behind the menu of a short window): a few pixels a number.
    renderer.SetViewportSize(window / 8);
    DrawFrame();  // the camera takes the new size for the next frame
    const auto& small = DrawFrame();
    EXPECT_EQ(labels(small), 0);
    EXPECT_EQ(At(small, "p", DrawLayers::BODY).size(), 1u) << "the building itself is still drawn";
    renderer.SetViewportSize(window);
    // As when shrinking, one frame passes before the camera has the new size, so only the next one
    // is judged.
    DrawFrame();
    EXPECT_GT(labels(DrawFrame()), 0);
}

TEST_F(VisualsSceneTest, SentFightersAreDrawnInThePlayersFighterColour) {
    ASSERT_TRUE(_harness.StartBattle());
    _harness.Run(1.0f);
    _harness.Send("p", "n");
    _harness.Run(0.3f);
    const auto& list = DrawFrame();
    // This loop would pass on a list with no fighter commands at all; the size check on the
    // unpacked instances below is what proves that fighters were drawn.
    for (const auto& command : list)
        if (command.order.layer == DrawLayers::FIGHTER) {
            EXPECT_EQ(command.sprite, "skins/sprites/fighter_scout.svg");
        }
    const auto fighters =
        FighterTesting::DrawnFighters(_harness.GetEngine().Service<Platform::RendererService>().Get());
    ASSERT_GT(fighters.size(), 0u);
    for (const Platform::SpriteInstance& fighter : fighters) EXPECT_TRUE(Near(fighter.color, Hex(0x006197)));
}

TEST_F(VisualsSceneTest, FightersAreDrawnFacingTheWaypointTheyWalkTo) {
    std::vector<Fighter*> sent;
    // Subscribed before the battle starts, so that fighters of both sides are collected from the
    // first one on. It is declared after the vector its callback fills, so it is destroyed before
    // that vector.
    Platform::Subscription created(Fighter::FighterCreated(),
                                   [&sent](Fighter& fighter) { sent.push_back(&fighter); });
    ASSERT_TRUE(_harness.StartBattle());
    _harness.Send("p", "b");
    _harness.Run(1.0f);  // out on the corridor, past the turns onto their lanes
    DrawFrame();
    const auto fighters =
        FighterTesting::DrawnFighters(_harness.GetEngine().Service<Platform::RendererService>().Get());
    int checked = 0;
    for (Fighter* fighter : sent) {
        // The dead are not looked for in the drawing, and a fighter with no waypoint left has no
        // heading to compare.
        if (fighter->IsDied() || fighter->WaypointCount() == 0) continue;
        const glm::vec2 at(fighter->Position());
        const auto drawn = std::find_if(
            fighters.begin(), fighters.end(),
            [&](const Platform::SpriteInstance& c) { return glm::distance(c.position, at) < 1e-4f; });
        // Stops the test here, since the iterator is dereferenced below.
        ASSERT_NE(drawn, fighters.end());
        const glm::vec2 ahead = glm::vec2(fighter->GetWaypoint()) - at;
        // The art points up, so a fighter heading h is drawn turned by h - 90 degrees.
        const float expected = glm::degrees(std::atan2(ahead.y, ahead.x)) - FighterView::ART_HEADING_DEGREES;
        // Angles are compared around the circle: 350 and -10 degrees differ by 360, which
        // std::remainder folds to 0.
        EXPECT_LT(std::abs(std::remainder(drawn->rotation - expected, 360.0f)), 10.0f);
        ++checked;
    }
    // Keeps the test from passing because nearly every fighter was skipped.
    EXPECT_GT(checked, 3);
}

TEST_F(VisualsSceneTest, FightersThatMeetInBattleLeaveSparksInTheirSidesColours) {
    ASSERT_TRUE(_harness.StartBattle());
    _harness.Run(1.0f);
    _harness.Send("p", "b");
    _harness.Send("b", "p");
    // A spark is the fighter colour of the player (blue) or of the first bot
    // (vermillion), mixed with some white.
    const auto ofASide = [](glm::vec3 spark) {
        for (std::uint32_t fighter : {0x006197u, 0xB55000u}) {
            const glm::vec3 side(Hex(fighter));
            const glm::vec3 toWhite = glm::vec3(1.0f) - side;
            // Projects the spark onto the line from the side's colour to white. The share is 0 at
            // the side's colour and 1 at white, so a spark mixed half and half gives 0.5. The
            // distance check then rejects colours that lie off that line, whatever their share.
            const float share = glm::dot(spark - side, toWhite) / glm::dot(toWhite, toWhite);
            if (share >= 0.0f && share <= 1.0f && glm::distance(spark, side + share * toWhite) < 1e-2f)
                return true;
        }
        return false;
    };
    bool seen = false;
    // Waits at most 256 frames for the waves to meet and stops after the first frame with sparks.
    // The flag is tested only between frames, so all the sparks of that frame are still checked.
    for (int frame = 0; frame < 4 * 64 && !seen; ++frame)
        for (const auto& command : OfLayer(DrawFrame(), DrawLayers::EFFECT)) {
            seen = true;
            EXPECT_TRUE(ofASide(glm::vec3(command.color))) << "a spark of no side's colour";
        }
    EXPECT_TRUE(seen) << "the waves met without a spark";
}

TEST_F(VisualsSceneTest, GroundIsDrawnUnderEverythingInTheLevelsEnvironmentColour) {
    const auto ground = OfLayer(DrawFrame(), DrawLayers::GROUND);
    // With no ground commands the loop below would check nothing and pass.
    ASSERT_FALSE(ground.empty());
    for (const auto& command : ground) EXPECT_TRUE(Near(command.color, Hex(GROUND)));
    EXPECT_LT(DrawLayers::GROUND, DrawLayers::TOWER_RANGE);
    // Between the tiles, a darker shade of the same colour.
    const glm::vec4 backdrop = _harness.GetEngine().Service<Platform::RendererService>().Get().ClearColor();
    // The constant is the share of black in the mix: 0 would leave the ground colour and 1 would
    // give plain black.
    EXPECT_TRUE(Near(backdrop, glm::mix(Hex(GROUND), glm::vec4(0, 0, 0, 1), GameScene::BACKDROP_DARKENING)));
}

TEST_F(VisualsSceneTest, GrowthMarkShowsOverThePlayersBuildingsOnly) {
    const auto& list = DrawFrame();
    // The mark is not centred on the building, hence the reach of 1, which still can't catch a
    // neighbour's mark.
    const auto marks = At(list, "p", DrawLayers::MARK, 1.0f);
    ASSERT_EQ(marks.size(), 1u);
    EXPECT_EQ(marks[0].sprite, BuildingArt::GROWTH_PLUS_SPRITE);  // not full yet: growing
    EXPECT_TRUE(At(list, "b", DrawLayers::MARK, 1.0f).empty());
    EXPECT_TRUE(At(list, "n", DrawLayers::MARK, 1.0f).empty());
}

TEST_F(VisualsSceneTest, ANewLevelPopsItsBuildingsIn) {
    Platform::Transform& visual = *_harness.BuildingById("p").GetTransform().Find(BuildingArt::VISUAL_NAME);
    // Read before any further time runs, since the buildings start to grow as soon as the level is
    // live.
    EXPECT_LT(visual.LocalScale().x, 0.5f) << "the level just became live";
    _harness.Run(0.6f);
    EXPECT_NEAR(visual.LocalScale().x, 1.0f, 1e-4f);
    const auto body = At(DrawFrame(), "p", DrawLayers::BODY);
    ASSERT_EQ(body.size(), 1u);
    // A rotation that ends on 360 degrees counts as 0 here, so a completed turn passes as upright.
    EXPECT_NEAR(std::remainder(body[0].rotation, 360.0f), 0.0f, 0.5f) << "the full turn ends upright";
}

TEST_F(VisualsSceneTest, OwnerRingsPlayOnlyOnThePlayersBuildingsThenHide) {
    auto ringOf = [&](const std::string& id) {
        // The result of Find is dereferenced, so every building asked about must have this child,
        // the bot's and the neutral one included; theirs just stays inactive.
        return &_harness.BuildingById(id).GetTransform().Find("OwnerIndicator")->GetGameObject();
    };
    _harness.Run(0.5f);
    EXPECT_FALSE(ringOf("p")->ActiveSelf()) << "a ring before the battle is about to start";
    // GamePreStarted comes with the start of the battle.
    ASSERT_TRUE(_harness.StartBattle());
    // No frame is run in between: the ring has to be active by the time StartBattle returns.
    EXPECT_TRUE(ringOf("p")->ActiveSelf());
    EXPECT_FALSE(ringOf("b")->ActiveSelf());
    EXPECT_FALSE(ringOf("n")->ActiveSelf());
    // Six rings of half a second each, then hidden.
    _harness.Run(2.8f);
    EXPECT_TRUE(ringOf("p")->ActiveSelf());
    // 2.8 s lies within the sixth ring, which lasts from 2.5 to 3.0 s; another 0.3 s makes 3.1 and
    // passes its end.
    _harness.Run(0.3f);
    EXPECT_FALSE(ringOf("p")->ActiveSelf());
}

}  // namespace

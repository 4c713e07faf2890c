// The shipped game on every window shape: no piece of a screen covers another or
// leaves the safe area, and in a battle the HUD and the banner cover no building.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/ShippedGameTest.h"
#include "battlefield/Building.h"
#include "battlefield/BuildingArt.h"
#include "flow/LevelInfo.h"
#include "flow/Stage.h"
#include "platform/Camera.h"
#include "platform/SafeArea.h"
#include "platform/Transform.h"
#include "services/ads/Advertisement.h"
#include "services/ads/SimulatedMediationNetwork.h"
#include "services/settings/UIPrivacyView.h"
#include "ui/UITestAdvert.h"
#include "ui/WindowShapes.h"
#include "ui/toolkit/UIAnchor.h"
#include "ui/toolkit/UICanvas.h"
#include "ui/toolkit/UIText.h"
#include "ui/toolkit/UIView.h"

namespace {

using Platform::ScreenRect;
using WindowShapes::Shape;

// What a graphic covers on the screen: a caption its glyphs, anything else its rectangle.
ScreenRect RectOf(const UIGraphic& graphic, Platform::Renderer& renderer) {
    if (const auto* text = dynamic_cast<const UIText*>(&graphic)) return text->DrawnRect(renderer);
    return ScreenRect::FromCenter(graphic.ScreenCenter(), graphic.ScreenSize());
}

std::string Describe(const ScreenRect& r) {
    return "(" + std::to_string(r.min.x) + ", " + std::to_string(r.min.y) + ")-(" + std::to_string(r.max.x) +
           ", " + std::to_string(r.max.y) + ")";
}

// One anchored part of a screen, with the rectangles of every graphic drawn in it.
struct Piece {
    // A path of object names, each nested piece adding "/" and its own name to its parent's, so a
    // failure tells where the piece sits.
    std::string name;
    // Kept one by one and not merged into a common bound, so the gaps between a piece's graphics
    // count as free space.
    std::vector<ScreenRect> rects;
};

// The pieces of the screens on show, from the bottom of the drawing up; a screen
// with a backdrop hides what lies under it, so only what is on top counts.
class ScreenSurvey {
public:
    // Holds the renderer by reference, so it must outlive the survey.
    explicit ScreenSurvey(Platform::Renderer& renderer) : _renderer(renderer) {}
    // Canvases must be added from the bottom of the drawing up, since a screen with a backdrop
    // throws away everything added before it. Each direct child of the canvas is taken as one
    // screen.
    void AddCanvas(const UICanvas& canvas) {
        for (const Platform::Transform* child : canvas.GetTransform().Children())
            AddScreen(child->GetGameObject());
    }
    const std::vector<Piece>& Pieces() const { return _pieces; }

private:
    void AddScreen(const Platform::GameObject& root) {
        if (!root.ActiveInHierarchy()) return;
        // Entry 0 is the screen itself and takes the graphics that have no anchored parent below
        // the root. The pieces are gathered apart from `_pieces`, so that a backdrop found
        // anywhere in the screen clears the earlier screens but not this one.
        std::vector<Piece> own{{root.Name(), {}}};
        bool covers = false;
        Collect(root, 0, own, covers);
        if (covers) _pieces.clear();
        // An anchored object that only groups other pieces has no rectangles of its own and is
        // dropped.
        for (Piece& piece : own)
            if (!piece.rects.empty()) _pieces.push_back(std::move(piece));
    }
    static UIAnchorFill FillOf(const Platform::GameObject& object) {
        const UIAnchor* anchor = object.GetComponent<UIAnchor>();
        return anchor ? anchor->Fill() : UIAnchorFill::None;
    }
    // Both kinds are meant to lie behind other parts, so counting them as pieces would report an
    // overlap with whatever is drawn on them. Only a fill of Both also hides the screens below.
    static bool IsVeil(const Platform::GameObject& object) {
        return FillOf(object) == UIAnchorFill::Both || FillOf(object) == UIAnchorFill::OutToEdge;
    }
    // Graphics join the piece of their nearest anchored parent; backdrops and veils
    // join none, and a backdrop hides the screens under its own.
    void Collect(const Platform::GameObject& object, size_t piece, std::vector<Piece>& pieces, bool& covers) {
        if (!object.ActiveInHierarchy()) return;
        if (IsVeil(object)) {
            // Once set, `covers` stays set for the rest of the screen. The return also skips the
            // children, so graphics placed under a veil are not surveyed.
            covers = covers || FillOf(object) == UIAnchorFill::Both;
            return;
        }
        for (const UIGraphic* graphic : object.GetComponents<UIGraphic>()) {
            if (!graphic->Enabled()) continue;
            const ScreenRect rect = RectOf(*graphic, _renderer);
            if (!rect.IsEmpty()) pieces[piece].rects.push_back(rect);
        }
        for (const Platform::Transform* child : object.GetTransform().Children()) {
            const Platform::GameObject& next = child->GetGameObject();
            // Set afresh for each child, so an anchored child does not draw its later siblings
            // into its own piece.
            size_t into = piece;
            if (next.GetComponent<UIAnchor>() && !IsVeil(next)) {
                // Pieces are passed on by index because push_back may move the vector's contents,
                // which would leave a reference to a piece dangling.
                pieces.push_back({pieces[piece].name + "/" + next.Name(), {}});
                into = pieces.size() - 1;
            }
            Collect(next, into, pieces, covers);
        }
    }

    Platform::Renderer& _renderer;
    std::vector<Piece> _pieces;
};

// What both suites share: setting the window's shape, and surveying what is on show. The shape is
// kept in the engine's services, so it can be set before the main scene exists and changed again
// during play.
class WindowShapeGame : public ShippedGame::ShippedGameTest {
protected:
    void SetShape(const Shape& shape) {
        _engine->Service<Platform::RendererService>().Get().SetViewportSize(shape.size);
        _engine->Service<Platform::SafeArea>().Set(shape.insets);
    }
    Platform::Renderer& Renderer() { return _engine->Service<Platform::RendererService>().Get(); }
    // Worked out from the current viewport on each call, so it follows a later SetShape.
    ScreenRect Safe() {
        const glm::vec2 size(_engine->Service<Platform::RendererService>().Get().ViewportSize());
        return _engine->Service<Platform::SafeArea>().Inside(size);
    }
    // Reaches each canvas through a part known to sit on it, skipping parts that were not built.
    // The parts must belong to different canvases: one listed twice would be surveyed twice, and
    // its pieces would seem to cover themselves.
    std::vector<const UICanvas*> Canvases() const {
        std::vector<const UICanvas*> canvases;
        if (_parts.upgrades.panel)
            canvases.push_back(_parts.upgrades.panel->GetComponentInParent<UICanvas>());
        if (_parts.services.privacy.view)
            canvases.push_back(_parts.services.privacy.view->GetComponentInParent<UICanvas>());
        if (_parts.services.testAdvert)
            canvases.push_back(_parts.services.testAdvert->GetComponent<UICanvas>());
        // Must come before the sort, whose comparison dereferences every entry.
        std::erase(canvases, nullptr);
        // Lowest order first, as the survey needs it; canvases of equal order stay as listed
        // above.
        std::stable_sort(canvases.begin(), canvases.end(), [](const UICanvas* a, const UICanvas* b) {
            return a->SortOrder() < b->SortOrder();
        });
        return canvases;
    }

    // Every piece on show lies inside the safe area and clear of every other piece.
    void ExpectNothingOverlaps(const std::string& state) {
        SCOPED_TRACE(state);
        ScreenSurvey survey(Renderer());
        for (const UICanvas* canvas : Canvases()) survey.AddCanvas(*canvas);
        const std::vector<Piece>& pieces = survey.Pieces();
        // With no pieces the loops below would pass without checking anything.
        EXPECT_FALSE(pieces.empty());
        const ScreenRect safe = Safe();
        // A pixel of slack keeps rounding out.
        const ScreenRect slack{safe.min - glm::vec2(1.0f), safe.max + glm::vec2(1.0f)};
        for (size_t i = 0; i < pieces.size(); ++i) {
            for (const ScreenRect& rect : pieces[i].rects)
                EXPECT_TRUE(slack.Contains(rect)) << pieces[i].name << " at " << Describe(rect)
                                                  << " leaves the safe area " << Describe(safe);
            // Starting at i + 1 takes each pair once and never compares a piece with itself, so a
            // caption may lie on its own button's picture. A nested anchored piece is a separate
            // entry and must stay clear of its parent's graphics.
            for (size_t j = i + 1; j < pieces.size(); ++j)
                for (const ScreenRect& a : pieces[i].rects)
                    for (const ScreenRect& b : pieces[j].rects)
                        EXPECT_FALSE(a.Overlaps(b)) << pieces[i].name << " " << Describe(a) << " covers "
                                                    << pieces[j].name << " " << Describe(b);
        }
    }
};

class WindowShapesTest : public WindowShapeGame, public ::testing::WithParamInterface<Shape> {
protected:
    // Runs before the main scene is built, so the screens are laid out for this shape from the
    // start.
    void Prepare(Platform::Engine&) override { SetShape(GetParam()); }
};

// One walk through the game in which each state starts from the one before, so the order of the
// steps matters. It waits for the banner first, so that the menu is checked with the banner in
// place.
TEST_P(WindowShapesTest, EveryScreenKeepsItsPiecesApartAndInsideTheSafeArea) {
    const Platform::GameObject* banner = _parts.services.testAdvert->GetParts().banner;
    ASSERT_TRUE(RunUntil(10.0f, [&] { return banner->ActiveInHierarchy(); })) << "no banner came up";
    ExpectNothingOverlaps("menu");

    const struct {
        const char* name;
        UIView* view;
    } dialogs[] = {{"rate prompt", _parts.services.rate.view},
                   {"consent", _parts.services.privacy.view->GetComponent<UIView>()},
                   {"win", _parts.win.view},
                   {"lose", _parts.lose.view},
                   {"store", _parts.store.view},
                   {"settings", _parts.settings.view},
                   {"reward box", _parts.fillbox.view},
                   {"new skin", _parts.extraction.view},
                   {"welcome back", _parts.offline.view}};
    for (const auto& dialog : dialogs) {
        ASSERT_NE(dialog.view, nullptr) << dialog.name;
        dialog.view->Show(false);
        // The dialog gets a single frame, so it has to be in its final place by then. It is hidden
        // again before the next one, which keeps two dialogs from being up together.
        Frame();
        ExpectNothingOverlaps(dialog.name);
        dialog.view->Hide(false);
    }

    auto* ads = Resolve<Tessel::Advertisement::Advertisement>();
    ASSERT_NE(ads, nullptr);
    // These are seconds of game time, at most 1200 fixed steps, not time on the clock.
    ASSERT_TRUE(RunUntil(20.0f, [&] { return ads->IsRewardedAvailable(); }));
    ads->ShowRewardedVideo(nullptr, nullptr, nullptr, "window_shapes");
    Run(0.5f);
    ExpectNothingOverlaps("test advert");
    // The advert has to be gone before the tap below, which must reach the play button.
    _parts.services.network->CloseAdvert();
    Run(0.5f);

    Tap(PlayButtonCenter());
    // Short enough to catch the countdown before the battle starts; the wait for the battle comes
    // after the check.
    Run(1.0f);
    ExpectNothingOverlaps("countdown");
    ASSERT_TRUE(RunUntil(6.0f, [&] { return Resolve<GameplayController>()->IsBattleRunning(); }));
    Run(0.5f);
    ExpectNothingOverlaps("battle");
    PressBack();
    Run(0.5f);
    ExpectNothingOverlaps("pause");
}

INSTANTIATE_TEST_SUITE_P(Windows, WindowShapesTest, ::testing::ValuesIn(WindowShapes::All()),
                         WindowShapes::Name);

// A level and the stage of it that is played.
struct Stage {
    // Counted from 1, while `stage` is counted from 0. Inside this namespace the plain name Stage
    // means this struct, so the game's own class has to be written ::Stage.
    int level;
    int stage;
};

// Runs every window shape with every listed stage. Prepare picks both, and ExpectBuildingsClear
// compares the buildings with what is drawn over them.
class BattleFramingTest : public WindowShapeGame,
                          public ::testing::WithParamInterface<std::tuple<Shape, Stage>> {
protected:
    void Prepare(Platform::Engine& engine) override {
        SetShape(std::get<0>(GetParam()));
        const Stage stage = std::get<1>(GetParam());
        auto& prefs = engine.Service<Platform::Preferences>();
        // Replaces the values the base SetUp wrote just before, while the main scene is still
        // unbuilt and has read none of them. For Stage{18, 1} both saved levels are 17, the
        // absolute number is 19 and the current stage is 1.
        prefs.SetInt("saved_level_raw", stage.level - 1);
        prefs.SetInt("saved_level_num", stage.level - 1);
        prefs.SetInt(GameplayController::ABSOLUTE_LEVEL_NUM_KEY, stage.level + 1);
        prefs.SetInt(GameplayController::CURRENT_STAGE_KEY, stage.stage);
    }

    // The building's back plate, as drawn.
    static ScreenRect ScreenRectOf(const Building& building, const Platform::Camera& camera) {
        const glm::vec3 center = camera.WorldToScreen(building.GetTransform().Position());
        // World size times pixels per unit: a plate of 2 units at a scale of 1.5 with 40 pixels to
        // the unit is 120 pixels wide. The plate is taken as square, so the x scale serves both
        // sides.
        const float size = BuildingArt::BACK_SIZE * building.StartScale().x * camera.PixelsPerUnit();
        return ScreenRect::FromCenter(glm::vec2(center), glm::vec2(size));
    }

    void ExpectBuildingsClear(const std::string& when) {
        SCOPED_TRACE(when);
        const Platform::Camera* camera = _engine->Service<Platform::RendererService>().Get().GetCamera();
        ASSERT_NE(camera, nullptr);
        // Everything that may hide a building: the graphics of the HUD's top pieces and those of
        // the banner.
        std::vector<ScreenRect> covers;
        for (Platform::GameObject* piece : _parts.hudTop)
            for (const UIGraphic* graphic : piece->GetComponentsInChildren<UIGraphic>())
                covers.push_back(RectOf(*graphic, Renderer()));
        const Platform::GameObject* banner = _parts.services.testAdvert->GetParts().banner;
        ASSERT_TRUE(banner->ActiveInHierarchy()) << "the banner is up during a battle";
        for (const UIGraphic* graphic : banner->GetComponentsInChildren<UIGraphic>())
            covers.push_back(RectOf(*graphic, Renderer()));

        ::Stage* stage = Resolve<LevelController>()->CurrentLevel()->CurrentStage();
        ASSERT_NE(stage, nullptr);
        const ScreenRect safe = Safe();
        for (const Building* building : stage->Buildings()) {
            const ScreenRect rect = ScreenRectOf(*building, *camera);
            const std::string name = building->GetGameObject().Name();
            // There is no pixel of slack here, unlike in ExpectNothingOverlaps.
            EXPECT_TRUE(safe.Contains(rect))
                << name << " at " << Describe(rect) << " leaves " << Describe(safe);
            for (const ScreenRect& cover : covers)
                EXPECT_FALSE(rect.Overlaps(cover))
                    << name << " at " << Describe(rect) << " is under " << Describe(cover);
        }
    }
};

TEST_P(BattleFramingTest, TheHudAndTheBannerCoverNoBuildingOfTheStage) {
    ASSERT_TRUE(StartBattle());
    Run(1.5f);  // the camera has moved to the battle's framing
    ExpectBuildingsClear("framed for the window");
    // Turned on its side mid-battle: the framing follows at once.
    const Shape shape = std::get<0>(GetParam());
    // Width and height change places and the insets move round with them, so a window of 540 by
    // 960 becomes 960 by 540.
    SetShape({shape.name,
              {shape.size.y, shape.size.x},
              {shape.insets.top, shape.insets.right, shape.insets.bottom, shape.insets.left}});
    // Two frames leave no time for a gradual camera move, so this fails if the framing drifts to
    // its new place.
    Frame();
    Frame();
    ExpectBuildingsClear("turned");
}

INSTANTIATE_TEST_SUITE_P(WindowsAndLevels, BattleFramingTest,
                         ::testing::Combine(::testing::ValuesIn(WindowShapes::All()),
                                            ::testing::Values(Stage{1, 0}, Stage{12, 0}, Stage{16, 0},
                                                              Stage{18, 1}, Stage{19, 0}, Stage{20, 2})),
                         [](const ::testing::TestParamInfo<std::tuple<Shape, Stage>>& info) {
                             // Test names must be unique and may hold only letters, digits and
                             // underscores, so shape, level and stage are joined into one word.
                             // The stage is shown from 1: Stage{20, 2} ends in "_Level20Stage3".
                             const Stage stage = std::get<1>(info.param);
                             return std::get<0>(info.param).name + "_Level" + std::to_string(stage.level) +
                                    "Stage" + std::to_string(stage.stage + 1);
                         });

}  // namespace

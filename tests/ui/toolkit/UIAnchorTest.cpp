/*
 * Lays out one anchored screen at each shared window shape and checks where its parts land in
 * window pixels. The fixture sets the viewport and safe-area margins, builds the screen, a
 * backdrop and nine pieces, then renders a frame, so test bodies can read rectangles at once. The
 * expected places come from the same margins through the safe area service. The closing test needs
 * no scene and feeds the safe area margins larger than its window.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/SafeArea.h"
#include "ui/UITestScene.h"
#include "ui/WindowShapes.h"
#include "ui/toolkit/UIAnchor.h"
#include "ui/toolkit/UIImage.h"
#include "ui/toolkit/UIView.h"

namespace {

using WindowShapes::Shape;

constexpr float PIECE = 40.0f;  // canvas units

Platform::ScreenRect RectOf(const UIGraphic& graphic) {
    return Platform::ScreenRect::FromCenter(graphic.ScreenCenter(), graphic.ScreenSize());
}

class UIAnchorTest : public ::testing::TestWithParam<Shape> {
protected:
    void SetUp() override {
        scene.Renderer().SetViewportSize(GetParam().size);
        scene.engine.Service<Platform::SafeArea>().Set(GetParam().insets);
        // A screen pinned to the centre, its backdrop and one piece at every anchor
        // point, each kept inside its edges by half its size.
        Platform::GameObject& screen = scene.Child("Screen", {270, 480});
        screen.AddComponent<UIAnchor>(UIAnchorPoint::Center);
        screen.AddComponent<UIView>(UIViewAnimation::FadeScale, 0.2f);
        Platform::GameObject& back = scene.Child("Backdrop", {0, 0}, &screen);
        backdrop = &back.AddComponent<UIImage>();
        back.AddComponent<UIAnchor>(UIAnchorPoint::Center, glm::vec2(0.0f), UIAnchorArea::Window, UIAnchorFill::Both);
        for (int i = 0; i < 9; ++i) {
            // i % 3 is the column and i / 3 the row, so i = 0 gives {20, 20}, i = 4 gives {0, 0}
            // and i = 8 gives {-20, -20}. Without this shift an edge piece would hang half outside
            // the safe area.
            const glm::vec2 inward{(1 - i % 3) * PIECE * 0.5f, (1 - i / 3) * PIECE * 0.5f};
            Platform::GameObject& piece = scene.Child("Piece", {0, 0}, &screen);
            pieces[i] = &piece.AddComponent<UIImage>();
            pieces[i]->SetSize({PIECE, PIECE});
            // The cast relies on the anchor points being numbered row by row from the top left,
            // the order the test reads back.
            piece.AddComponent<UIAnchor>(static_cast<UIAnchorPoint>(i), inward);
        }
        scene.RenderFrame();
    }

    // The safe area in window pixels.
    Platform::ScreenRect Safe() {
        return scene.engine.Service<Platform::SafeArea>().Inside(glm::vec2(GetParam().size));
    }

    UITestScene scene;
    UIImage* backdrop = nullptr;
    UIImage* pieces[9] = {};
};

TEST_P(UIAnchorTest, PiecesKeepToTheirEdgeOfTheSafeAreaAndBackdropsFillTheWindow) {
    const glm::vec2 window(GetParam().size);
    const Platform::ScreenRect safe = Safe();
    // For the 1080x2340 notched phone the safe area is 1080x2140, so this is min(2.0, 2.23) = 2.
    const float scale = std::min(safe.Size().x / 540.0f, safe.Size().y / 960.0f);
    EXPECT_FLOAT_EQ(scene.canvas.Scale(), scale)
        << "the whole reference fits the safe area, as large as it can";
    EXPECT_EQ(RectOf(*backdrop), (Platform::ScreenRect{{0, 0}, window}));

    for (int i = 0; i < 9; ++i) {
        SCOPED_TRACE("anchor " + std::to_string(i));
        const Platform::ScreenRect rect = RectOf(*pieces[i]);
        EXPECT_NEAR(rect.Size().x, PIECE * scale, 1e-3f);
        EXPECT_TRUE(safe.Contains(rect));
        // Column left, centre or right; row top, middle or bottom.
        const float x[] = {rect.min.x - safe.min.x, rect.Center().x - safe.Center().x, rect.max.x - safe.max.x};
        const float y[] = {rect.min.y - safe.min.y, rect.Center().y - safe.Center().y, rect.max.y - safe.max.y};
        // Only the gap for the piece's own column and row must vanish: i = 5 checks x[2], the
        // right edges, and y[1], the middles.
        EXPECT_NEAR(x[i % 3], 0.0f, 0.01f);
        EXPECT_NEAR(y[i / 3], 0.0f, 0.01f);
    }
}

TEST_P(UIAnchorTest, AHiddenScreenIsInPlaceBeforeItShowsAndPopsInAboutItsAnchor) {
    UIView& view = *backdrop->GetTransform().Parent()->GetGameObject().GetComponent<UIView>();
    view.Hide(false);
    scene.RenderFrame();
    const Platform::ScreenRect corner = RectOf(*pieces[static_cast<int>(UIAnchorPoint::BottomRight)]);
    EXPECT_NEAR(corner.max.x, Safe().max.x, 0.01f);
    EXPECT_NEAR(corner.max.y, Safe().max.y, 0.01f);

    view.Show();
    scene.RenderFrame();  // part way through the pop: smaller, nearer the centre
    const Platform::ScreenRect popping = RectOf(*pieces[static_cast<int>(UIAnchorPoint::BottomRight)]);
    EXPECT_LT(popping.Size().x, corner.Size().x);
    EXPECT_LT(popping.max.x, corner.max.x);
    // Half a second outlasts the 0.2 second animation, so the piece must be back exactly where it
    // was measured while hidden.
    scene.Seconds(0.5f);
    scene.RenderFrame();
    EXPECT_EQ(RectOf(*pieces[static_cast<int>(UIAnchorPoint::BottomRight)]), corner);
}

INSTANTIATE_TEST_SUITE_P(Windows, UIAnchorTest, ::testing::ValuesIn(WindowShapes::All()), WindowShapes::Name);

TEST(SafeAreaTest, MarginsThatMeetLeaveAnEmptyAreaInsideTheWindowAndNegativeOnesNone) {
    Platform::SafeArea area;
    area.Set({-5, 10, 400, 990});
    EXPECT_EQ(area.Get(), (Platform::Insets{0, 10, 400, 990}));
    // The -5 was stored as 0, so x runs from 0 to 600 - 400 = 200. Top and bottom ask for 1000 of
    // 500 pixels, so both edges meet at 500 * 10 / 1000 = 5.
    const Platform::ScreenRect inside = area.Inside({600, 500});
    EXPECT_EQ(inside.min.x, 0.0f);
    EXPECT_EQ(inside.max.x, 200.0f);
    EXPECT_TRUE(inside.IsEmpty());
    EXPECT_FLOAT_EQ(inside.min.y, 5.0f);
    EXPECT_FLOAT_EQ(inside.max.y, 5.0f);
}

}  // namespace

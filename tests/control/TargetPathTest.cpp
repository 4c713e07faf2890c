/*
 * Checks the preview line a TargetPath draws along the stored path between two buildings. The
 * fixture lays a path of four nodes; a test makes a preview, starts it with Visualize and lets
 * engine time run, then reads the points gathered so far or the renderer's draw list. Paths are
 * generated before a preview starts, since one without a stored path only hides itself.
 */
#include "control/TargetPath.h"

#include <algorithm>

#include "../battlefield/StageFixture.h"
#include "platform/Log.h"
#include "platform/Renderer.h"

namespace {

class TargetPathTest : public StageTest::StageFixture {
protected:
    void SetUp() override {
        source = AddBuilding("Source", {0.0f, -3.0f}, PlayerType::First).building;
        target = AddBuilding("Target", {0.0f, 3.0f}, PlayerType::Second).building;
        GeneratePaths();
        engine.Tick(0.0f);
        // The point counts expected below rest on these four nodes.
        ASSERT_EQ(source->GetPath(*target)->size(), 4u);
    }
    TargetPath& MakePreview(int pointsOnPath) {
        Platform::BuildScope scope(engine);
        TargetPath::Settings settings;
        settings.pointsOnPath = pointsOnPath;
        return engine.CreateGameObject("Preview").AddComponent<TargetPath>(settings);
    }

    Building* source = nullptr;
    Building* target = nullptr;
};

TEST_F(TargetPathTest, LineIsDrawnOutFromSourceToTargetOverTheDuration) {
    TargetPath& preview = MakePreview(4);
    preview.Visualize(*source, *target);
    EXPECT_TRUE(preview.IsVisible());
    EXPECT_TRUE(preview.Points().empty());
    // The three runs add up: one point at 0.25 s, still one at 0.75 s, both at 1.0 s.
    RunSeconds(0.25f);
    ASSERT_EQ(preview.Points().size(), 1u);
    EXPECT_EQ(preview.Points()[0], glm::vec2(0.0f, -3.0f));
    RunSeconds(0.5f);
    EXPECT_EQ(preview.Points().size(), 1u);
    RunSeconds(0.25f);
    ASSERT_EQ(preview.Points().size(), 2u);
    EXPECT_EQ(preview.Points()[1], glm::vec2(0.0f, 3.0f));
}

TEST_F(TargetPathTest, PointsOnPathChoosesTheNodes) {
    // Of nodes 0 to 3, a step of 2 takes 0 and 2 and keeps the last, 3. Steps of 4 and 9 leave the
    // two ends, as does 0, while -1 takes all four.
    const struct {
        int pointsOnPath;
        size_t points;
    } cases[] = {{-1, 4}, {0, 2}, {1, 4}, {2, 3}, {4, 2}, {9, 2}};
    for (const auto& item : cases) {
        TargetPath& preview = MakePreview(item.pointsOnPath);
        preview.Visualize(*source, *target);
        RunSeconds(1.0f);
        EXPECT_EQ(preview.Points().size(), item.points) << "every " << item.pointsOnPath;
        engine.Destroy(preview.GetGameObject());
        engine.Tick(0.0f);
    }
}

TEST_F(TargetPathTest, NewPreviewReplacesTheRunningOneAndHideClearsIt) {
    TargetPath& preview = MakePreview(-1);
    preview.Visualize(*source, *target);
    RunSeconds(0.5f);
    // Runs the other way, so a first point at y = 3 can only come from the new run.
    preview.Visualize(*target, *source);
    RunSeconds(0.25f);
    ASSERT_EQ(preview.Points().size(), 1u);
    EXPECT_EQ(preview.Points()[0], glm::vec2(0.0f, 3.0f));
    preview.Hide();
    RunSeconds(1.0f);
    EXPECT_FALSE(preview.IsVisible());
    EXPECT_TRUE(preview.Points().empty());
}

TEST_F(TargetPathTest, MissingPathHidesThePreviewAndSaysSo) {
    TargetPath& preview = MakePreview(4);
    preview.Visualize(*source, *target);
    // The preview is already showing here, so it is the second Visualize that has to hide it.
    source->GetPathHolder()->ClearAllCache();
    Platform::LogCapture log;
    preview.Visualize(*source, *target);
    EXPECT_FALSE(preview.IsVisible());
    EXPECT_TRUE(log.Contains(Platform::LogLevel::Warning, "no stored path"));
}

TEST_F(TargetPathTest, DrawsOneSmoothLineOnceItHasTwoPoints) {
    TargetPath& preview = MakePreview(4);
    preview.Visualize(*source, *target);
    Platform::Renderer& renderer = engine.Service<Platform::RendererService>().Get();
    for (float seconds : {0.25f, 0.75f}) {
        RunSeconds(seconds);
        renderer.BeginFrame();
        preview.Draw(renderer);
        const auto curves = std::count_if(renderer.DrawList().begin(), renderer.DrawList().end(),
                                          [](const auto& command) { return command.kind == Platform::DrawKind::Curve; });
        // The runs add up to 0.25 s and 1.0 s, so the preview has one point, then two.
        EXPECT_EQ(curves, seconds < 0.5f ? 0 : 1) << seconds;
    }
}

}  // namespace

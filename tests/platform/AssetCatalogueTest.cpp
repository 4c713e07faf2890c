/*
 * Checks how the asset catalogue turns a content reference into a parsed JSON object or an error,
 * both at once and asynchronously. Each test writes its own small content folder, points the
 * catalogue of a real engine at it and removes it afterwards. The synchronous tests read the
 * result and error directly; the asynchronous ones tick the engine and note in which frame and on
 * which thread a completion runs.
 */
#include "platform/AssetCatalogue.h"

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <thread>

#include <gtest/gtest.h>

#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/TaskPool.h"

using namespace Platform;
namespace fs = std::filesystem;

namespace {

class AssetCatalogueTest : public ::testing::Test {
protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        // Test name and process id keep tests that run in parallel processes out of each other's
        // folders.
        _dir = fs::temp_directory_path() / (std::string("tessel_assets_") + info->name() + "_" + std::to_string(::getpid()));
        // Clears what an earlier run with the same process id may have left behind.
        fs::remove_all(_dir);
        fs::create_directories(_dir / "levels");
        Write("levels/good.json", R"({"name": "good", "stages": [1, 2]})");
        Write("levels/broken.json", "{\n  \"name\": \"broken\",\n  \"stages\": [1, 2\n}");
        // A valid file inside the root, so "levels/../secret.json" would load if the path were
        // simply followed; the refusal must come from the "..", not from a missing file.
        Write("secret.json", R"({"outside": true})");
        _catalogue.SetRoot(_dir);
    }
    void TearDown() override { fs::remove_all(_dir); }

    void Write(const std::string& name, const std::string& text) { std::ofstream(_dir / name) << text; }

    fs::path _dir;
    Engine _engine;
    // Bound from _engine, so it must stay declared after it: members are initialised in
    // declaration order.
    AssetCatalogue& _catalogue = _engine.Service<AssetCatalogue>();
};

TEST_F(AssetCatalogueTest, LoadGivesTheParsedObject) {
    std::string error;
    auto object = _catalogue.Load("levels/good.json", error);
    ASSERT_NE(object, nullptr) << error;
    EXPECT_EQ(object->at("name"), "good");
    EXPECT_TRUE(error.empty());
}

// A reference that must not load, with what its error has to mention.
struct BadReference {
    const char* reference;
    std::vector<const char*> fragments;  // every one must appear in the error
};

TEST_F(AssetCatalogueTest, LoadFailuresNameTheFileAndTheProblem) {
    const std::vector<BadReference> cases = {
        {"levels/missing.json", {"levels/missing.json", "not found"}},
        {"levels/broken.json", {"levels/broken.json", "malformed JSON", "line 4"}},
        {"levels/../secret.json", {"levels/../secret.json", ".."}},
        {"../secret.json", {"../secret.json", ".."}},
        {"/etc/passwd", {"/etc/passwd", "relative"}},
        {"", {"empty"}},
        {"levels", {"levels", "not a regular file"}},
    };
    for (const auto& bad : cases) {
        SCOPED_TRACE(bad.reference);
        // A fresh capture for each case, so an error logged by an earlier case cannot satisfy the
        // check below.
        LogCapture log;
        std::string error;
        EXPECT_EQ(_catalogue.Load(bad.reference, error), nullptr);
        for (const char* fragment : bad.fragments) EXPECT_NE(error.find(fragment), std::string::npos) << error;
        EXPECT_TRUE(log.Contains(LogLevel::Error, "[AssetCatalogue]"));
    }
}

TEST_F(AssetCatalogueTest, ContentRootFollowsTheEnvironment) {
    ::setenv("TESSEL_CONTENT_DIR", _dir.c_str(), 1);
    // The variable is read at the time of the call: set, it gives this folder, and after the unset
    // below the answer changes back.
    EXPECT_EQ(AssetCatalogue::ContentRoot(), _dir);
    ::unsetenv("TESSEL_CONTENT_DIR");
    // Beside the test program: the build tree links the source tree's content there.
    EXPECT_EQ(fs::canonical(AssetCatalogue::ContentRoot()), fs::canonical(fs::path(TESSEL_SOURCE_DIR) / "content"));
}

// Success and every kind of failure complete exactly once, in a later frame, on
// the main thread, with or without worker threads.
TEST_F(AssetCatalogueTest, LoadAsyncAlwaysCompletesLaterOnTheMainThread) {
    // -1 keeps the pool's own worker count. It has to come first, because the engine is shared by
    // all passes and a count once set stays for the next one.
    for (int workers : {-1, 0, 4}) {
        SCOPED_TRACE(workers);
        if (workers >= 0) _engine.Service<TaskPool>().SetWorkerCount(workers);
        const auto mainThread = std::this_thread::get_id();
        struct Outcome {
            int calls = 0;
            bool hasObject = false;
            std::string error;
            std::thread::id thread;
            std::int64_t frame = -1;
        };
        const std::vector<std::string> references = {"levels/good.json", "levels/missing.json", "levels/broken.json",
                                                     "../secret.json"};
        // Sized before any request and not resized after, so the completions can write to their
        // slot by index.
        std::vector<Outcome> outcomes(references.size());
        _engine.Tick(1.0f / 60);
        const auto requestFrame = _engine.FrameCount();
        for (size_t i = 0; i < references.size(); ++i)
            _catalogue.LoadAsync(references[i], [&, i](AssetCatalogue::Object object, const std::string& error) {
                // The index is captured by copy, since the loop variable has moved on by the time
                // a completion runs.
                auto& outcome = outcomes[i];
                ++outcome.calls;
                outcome.hasObject = object != nullptr;
                outcome.error = error;
                outcome.thread = std::this_thread::get_id();
                outcome.frame = _engine.FrameCount();
            });
        // A completion called from within LoadAsync would show up here as a count of 1, before any
        // tick.
        for (const auto& outcome : outcomes) EXPECT_EQ(outcome.calls, 0);
        // At most 600 frames, so a load that never completes fails the checks below instead of
        // hanging the test. With workers each frame also waits 1 ms, giving the threads real time
        // to finish.
        for (int frame = 0; frame < 600 && _catalogue.PendingCount() > 0; ++frame) {
            if (workers > 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
            _engine.Tick(1.0f / 60);
        }
        for (size_t i = 0; i < outcomes.size(); ++i) {
            SCOPED_TRACE(references[i]);
            EXPECT_EQ(outcomes[i].calls, 1);
            EXPECT_EQ(outcomes[i].thread, mainThread);
            EXPECT_GT(outcomes[i].frame, requestFrame);
            // Index 0 is the good file; the other three must give no object and a non-empty error.
            EXPECT_EQ(outcomes[i].hasObject, i == 0);
            EXPECT_EQ(outcomes[i].error.empty(), i == 0);
        }
        EXPECT_NE(outcomes[2].error.find("line 4"), std::string::npos) << outcomes[2].error;
    }
}

TEST_F(AssetCatalogueTest, RequestFromACompletionWaitsForTheNextFrame) {
    std::int64_t secondFrame = -1;
    std::int64_t firstFrame = -1;
    _catalogue.LoadAsync("levels/good.json", [&](AssetCatalogue::Object, const std::string&) {
        firstFrame = _engine.FrameCount();
        _catalogue.LoadAsync("levels/good.json",
                             [&](AssetCatalogue::Object, const std::string&) { secondFrame = _engine.FrameCount(); });
    });
    // Three frames leave room for the first completion and for the one it requests.
    _engine.Run(3, 1.0f / 60);
    ASSERT_GE(firstFrame, 1);
    // Exactly one frame later: the nested request neither completes within the frame that made it
    // nor loses a further one.
    EXPECT_EQ(secondFrame, firstFrame + 1);
}


}  // namespace

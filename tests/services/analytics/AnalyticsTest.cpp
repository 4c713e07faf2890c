/*
 * Follows events from the static Analytic calls through AppAnalytics, which types them by the
 * catalogue, into a buffered file sink, and reads the written JSON lines back. Further tests put
 * the sink itself under a broken path, a cut write and an unfinished line. The last part covers
 * the start of the attribution and social services, which the components find in the engine's
 * container, so the SDK objects are bound before the components are created.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <csignal>
#include <set>

#include <sys/resource.h>

#include "platform/Engine.h"
#include "platform/Log.h"
#include "progression/TempPrefsDir.h"
#include "services/ReadJsonLines.h"
#include "services/analytics/Analytic.h"
#include "services/analytics/AnalyticsCatalogue.h"
#include "services/analytics/AppAnalytics.h"
#include "services/analytics/AppsflyerInitialization.h"
#include "services/analytics/AttributionSdk.h"
#include "services/analytics/EventFileSink.h"
#include "services/analytics/FacebookInitialize.h"
#include "services/analytics/SocialSdk.h"

using nlohmann::json;
using Platform::LogCapture;
using Platform::LogLevel;

namespace {

// The half second is exact in binary, so the time read back from the file can be compared with ==.
constexpr double FIXED_TIME = 1700000000.5;

class AnalyticsTest : public ::testing::Test {
protected:
    AnalyticsTest() {
        // Keeps the service from waking until the constructor ends, when its file and clock are
        // already set.
        Platform::BuildScope scope(engine);
        analytics = &engine.CreateGameObject("Analytics").AddComponent<AppAnalytics>();
        analytics->SetFile(File());
        analytics->SetClock([] { return FIXED_TIME; });
    }
    // Teardown writes what is still buffered, so it runs while `dir` exists. It also ends the live
    // service, which the tests that expect none rely on.
    ~AnalyticsTest() override { engine.DestroyAll(); }

    std::filesystem::path File() const { return dir.Path() / AppAnalytics::FILE_NAME; }

    TempPrefsDir dir;
    Platform::Engine engine;
    AppAnalytics* analytics = nullptr;
};

// Written out from the event table by hand, so a misspelt constant or a lost key
// in the catalogue shows up here.
struct CatalogueCase {
    const char* event;
    // What the game passes in, with C++ types.
    Analytic::Pairs sent;
    // What must stand in the file, with JSON types: the text "1.25" stays text, 7 is a number and
    // false is a boolean.
    json written;
};

const std::vector<CatalogueCase>& CatalogueCases() {
    using S = std::string;
    // Built once, on first use. An event may have several entries, as "loading_time" does with a
    // different key in each; the key check below joins them.
    static const std::vector<CatalogueCase> cases = {
        {"loading_time", {{"scene", S("1.25")}}, {{"scene", "1.25"}}},
        {"loading_time", {{"first_level", S("0.01")}}, {{"first_level", "0.01"}}},
        {"level_start",
         {{"level_count", 7}, {"level_number", 3}, {"level_name", S("level_03_1")}, {"level_loop", 0},
          {"location_number", 3}, {"skin_building", S("tower")}, {"skin_fighter", S("")}, {"skin_color", S("blue")}},
         {{"level_count", 7}, {"level_number", 3}, {"level_name", "level_03_1"}, {"level_loop", 0},
          {"location_number", 3}, {"skin_building", "tower"}, {"skin_fighter", nullptr}, {"skin_color", "blue"}}},
        {"level_finish",
         {{"result", S("leave")}, {"time", 42}, {"level_count", 6}, {"level_number", 3}, {"level_name", S("l_0")},
          {"level_loop", 1}, {"reward_soft", 0}, {"zones", 2}, {"units", 17}, {"location_number", 4},
          {"skin_building", S("a")}, {"skin_fighter", S("b")}, {"skin_color", S("c")}},
         {{"result", "leave"}, {"time", 42}, {"level_count", 6}, {"level_number", 3}, {"level_name", "l_0"},
          {"level_loop", 1}, {"reward_soft", 0}, {"zones", 2}, {"units", 17}, {"location_number", 4},
          {"skin_building", "a"}, {"skin_fighter", "b"}, {"skin_color", "c"}}},
        {"rate_us", {{"show_reason", S("settings_not_rated")}, {"rate_result", 0}},
         {{"show_reason", "settings_not_rated"}, {"rate_result", 0}}},
        {"skin_unlock", {{"skin_name", S("knight")}, {"unlock_type", S("fillbox")}, {"skin_type", S("Fighter")}},
         {{"skin_name", "knight"}, {"unlock_type", "fillbox"}, {"skin_type", "Fighter"}}},
        {"video_ads_available",
         {{"ad_type", S("rewarded")}, {"placement", S("lose")}, {"result", S("not_available")}, {"connection", false}},
         {{"ad_type", "rewarded"}, {"placement", "lose"}, {"result", "not_available"}, {"connection", false}}},
        {"video_ads_started",
         {{"ad_type", S("interstitial")}, {"placement", S("x")}, {"result", S("start")}, {"connection", true}},
         {{"ad_type", "interstitial"}, {"placement", "x"}, {"result", "start"}, {"connection", true}}},
        {"video_ads_watch",
         {{"ad_type", S("interstitial")}, {"placement", S("x")}, {"result", S("canceled")}, {"connection", true}},
         {{"ad_type", "interstitial"}, {"placement", "x"}, {"result", "canceled"}, {"connection", true}}},
    };
    return cases;
}

TEST_F(AnalyticsTest, EveryCatalogueEventIsWrittenWithItsNameTypedKeysAndTime) {
    LogCapture log;
    for (const CatalogueCase& c : CatalogueCases()) Analytic::Send(c.event, c.sent);
    Analytic::SendBufferForce();
    const std::vector<json> records = ReadJsonLines(File());
    // An assertion, because the loop uses one index for both the records and the cases.
    ASSERT_EQ(records.size(), CatalogueCases().size());
    for (size_t i = 0; i < records.size(); ++i) {
        SCOPED_TRACE(CatalogueCases()[i].event);
        EXPECT_EQ(records[i]["name"], CatalogueCases()[i].event);
        // JSON equality looks at types too: a 42 written as "42" would fail.
        EXPECT_EQ(records[i]["parameters"], CatalogueCases()[i].written);
        EXPECT_EQ(records[i]["time"], FIXED_TIME);
    }
    EXPECT_EQ(log.Count(LogLevel::Warning), 0u);  // nothing outside the catalogue
}

TEST(AnalyticsCatalogue, EveryEventListsExactlyTheKeysItIsSentWith) {
    for (const AnalyticsEventSpec& event : AnalyticsCatalogue::Events()) {
        SCOPED_TRACE(std::string(event.name));
        // Compared in both directions, so a key missing on either side fails. An event added to
        // the catalogue with parameters needs a case in the table above, or its `sent` stays empty
        // and the test fails.
        std::set<std::string> sent, listed;
        for (const CatalogueCase& c : CatalogueCases())
            if (c.event == event.name)
                for (const auto& [key, value] : c.sent) sent.insert(key);
        for (const AnalyticsParameterSpec& parameter : event.parameters) listed.emplace(parameter.key);
        EXPECT_EQ(listed, sent);
    }
}

TEST_F(AnalyticsTest, AnEmptyParameterListIsReportedByNameAlone) {
    Analytic::Send("level_start", Analytic::Map{});
    Analytic::SendToAppAnalytics("level_start", {});
    Analytic::SendBufferForce();
    const std::vector<json> records = ReadJsonLines(File());
    ASSERT_EQ(records.size(), 2u);
    // The map form and the direct form must produce the same record, time included, which the
    // fixed clock makes possible.
    EXPECT_EQ(records[0], records[1]);
    EXPECT_EQ(records[0]["parameters"], json::object());
}

TEST_F(AnalyticsTest, TextTheCatalogueCannotTypeIsKeptAndReported) {
    LogCapture log;
    // Three problems in one event. "five" is no number but is kept as text, the second
    // "rate_result" is dropped because the first one wins, and "extra" is kept although the
    // catalogue does not list it. Each gets its own warning.
    analytics->Send("rate_us", {{"rate_result", "five"}, {"rate_result", "5"}, {"extra", "1"}});
    analytics->SendBufferForce();
    const std::vector<json> records = ReadJsonLines(File());
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0]["parameters"], (json{{"rate_result", "five"}, {"extra", "1"}}));
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "\"rate_result\" has \"five\""));
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "repeats key \"rate_result\""));
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "no key \"extra\""));
}

TEST_F(AnalyticsTest, EventsWaitInTheBufferUntilPauseOrExit) {
    Analytic::Send("rate_us", Analytic::Map{{"rate_result", 4}, {"show_reason", std::string("win")}});
    // The file is not even created until the first write.
    EXPECT_FALSE(std::filesystem::exists(File()));
    engine.SetApplicationPaused(true);
    EXPECT_EQ(ReadJsonLines(File()).size(), 1u);

    Analytic::Send("rate_us", Analytic::Map{{"rate_result", 1}});
    // Plays the part of the exit. The count then reaches 2 because the second write appends to the
    // first.
    engine.DestroyAll();
    EXPECT_EQ(ReadJsonLines(File()).size(), 2u);
}

TEST_F(AnalyticsTest, AFullBufferIsWrittenWithoutWaiting) {
    // Sends exactly as many events as the limit and asks for no flush, so the last Send must
    // trigger the write itself.
    for (size_t i = 0; i < EventFileSink::FLUSH_AT; ++i) Analytic::Send("rate_us", Analytic::Map{{"rate_result", 1}});
    EXPECT_EQ(ReadJsonLines(File()).size(), EventFileSink::FLUSH_AT);
}

TEST(Analytic, WithoutALiveServiceEventsAreDropped) {
    // Holds as long as each earlier fixture destroyed its engine objects. The calls below then
    // have nobody to reach and simply must not crash.
    ASSERT_EQ(AppAnalytics::Instance(), nullptr);
    Analytic::Send("level_start", Analytic::Map{{"level_count", 1}});
    Analytic::SendBufferForce();
}

TEST(Analytic, TextValuesStayTextAndBoolsCrossAsWords) {
    // A string literal converts to bool by a standard conversion, which C++ prefers to the
    // user-defined one to std::string.
    const Analytic::Value text = "lose";  // must not turn into a bool
    EXPECT_EQ(Analytic::ToText(text), "lose");
    EXPECT_EQ(Analytic::ToText(true), "true");
    EXPECT_EQ(Analytic::ToText(-3), "-3");
}

TEST_F(AnalyticsTest, ABrokenFileIsLoggedOnceTheGameGoesOnAndNothingIsLost) {
    LogCapture log;
    // An ordinary file where a folder is needed, so a path below it cannot be opened.
    const std::filesystem::path blocker = dir.Path() / "not_a_folder";
    std::ofstream(blocker) << "x";
    analytics->SetFile(blocker / AppAnalytics::FILE_NAME);

    Analytic::Send("rate_us", Analytic::Map{{"rate_result", 2}});
    // The first failed write. One event is buffered at this point, hence "1 events" in the
    // expected message.
    engine.SetApplicationPaused(true);
    engine.SetApplicationPaused(false);
    Analytic::Send("rate_us", Analytic::Map{{"rate_result", 3}});
    Analytic::SendBufferForce();
    engine.Run(3, 0.25f);

    // The explicit flush failed as well, but a file that stays broken is reported once.
    EXPECT_EQ(log.Count(LogLevel::Error), 1u);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "[AppAnalytics] Cannot write 1 events to " +
                                                  (blocker / AppAnalytics::FILE_NAME).string()));
    EXPECT_EQ(analytics->Sink().BufferedCount(), 2u);

    // Changing the file keeps the buffer, so the next flush writes both events to the new place in
    // the order they were sent.
    analytics->SetFile(File());
    Analytic::SendBufferForce();
    const std::vector<json> records = ReadJsonLines(File());
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[1]["parameters"]["rate_result"], 3);
}

// A disk that fills up in the middle of a write; a file size limit stands in for it.
TEST(EventFileSinkTest, AWriteCutShortLeavesTheFileEndingInAWholeLine) {
    TempPrefsDir dir;
    const std::filesystem::path file = dir.Path() / "events.jsonl";
    EventFileSink sink("Test", file, [] { return FIXED_TIME; });
    sink.Append("first", {{"n", 1}});
    ASSERT_TRUE(sink.Flush());
    // The length after one complete line, to which a cut write must return.
    const auto whole = std::filesystem::file_size(file);

    rlimit normal{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &normal), 0);
    // Just the soft limit is lowered. The hard limit stays, so the process may raise the soft one
    // again afterwards.
    rlimit nearlyFull = normal;
    nearlyFull.rlim_cur = whole + 40;  // room for part of one more line
    // Going over the limit raises this signal, which by default ends the process. Ignored, it lets
    // the write fail with an error that the sink can handle.
    const auto previous = std::signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &nearlyFull), 0);
    for (int i = 0; i < 3; ++i) sink.Append("later", {{"text", std::string(30, 'x')}, {"i", i}});
    // The result is kept and checked after the limit is lifted, since the limit holds for the
    // whole process and would also hit a test report written to a file.
    const bool written = sink.Flush();
    ::setrlimit(RLIMIT_FSIZE, &normal);
    std::signal(SIGXFSZ, previous);

    EXPECT_FALSE(written);
    EXPECT_EQ(std::filesystem::file_size(file), whole) << "the cut write is undone";
    // All three stay buffered, even those that might have fitted in part.
    EXPECT_EQ(sink.BufferedCount(), 3u);
    ASSERT_TRUE(sink.Flush()) << "room again";
    const std::vector<json> records = ReadJsonLines(file);
    // One line from before and three from the retry, with none doubled; the last has i = 2.
    ASSERT_EQ(records.size(), 4u);
    EXPECT_EQ(records[3]["parameters"]["i"], 2);
}

// A crash once left the file without its last newline: the next line starts on its own.
TEST(EventFileSinkTest, AppendingAfterAnUnfinishedLineStartsANewOne) {
    TempPrefsDir dir;
    const std::filesystem::path file = dir.Path() / "events.jsonl";
    // The temporary stream closes at the end of this statement, so the text is on disk before the
    // sink opens the file.
    std::ofstream(file) << R"({"name":"old","parameters":{},"time":1})";
    {
        // The block ends the sink's life before the file is read; no Flush is called, so its
        // destructor has to write the event.
        EventFileSink sink("Test", file, [] { return FIXED_TIME; });
        sink.Append("new", {});
    }
    const std::vector<json> records = ReadJsonLines(file);
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[1]["name"], "new");
}

class AttributionTest : public ::testing::Test {
protected:
    // `sdk` takes its path from `dir`, so `dir` must stay declared before it. `engine` comes last
    // and is therefore destroyed before the SDK bound in it.
    AttributionTest() : sdk(dir.Path() / AttributionSdk::FILE_NAME) { engine.GetContainer().Bind(sdk); }
    ~AttributionTest() override { engine.DestroyAll(); }

    TempPrefsDir dir;
    AttributionSdk sdk;
    Platform::Engine engine;
};

TEST_F(AttributionTest, StartsOneSecondAfterItIsAskedAndNeverWritesTheKey) {
    auto& starter = engine.CreateGameObject("Attribution").AddComponent<AppsflyerInitialization>();
    starter.Configure({"secret-dev-key", "tessel.app", false});
    starter.Launch();
    // Three ticks make 0.75 seconds, short of the delay; the two after them reach 1.25.
    engine.Run(3, 0.25f);
    EXPECT_FALSE(sdk.IsStarted());
    engine.Run(2, 0.25f);
    EXPECT_TRUE(sdk.IsStarted());

    const std::vector<json> records = ReadJsonLines(dir.Path() / AttributionSdk::FILE_NAME);
    ASSERT_EQ(records.size(), 3u);
    EXPECT_EQ(records[0]["name"], "initialize");
    // The record tells whether a key was set, not what it is.
    EXPECT_EQ(records[0]["parameters"], (json{{"app_id", "tessel.app"}, {"dev_key_set", true}}));
    EXPECT_EQ(records[1]["name"], "start");
    EXPECT_EQ(records[2]["parameters"]["enabled"], false);
    // Searches the raw text and not the parsed fields, so the key would be found under whatever
    // name it was written.
    std::ifstream input(dir.Path() / AttributionSdk::FILE_NAME);
    const std::string text((std::istreambuf_iterator<char>(input)), {});
    EXPECT_EQ(text.find("secret-dev-key"), std::string::npos);
}

struct SocialCase {
    const char* label;
    bool alreadyInitialized;
    bool failsToInitialize;
    const char* firstLine;
    int activations;
};

void PrintTo(const SocialCase& c, std::ostream* os) { *os << c.label; }

class SocialStartTest : public ::testing::TestWithParam<SocialCase> {};

TEST_P(SocialStartTest, ActivatesTheAppOnceInitialisedAndGoesOnWhenItFails) {
    const SocialCase& c = GetParam();
    TempPrefsDir dir;
    SocialSdk sdk(dir.Path() / SocialSdk::FILE_NAME);
    // Runs before the failure switch is set, so this preparation itself succeeds.
    if (c.alreadyInitialized) sdk.Initialize(nullptr, nullptr);
    sdk.SetFailsToInitialize(c.failsToInitialize);
    Platform::Engine engine;
    engine.GetContainer().Bind(sdk);
    LogCapture log;
    // With no build scope around it the component wakes inside AddComponent, so the log and the
    // count can be checked without a tick. The log capture has to exist before this.
    engine.CreateGameObject("Social").AddComponent<FacebookInitialize>();
    EXPECT_TRUE(log.Contains(LogLevel::Info, std::string("[FacebookInitialize] ") + c.firstLine));
    EXPECT_EQ(sdk.ActivationCount(), c.activations);
    // Works both ways: the error must appear when initialising fails and must be absent otherwise.
    EXPECT_EQ(log.Contains(LogLevel::Error, "[FacebookInitialize] Failed to initialize"), c.failsToInitialize);
    // A few ticks and a teardown show that the game goes on after a failed start too.
    engine.Run(2, 0.25f);
    engine.DestroyAll();
}

INSTANTIATE_TEST_SUITE_P(
    Social, SocialStartTest,
    ::testing::Values(SocialCase{"Fresh", false, false, "Not inited. Try to init", 1},
                      SocialCase{"AlreadyUp", true, false, "Inited. Just activate app", 1},
                      SocialCase{"Fails", false, true, "Not inited. Try to init", 0}),
    [](const auto& info) { return std::string(info.param.label); });

TEST(SocialStart, GameTimeStopsWhileTheServiceCoversTheGame) {
    TempPrefsDir dir;
    SocialSdk sdk(dir.Path() / SocialSdk::FILE_NAME);
    Platform::Engine engine;
    engine.GetContainer().Bind(sdk);
    engine.CreateGameObject("Social").AddComponent<FacebookInitialize>();
    sdk.ShowOwnScreen(true);
    EXPECT_EQ(engine.GetTime().TimeScale(), 0.0f);
    sdk.ShowOwnScreen(false);
    EXPECT_EQ(engine.GetTime().TimeScale(), 1.0f);
    // `sdk` outlives the component here, so a later screen change must no longer reach the
    // engine's time.
    engine.DestroyAll();
    sdk.ShowOwnScreen(true);  // the component is gone: nothing happens
    EXPECT_EQ(engine.GetTime().TimeScale(), 1.0f);
}

}  // namespace

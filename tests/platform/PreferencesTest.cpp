/*
 * Exercises the Preferences store against real folders on disk. Each test points a store at a
 * temporary directory, writes through it or plants a file by hand, and checks what a later store
 * reads back. The file is read when a store is constructed, and unsaved changes are written when
 * it is destroyed, which is why many stores live in a block of their own before the next one is
 * opened. Captured log output shows which problems are reported and how often. Two tests fork
 * child processes, one for concurrent writers and one for sudden death.
 */
#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <sstream>
#include <string>

#include <nlohmann/json.hpp>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/Preferences.h"
#include "platform/Random.h"
#include "support/Unprivileged.h"

using namespace Platform;
namespace fs = std::filesystem;

namespace {

class PreferencesTest : public ::testing::Test {
protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        // The test's name and the process id keep neighbouring tests and parallel runs out of each
        // other's folders.
        _dir = fs::temp_directory_path() /
               (std::string("tessel_prefs_") + info->name() + "_" + std::to_string(::getpid()));
        // Process ids are reused, so an aborted run may have left a folder of the same name
        // behind; its files must not leak into this test.
        fs::remove_all(_dir);
        fs::create_directories(_dir);
    }
    void TearDown() override { fs::remove_all(_dir); }

    // Plants the exact bytes: binary mode leaves newlines as given and truncation drops earlier
    // content. The stream is flushed and closed when the function returns, so a store may be
    // opened right after it.
    void WriteFile(const fs::path& path, const std::string& text) {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out << text;
    }
    // Returns the raw bytes for exact comparison. A file that cannot be opened gives an empty
    // string, the same as an empty file.
    static std::string ReadFile(const fs::path& path) {
        std::ifstream in(path, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
    // The name a store uses inside the folder it is given. Copies set aside as corrupt or wiped
    // carry this name plus a suffix.
    fs::path File() const { return _dir / "prefs.json"; }

    fs::path _dir;
};

TEST_F(PreferencesTest, EveryTypeSurvivesASaveAndReload) {
    {
        Preferences prefs(_dir);
        prefs.SetInt("int", -123456789);
        prefs.SetInt("max", std::numeric_limits<int>::max());
        prefs.SetInt("min", std::numeric_limits<int>::min());
        // 0.1 has no exact binary form, so the exact comparison after the reload needs enough
        // digits in the file to restore the same float.
        prefs.SetFloat("float", 0.1f);
        prefs.SetFloat("whole", 2.0f);  // must stay a float, not turn into an int
        // The smallest positive float; rounding anywhere on its way through the text would turn it
        // into 0.
        prefs.SetFloat("tiny", std::numeric_limits<float>::denorm_min());
        // Characters of two and four UTF-8 bytes, plus quotes and a newline, which JSON must
        // escape and give back unchanged.
        prefs.SetString("text", "h\xC3\xA9llo \xF0\x9F\x98\x80 \"quoted\"\n");
        prefs.SetString("empty", "");
        ASSERT_TRUE(prefs.Save());
    }
    Preferences prefs(_dir);
    EXPECT_EQ(prefs.GetInt("int"), -123456789);
    EXPECT_EQ(prefs.GetInt("max"), std::numeric_limits<int>::max());
    EXPECT_EQ(prefs.GetInt("min"), std::numeric_limits<int>::min());
    EXPECT_EQ(prefs.GetFloat("float"), 0.1f);
    // Had 2.0 come back as an integer, this typed read would give the default of -1.
    EXPECT_EQ(prefs.GetFloat("whole", -1), 2.0f);
    EXPECT_EQ(prefs.GetFloat("tiny"), std::numeric_limits<float>::denorm_min());
    EXPECT_EQ(prefs.GetString("text"), "h\xC3\xA9llo \xF0\x9F\x98\x80 \"quoted\"\n");
    // An empty string is a stored value: the key exists and the caller's default is not used.
    EXPECT_TRUE(prefs.HasKey("empty"));
    EXPECT_EQ(prefs.GetString("empty", "default"), "");
}

TEST_F(PreferencesTest, AStoreThatSkipsTheDiskFlushStillReplacesTheFileWhole) {
    {
        Preferences prefs(_dir);
        prefs.SetDurable(false);
        prefs.SetInt("first", 1);
        ASSERT_TRUE(prefs.Save());
        // The second save meets an existing file, so one changed key and one added key show that
        // the new contents took its place.
        prefs.SetInt("first", 2);
        prefs.SetString("second", "two");
        ASSERT_TRUE(prefs.Save());
        EXPECT_FALSE(prefs.IsDirty());
    }
    Preferences prefs(_dir);
    EXPECT_EQ(prefs.GetInt("first"), 2);
    EXPECT_EQ(prefs.GetString("second"), "two");
    // Only the store itself: no temporary is left beside it.
    EXPECT_EQ(std::distance(fs::directory_iterator(_dir), fs::directory_iterator{}), 1);
}

TEST_F(PreferencesTest, ReadingWithAnotherTypeGivesTheDefault) {
    Preferences prefs(_dir);
    prefs.SetInt("int", 7);
    prefs.SetFloat("float", 1.5f);
    prefs.SetString("string", "12");
    // Values are not converted, not even 7 to 7.0 or the text 12 to a number; a read with the
    // wrong type acts as if the key were missing.
    EXPECT_EQ(prefs.GetFloat("int", -1), -1);
    EXPECT_EQ(prefs.GetString("int", "d"), "d");
    EXPECT_EQ(prefs.GetInt("float", -1), -1);
    EXPECT_EQ(prefs.GetString("float", "d"), "d");
    EXPECT_EQ(prefs.GetInt("string", -1), -1);
    EXPECT_EQ(prefs.GetFloat("string", -1), -1);
    EXPECT_EQ(prefs.GetInt("missing", 42), 42);

    // The type follows the last write.
    prefs.SetFloat("int", 3.0f);
    EXPECT_EQ(prefs.GetInt("int", -1), -1);
    EXPECT_EQ(prefs.GetFloat("int"), 3.0f);
}

TEST_F(PreferencesTest, NonFiniteFloatsAreRefusedAndTheOldValueKept) {
    {
        Preferences prefs(_dir);
        prefs.SetFloat("volume", 0.5f);
        // JSON has no notation for these three, so a store that accepted one could not give it
        // back after a reload.
        for (float bad : {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                          -std::numeric_limits<float>::infinity()})
            prefs.SetFloat("volume", bad);
        EXPECT_EQ(prefs.GetFloat("volume"), 0.5f);
    }
    // The first store wrote its pending 0.5 when its block closed, so this shows that no refused
    // value reached the file either.
    Preferences reloaded(_dir);
    EXPECT_EQ(reloaded.GetFloat("volume", -1), 0.5f);
}

TEST_F(PreferencesTest, OutOfRangeIntegersInTheFileGiveTheDefault) {
    // 4294967296 is 2 to the power of 32 and would become 0 if cut to 32 bits. The default of -1
    // tells a refused number from a truncated one.
    WriteFile(File(), R"({"big": 4294967296, "negative": -4294967296, "ok": 5})");
    Preferences prefs(_dir);
    EXPECT_EQ(prefs.GetInt("big", -1), -1);
    EXPECT_EQ(prefs.GetInt("negative", -1), -1);
    EXPECT_EQ(prefs.GetInt("ok"), 5);
}

TEST_F(PreferencesTest, DeleteKeyAndDeleteAllAreSaved) {
    {
        Preferences prefs(_dir);
        prefs.SetInt("a", 1);
        prefs.SetInt("b", 2);
        // Both keys are on disk before the delete, so its effect can reach the next store only
        // through a second write.
        prefs.Save();
        prefs.DeleteKey("a");
        EXPECT_FALSE(prefs.HasKey("a"));
        EXPECT_TRUE(prefs.IsDirty());
    }  // unsaved changes are written on destruction
    {
        Preferences prefs(_dir);
        EXPECT_FALSE(prefs.HasKey("a"));
        EXPECT_EQ(prefs.GetInt("b"), 2);
        // Clearing the store counts as a change too, so destruction has to write it without a call
        // to Save.
        prefs.DeleteAll();
    }
    Preferences prefs(_dir);
    EXPECT_FALSE(prefs.HasKey("b"));
}

TEST_F(PreferencesTest, CorruptFileIsKeptAsideAndDefaultsAreUsed) {
    // Cut off before the closing brace, as a half-written file would be.
    const std::string broken = "{\"Currency_Soft\": 12";
    WriteFile(File(), broken);
    // Capture must begin before the store is built, because the constructor reads the file and
    // reports the error.
    LogCapture log;
    Preferences prefs(_dir);
    EXPECT_FALSE(prefs.HasKey("Currency_Soft"));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "[Preferences] Corrupt preferences file"));
    EXPECT_TRUE(log.Contains(File().string()));
    EXPECT_EQ(ReadFile(_dir / "prefs.json.corrupt"), broken);
    EXPECT_FALSE(fs::exists(File()));

    // The game goes on and saves a fresh file.
    prefs.SetInt("Currency_Soft", 3);
    ASSERT_TRUE(prefs.Save());
    EXPECT_EQ(Preferences(_dir).GetInt("Currency_Soft"), 3);
}

// Each is set aside as corrupt, named in the log, and the game starts from defaults.
TEST_F(PreferencesTest, UnusableJsonOfEveryKindIsSetAsideNotThrown) {
    // The third text is what the logged error must contain. The nesting bound is 64 levels, the
    // outer object included: the third case has 1 + 64 = 65 and is refused, while the file written
    // after the loop has 1 + 63 = 64 and loads.
    const struct {
        const char* name;
        std::string text;
        const char* problem;
    } cases[] = {
        {"number beyond a double", R"({"Currency_Soft": 1e999})", "number overflow"},
        {"deep nesting", std::string(100000, '[') + std::string(100000, ']'), "nested deeper than 64"},
        {"nested just past the bound", "{\"a\": " + std::string(64, '[') + std::string(64, ']') + "}",
         "nested deeper than 64"},
        {"invalid UTF-8", "{\"name\": \"\xff\"}", "malformed JSON"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        WriteFile(File(), c.text);
        LogCapture log;
        {
            Preferences prefs(_dir);
            // The damaged file has already been moved away, so saving stays allowed, unlike with a
            // file that cannot be read.
            EXPECT_TRUE(prefs.CanSave());
            prefs.SetInt("wins", 1);
            EXPECT_TRUE(prefs.Save());
        }
        EXPECT_TRUE(log.Contains(LogLevel::Error, c.problem));
        EXPECT_TRUE(log.Contains(File().string()));
        EXPECT_EQ(ReadFile(_dir / "prefs.json.corrupt"), c.text);
        EXPECT_EQ(Preferences(_dir).GetInt("wins"), 1);
        // Frees the name for the next case, whose copy would otherwise get a numbered name and
        // leave this one to be compared again.
        fs::remove(_dir / "prefs.json.corrupt");
    }
    // Nesting within the bound is a valid file.
    WriteFile(File(), "{\"a\": " + std::string(63, '[') + std::string(63, ']') + ", \"wins\": 3}");
    EXPECT_EQ(Preferences(_dir).GetInt("wins"), 3);
}

// The file exists but this user may not read it: the player's progress must
// survive a session played on defaults.
TEST_F(PreferencesTest, AFileThatCannotBeReadIsNeverReplaced) {
    const std::string progress = R"({"saved_level_raw": 39, "Currency_Soft": 870.0})";
    WriteFile(File(), progress);
    fs::permissions(File(), fs::perms::none);
    // Replacing a file needs write access to its folder, not to the file. The system would
    // therefore allow it here, and only the store's own refusal keeps the old contents.
    fs::permissions(_dir, fs::perms::all);  // the folder itself stays writable
    // Root ignores permission bits, so the body runs without privileges. It answers with a number
    // instead of an assertion: 0 for success, 1 to 5 for the check that failed.
    const int result = TestSupport::RunUnprivileged([this] {
        LogCapture log;
        {
            Preferences prefs(_dir);
            if (prefs.GetInt("saved_level_raw", -1) != -1) return 1;  // it could read it after all
            if (prefs.CanSave()) return 2;
            // Leaves an unsaved change, so that both the explicit save and the destructor have
            // something they must not write.
            prefs.SetInt("saved_level_raw", 0);
            if (prefs.Save()) return 3;
        }  // nor on the way out
        if (!log.Contains(LogLevel::Error, "cannot be read (Permission denied)")) return 4;
        if (!log.Contains(LogLevel::Error, "leaving it untouched")) return 5;
        return 0;
    });
    EXPECT_EQ(result, 0);
    // The test itself needs read access again before it can compare the bytes.
    fs::permissions(File(), fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_EQ(ReadFile(File()), progress);
    EXPECT_EQ(std::distance(fs::directory_iterator(_dir), fs::directory_iterator()), 1) << "no temporary left";
}

// Two copies of the game on one folder: every save of each lands whole.
TEST_F(PreferencesTest, TwoCopiesOnOneFolderNeverFailEachOthersSaves) {
    constexpr int SAVES = 300;
    pid_t children[2];
    for (int copy = 0; copy < 2; ++copy) {
        children[copy] = ::fork();
        ASSERT_GE(children[copy], 0);
        if (children[copy] == 0) {
            // Keeps routine messages of the children out of the test's output while errors still
            // show.
            Log::SetConsoleLevel(LogLevel::Error);
            Preferences prefs(_dir);
            int failed = 0;
            for (int i = 0; i < SAVES; ++i) {
                // Each copy changes its own key. Which of the two the final file holds is not
                // checked, only that each save succeeds and the result loads without an error.
                prefs.SetInt(copy == 0 ? "first" : "second", i);
                // The count leaves through the exit status, which holds 0 to 255, hence the cap
                // below: 256 failures would otherwise read as 0. Leaving with _exit skips
                // destructors, so the child neither saves once more nor runs the fixture's
                // teardown on the shared folder.
                failed += prefs.Save() ? 0 : 1;
            }
            ::_exit(std::min(failed, 255));
        }
    }
    for (pid_t child : children) {
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        // A child ended by a signal has no exit status, so that case must be ruled out before the
        // count is read.
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 0) << "saves that failed";
    }
    LogCapture log;
    Preferences prefs(_dir);
    EXPECT_EQ(log.Count(LogLevel::Error), 0u);
    EXPECT_EQ(std::distance(fs::directory_iterator(_dir), fs::directory_iterator()), 1) << "no temporary left";
}

TEST_F(PreferencesTest, StoredNumbersOutsideTheirRangeGiveTheDefaultAndAreReportedOnce) {
    WriteFile(File(), R"({"level": -3, "upgrade": 250000000, "ok": 7, "volume": 4.5, "huge": 1e300})");
    Preferences prefs(_dir);
    // Starts after the store has loaded, so that only reports made by the reads are counted.
    LogCapture log;
    const Bounds<int> levels{0, 1000};
    EXPECT_EQ(prefs.GetInt("level", 0, levels), 0);
    EXPECT_EQ(prefs.GetInt("level", 0, levels), 0);
    EXPECT_EQ(prefs.GetInt("upgrade", 1, {1, 1000}), 1);
    EXPECT_EQ(prefs.GetInt("ok", 0, levels), 7);
    EXPECT_EQ(prefs.GetInt("missing", 5, levels), 5);
    EXPECT_FLOAT_EQ(prefs.GetFloat("volume", 1.0f, {0.0f, 1.0f}), 1.0f);
    EXPECT_FLOAT_EQ(prefs.GetFloat("huge", 2.0f), 2.0f) << "beyond a float";
    // Five reads fall back because of a stored number (level twice, upgrade, volume and huge), yet
    // three warnings are expected, so fallbacks and warnings do not go one to one.
    EXPECT_EQ(log.Count(LogLevel::Warning), 3u);
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "\"level\": -3 is outside 0 to 1000; using the default"));
    EXPECT_TRUE(log.Contains(File().string()));
}

TEST_F(PreferencesTest, ASecondCorruptionDoesNotOverwriteTheFirstCopy) {
    // Each round plants an unusable file and opens a store for a moment; construction alone sets
    // the file aside.
    WriteFile(File(), "first broken");
    { Preferences prefs(_dir); }
    WriteFile(File(), "[1, 2, 3]");  // valid JSON but not an object
    { Preferences prefs(_dir); }
    // An empty file counts as corrupt too, not as a store without keys. It takes the next free
    // name, after .corrupt and .corrupt.1.
    WriteFile(File(), "");
    { Preferences prefs(_dir); }
    EXPECT_EQ(ReadFile(_dir / "prefs.json.corrupt"), "first broken");
    EXPECT_EQ(ReadFile(_dir / "prefs.json.corrupt.1"), "[1, 2, 3]");
    EXPECT_EQ(ReadFile(_dir / "prefs.json.corrupt.2"), "");
}

TEST_F(PreferencesTest, WipeKeepsTheOldFileAsideAndDropsWhatTheClosingGameWrites) {
    {
        Preferences prefs(_dir);
        prefs.SetInt("Currency_Soft", 40);
        ASSERT_TRUE(prefs.Save());
    }
    const std::string before = ReadFile(File());
    // Occupies the first name a wipe would use, so this wipe has to move on to prefs.json.wiped.1.
    WriteFile(_dir / "prefs.json.wiped", "an older wipe");
    {
        Preferences prefs(_dir);
        // The closing game may go on setting and deleting keys after this. None of it may show up
        // in the next store.
        ASSERT_TRUE(prefs.WipeAndSeal());
        EXPECT_FALSE(prefs.HasKey("Currency_Soft"));
        prefs.SetInt("last-launch", 7);  // written on the way out
        prefs.DeleteAll();
        EXPECT_FALSE(prefs.HasKey("last-launch"));
    }
    EXPECT_EQ(ReadFile(_dir / "prefs.json.wiped"), "an older wipe");
    EXPECT_EQ(ReadFile(_dir / "prefs.json.wiped.1"), before);
    Preferences next(_dir);
    EXPECT_FALSE(next.HasKey("Currency_Soft"));
    EXPECT_FALSE(next.HasKey("last-launch"));
    next.SetInt("fresh", 1);  // a new start writes as usual
    EXPECT_TRUE(next.HasKey("fresh"));
}

TEST_F(PreferencesTest, UnwritableFolderLogsAnErrorAndTheGameGoesOn) {
    // A regular file where the folder should be: fails for root too.
    WriteFile(_dir / "blocker", "x");
    Preferences prefs(_dir / "blocker" / "prefs");
    LogCapture log;
    prefs.SetInt("wins", 4);
    EXPECT_FALSE(prefs.Save());
    EXPECT_TRUE(log.Contains(LogLevel::Error, "[Preferences] Could not save"));
    EXPECT_EQ(prefs.GetInt("wins"), 4);  // the value is still served from memory
    // A failed save leaves the change marked as unsaved, so a later attempt still has something to
    // write.
    EXPECT_TRUE(prefs.IsDirty());
}

TEST_F(PreferencesTest, AttachedStoreSavesAtTheEndOfAFrameWithChangesOnly) {
    Engine engine;
    Preferences prefs(_dir);
    prefs.AttachTo(engine);
    engine.Tick(1.0f / 60);
    EXPECT_FALSE(fs::exists(File()));  // nothing changed, nothing written

    prefs.SetInt("loop_num", 2);
    // Setting a value only marks the store as changed; the write waits for the end of the tick.
    EXPECT_FALSE(fs::exists(File()));
    engine.Tick(1.0f / 60);
    EXPECT_FALSE(prefs.IsDirty());
    // Read through a second store while the first is still open, so the value cannot come from the
    // first one's destructor.
    EXPECT_EQ(Preferences(_dir).GetInt("loop_num"), 2);
}

TEST_F(PreferencesTest, FailedSaveIsNotRetriedEveryFrame) {
    WriteFile(_dir / "blocker", "x");
    Engine engine;
    // This folder path is a regular file, so a save is bound to fail.
    Preferences prefs(_dir / "blocker");
    prefs.AttachTo(engine);
    LogCapture log;
    prefs.SetInt("a", 1);
    // Five frames with one pending change give one error: the failed attempt is not repeated on
    // the frames that follow.
    engine.Run(5, 1.0f / 60);
    EXPECT_EQ(log.Count(LogLevel::Error), 1u);
    // A new change earns one more attempt, which brings the count to 2.
    prefs.SetInt("a", 2);
    engine.Tick(1.0f / 60);
    EXPECT_EQ(log.Count(LogLevel::Error), 2u);
}

TEST_F(PreferencesTest, DefaultDirectoryFollowsTheEnvironment) {
    const char* previous = std::getenv("TESSEL_PREFS_DIR");
    // Copied before setenv, since the pointer from getenv may not survive a change to the
    // environment.
    const std::string saved = previous ? previous : "";
    ::setenv("TESSEL_PREFS_DIR", _dir.c_str(), 1);
    // Must not be an ASSERT, which would return before the variable is restored.
    EXPECT_EQ(Preferences::DefaultDirectory(), _dir);
    if (previous)
        ::setenv("TESSEL_PREFS_DIR", saved.c_str(), 1);
    else
        ::unsetenv("TESSEL_PREFS_DIR");
}

// A child process saves in a tight loop and is killed at arbitrary moments; every
// time, the file on disk must parse and hold one whole state, old or new.
TEST_F(PreferencesTest, KillDuringSavesAlwaysLeavesAWholeFile) {
    // Derives the text from the counter, so one number tells the whole payload expected beside it.
    // Counter 100 gives 2000 + 3 = 2003 times the letter 22 places after 'a', which is 'w'. A file
    // that mixed two states would not match.
    const auto payloadFor = [](int counter) { return std::string(2000 + counter % 97, char('a' + counter % 26)); };
    {
        Preferences prefs(_dir);
        // A complete state exists before the first child starts, so there is an old state to fall
        // back on.
        prefs.SetInt("counter", 0);
        prefs.SetString("payload", payloadFor(0));
        ASSERT_TRUE(prefs.Save());
    }
    // The fixed seed repeats the delays, but where in a save the kill lands still depends on
    // timing.
    Random random(2024);
    int lastSeen = 0;
    for (int round = 0; round < 12; ++round) {
        // The child says when its first save is done, so that a slow start (a
        // loaded machine, a sanitizer) cannot leave every kill before any save.
        int ready[2];
        ASSERT_EQ(::pipe(ready), 0);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::close(ready[0]);
            Log::SetConsoleLevel(LogLevel::Error);
            Preferences prefs(_dir);
            // Goes on from the counter on disk, so values rise across rounds. The loop has no exit
            // of its own; the parent's kill ends it.
            for (int counter = prefs.GetInt("counter") + 1;; ++counter) {
                prefs.SetInt("counter", counter);
                prefs.SetString("payload", payloadFor(counter));
                prefs.Save();
                // Signals once, after the first save; the descriptor then becomes -1 and later
                // passes skip this.
                if (ready[1] >= 0) {
                    const char byte = 1;
                    [[maybe_unused]] const auto written = ::write(ready[1], &byte, 1);
                    ::close(ready[1]);
                    ready[1] = -1;
                }
            }
        }
        ::close(ready[1]);
        char byte = 0;
        // The parent has closed its own write end, so if the child dies before signalling, this
        // read returns 0 instead of waiting forever.
        ASSERT_EQ(::read(ready[0], &byte, 1), 1);
        ::close(ready[0]);
        ::usleep(static_cast<useconds_t>(random.Range(2000, 20000)));
        ::kill(child, SIGKILL);
        // Collecting the child makes sure it has stopped writing before the folder is read.
        int status = 0;
        ::waitpid(child, &status, 0);

        LogCapture log;
        Preferences prefs(_dir);
        EXPECT_EQ(log.Count(LogLevel::Error), 0u) << "round " << round;
        const int counter = prefs.GetInt("counter", -1);
        // A kill may leave the older of two states, but never one from before the previous round.
        EXPECT_GE(counter, lastSeen) << "round " << round;
        EXPECT_EQ(prefs.GetString("payload"), payloadFor(counter)) << "round " << round;
        lastSeen = counter;
    }
    // A store that met a damaged file would have set it aside under this name, so this covers all
    // the rounds at once.
    EXPECT_FALSE(fs::exists(_dir / "prefs.json.corrupt"));
    EXPECT_GT(lastSeen, 0);  // the children did get to save
}

}  // namespace

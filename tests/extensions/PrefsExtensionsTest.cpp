/*
 * Checks how string arrays, booleans and dates are turned into preference values and read back. An
 * array becomes one string: a Base64 header that holds the lengths, a bar, then the texts run
 * together. Booleans become ints, and dates become the decimal text of a 64-bit number that
 * carries ticks and kind. Each test of the fixture works on a store in a folder of its own, and a
 * LogCapture shows which failures are reported and which stay silent.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include <unistd.h>

#include "extensions/PrefsExtensions.h"
#include "platform/Log.h"
#include "platform/Preferences.h"

using namespace Tessel::Extensions;
using Platform::LogCapture;
using Platform::LogLevel;
namespace fs = std::filesystem;

namespace {

class PrefsExtensionsTest : public ::testing::Test {
protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        // Test name and process id together keep tests that run at the same time apart. Leftovers
        // under the same name are removed before the store opens the folder.
        _dir = fs::temp_directory_path() /
               (std::string("tessel_prefsext_") + info->name() + "_" + std::to_string(::getpid()));
        fs::remove_all(_dir);
        _store = std::make_unique<Platform::Preferences>(_dir);
    }
    void TearDown() override {
        // The store is released first, so that its destructor still finds the folder in place.
        _store.reset();
        fs::remove_all(_dir);
    }
    Platform::Preferences& Store() { return *_store; }

    fs::path _dir;
    std::unique_ptr<Platform::Preferences> _store;
};

// The count is in copies of the unit, not in bytes: 127 copies of EMOJI are 508 bytes. A count of
// zero gives an empty text.
std::string Repeat(const std::string& unit, int count) {
    std::string text;
    for (int i = 0; i < count; ++i) text += unit;
    return text;
}

const std::string EMOJI = "\xF0\x9F\x98\x80";  // U+1F600: two UTF-16 units, four UTF-8 bytes
const std::string E_ACUTE = "\xC3\xA9";        // U+00E9: one unit, two bytes
const std::string KANJI = "\xE6\x97\xA5";      // U+65E5: one unit, three bytes

// Stored texts checked against Base64 computed outside this code.
TEST_F(PrefsExtensionsTest, StringArraysAreStoredInTheExactFormat) {
    struct Case {
        std::vector<std::string> strings;
        std::string stored;
    };
    // Only the first bar separates. In the fourth case the elements hold bars themselves, and they
    // come back whole because the texts are cut by length and not by searching.
    const std::vector<Case> cases = {
        {{}, "Aw==|"},
        {{"ab", "", "xyz"}, "AwIAAw==|abxyz"},
        {{Repeat("a", 255)}, "A/8=|" + Repeat("a", 255)},
        {{"a|b", "|"}, "AwMB|a|b|"},
        {{"h" + E_ACUTE + "llo", EMOJI, KANJI + KANJI}, "AwUCAg==|h" + E_ACUTE + "llo" + EMOJI + KANJI + KANJI},
    };
    for (const Case& c : cases) {
        // All cases share one key, so a refused write must end the test here; otherwise the checks
        // below would read the value of the case before.
        ASSERT_TRUE(PrefsExtensions::SetStringArray(Store(), "names", c.strings));
        EXPECT_EQ(Store().GetString("names"), c.stored);
        EXPECT_EQ(PrefsExtensions::GetStringArray(Store(), "names"), c.strings);
    }
}

TEST_F(PrefsExtensionsTest, StringArraysSurviveASaveAndReload) {
    const std::vector<std::string> strings = {"", EMOJI + "|" + E_ACUTE, "plain"};
    ASSERT_TRUE(PrefsExtensions::SetStringArray(Store(), "skins", strings));
    ASSERT_TRUE(Store().Save());
    // A second store on the same folder sees what Save wrote to disk and not what the first one
    // holds in memory.
    Platform::Preferences reloaded(_dir);
    EXPECT_EQ(PrefsExtensions::GetStringArray(reloaded, "skins"), strings);
}

TEST_F(PrefsExtensionsTest, LengthLimitIsCountedInUtf16Units) {
    // 127 pairs and one letter are 255 units (509 bytes): accepted.
    const std::string longest = Repeat(EMOJI, 127) + "a";
    EXPECT_TRUE(PrefsExtensions::SetStringArray(Store(), "k", {longest}));
    EXPECT_EQ(PrefsExtensions::GetStringArray(Store(), "k"), std::vector<std::string>{longest});

    struct Case {
        std::string text;
    };
    // Each text is 256 units long by another route: plain letters, 128 surrogate pairs, and
    // accented letters that take 512 bytes. Counting bytes or code points would treat at least one
    // of them differently.
    for (const Case& c : {Case{Repeat("a", 256)}, Case{Repeat(EMOJI, 128)}, Case{Repeat(E_ACUTE, 256)}}) {
        LogCapture log;
        // A valid element stands first to show that one bad element rejects the whole array
        // instead of storing a part of it.
        EXPECT_FALSE(PrefsExtensions::SetStringArray(Store(), "k", {"kept", c.text}));
        EXPECT_TRUE(log.Contains(LogLevel::Error,
                                 "[PrefsExtensions] Strings cannot be longer than 255 characters when setting k"));
        EXPECT_EQ(PrefsExtensions::GetStringArray(Store(), "k"), std::vector<std::string>{longest});  // untouched
    }
}

TEST_F(PrefsExtensionsTest, InvalidUtf8IsRefusedAndNothingIsStored) {
    LogCapture log;
    // The byte 0xC3 opens a two-byte sequence that the text never completes.
    EXPECT_FALSE(PrefsExtensions::SetStringArray(Store(), "k", {"ok", "bad\xC3"}));
    EXPECT_FALSE(PrefsExtensions::SetStringArray(Store(), "k", {"\xED\xA0\x80"}));  // an encoded surrogate
    // One error for each refused call.
    EXPECT_EQ(log.Count(LogLevel::Error), 2u);
    EXPECT_TRUE(log.Contains("when setting k"));
    EXPECT_FALSE(Store().HasKey("k"));
}

TEST_F(PrefsExtensionsTest, MalformedStoredArraysReadAsEmptyWithTheRightError) {
    struct Case {
        const char* name;
        std::string stored;
        std::string error;
    };
    const std::string corrupt = "[PrefsExtensions] Corrupt preference file for k";
    // The cases break different stages of reading: finding the bar, decoding the header, applying
    // the lengths to the text and checking the type.
    const std::vector<Case> cases = {
        {"no separator", "AwIAAw==", corrupt},
        {"separator too early", "Aw=|", corrupt},
        {"not Base64", "A*8=|ab", corrupt},
        {"misplaced padding", "A=8=|ab", corrupt},
        {"Base64 of no bytes", "====|", corrupt},
        {"lengths run past the text", "AwIAAw==|abxy", corrupt},
        {"length splits a surrogate pair", "AwE=|" + EMOJI, corrupt},
        {"not a string array", "BAE=|a", "[PrefsExtensions] k is not a string array"},
    };
    for (const Case& c : cases) {
        Store().SetString("k", c.stored);
        // A new capture for each case, so that an error logged by an earlier one cannot satisfy
        // the check.
        LogCapture log;
        EXPECT_TRUE(PrefsExtensions::GetStringArray(Store(), "k").empty()) << c.name;
        EXPECT_TRUE(log.Contains(LogLevel::Error, c.error)) << c.name;
    }
    // A value of the wrong type is reported as corrupt, unlike a missing key, which reads as empty
    // without a message.
    Store().SetInt("k", 5);  // another type under the key
    LogCapture log;
    EXPECT_TRUE(PrefsExtensions::GetStringArray(Store(), "k").empty());
    EXPECT_TRUE(log.Contains(corrupt));
}

TEST_F(PrefsExtensionsTest, MissingArrayIsEmptySilentlyAndTrailingTextIsIgnored) {
    LogCapture log;
    EXPECT_TRUE(PrefsExtensions::GetStringArray(Store(), "absent").empty());
    // The lengths cover "a" and an empty element, so "b" and the emoji are left over. Surplus text
    // is accepted, while too little text is an error.
    Store().SetString("k", "AwEA|ab" + EMOJI);
    EXPECT_EQ(PrefsExtensions::GetStringArray(Store(), "k"), (std::vector<std::string>{"a", ""}));
    EXPECT_EQ(log.Lines().size(), 0u);
}

TEST_F(PrefsExtensionsTest, CursorIsSharedAndResetByInitialize) {
    ASSERT_TRUE(PrefsExtensions::SetStringArray(Store(), "k", {"a", "b", "c"}));
    // The cursor is static and stays where the last call left it: it starts at 1, and three
    // elements bring it to 4.
    EXPECT_EQ(PrefsExtensions::Cursor(), 4);
    PrefsExtensions::Initialize();
    EXPECT_EQ(PrefsExtensions::Cursor(), 1);
}

TEST_F(PrefsExtensionsTest, BooleansAreStoredAsOneOrZero) {
    EXPECT_TRUE(PrefsExtensions::SetBool(Store(), "IsVibrationOn", true));
    // The default of -1 keeps a missing key from passing for a stored 0 or 1.
    EXPECT_EQ(Store().GetInt("IsVibrationOn", -1), 1);
    PrefsExtensions::SetBool(Store(), "IsVibrationOn", false);
    EXPECT_EQ(Store().GetInt("IsVibrationOn", -1), 0);
    // With true as the default, false can only come from the stored 0.
    EXPECT_FALSE(PrefsExtensions::GetBool(Store(), "IsVibrationOn", true));

    EXPECT_TRUE(PrefsExtensions::GetBool(Store(), "missing", true));
    EXPECT_FALSE(PrefsExtensions::GetBool(Store(), "missing", false));
    Store().SetInt("odd", -7);  // any nonzero int reads as true
    EXPECT_TRUE(PrefsExtensions::GetBool(Store(), "odd", false));
}

// Runs a test body in a fixed time zone (two hours east of UTC, no daylight saving).
class FixedZone {
public:
    // In the POSIX form of TZ the sign is reversed, so -2 means two hours ahead of UTC. The
    // setting belongs to the whole process, and tzset makes the C library take it up.
    FixedZone() {
        if (const char* zone = std::getenv("TZ")) _previous = zone;
        _had = std::getenv("TZ") != nullptr;
        ::setenv("TZ", "XST-2", 1);
        ::tzset();
    }
    ~FixedZone() {
        if (_had)
            ::setenv("TZ", _previous.c_str(), 1);
        else
            ::unsetenv("TZ");
        ::tzset();
    }

private:
    std::string _previous;
    // Tells a TZ that was set to an empty text from one that was not set at all, since the
    // destructor restores the two differently.
    bool _had = false;
};

constexpr std::int64_t NEW_YEAR_2020 = 637'134'336'000'000'000;  // 2020-01-01 00:00
constexpr std::int64_t TWO_HOURS = 2LL * 3600 * DateTime::TICKS_PER_SECOND;

TEST_F(PrefsExtensionsTest, DatesAreStoredInTheTicksForm) {
    FixedZone zone;
    struct Case {
        DateTime date;
        std::string stored;
    };
    // The kind sits in the top two bits. UTC adds 2^62, so 637134336000000000 becomes
    // 5248820354427387904, and a date built without a kind adds nothing. The local case first
    // loses the two hours of the zone, then 2^63.
    const std::vector<Case> cases = {
        {DateTime(NEW_YEAR_2020, DateTimeKind::Utc), "5248820354427387904"},
        {DateTime(NEW_YEAR_2020), "637134336000000000"},
        // A local date keeps its UTC ticks with the top bit set, so its text is negative.
        {DateTime(NEW_YEAR_2020 + TWO_HOURS, DateTimeKind::Local), "-8586237700854775808"},
        {DateTime(), "0"},
        {DateTime(DateTime::MAX_TICKS, DateTimeKind::Utc), std::to_string(DateTime::MAX_TICKS | (1LL << 62))},
    };
    for (const Case& c : cases) {
        PrefsExtensions::SetDateTime(Store(), "last-launch", c.date);
        EXPECT_EQ(Store().GetString("last-launch"), c.stored);
        EXPECT_EQ(PrefsExtensions::GetDateTime(Store(), "last-launch"), c.date) << c.stored;
    }
}

TEST_F(PrefsExtensionsTest, LocalDateNearYearOneWrapsAndComesBack) {
    FixedZone zone;
    // One hour after the zero date in local time is before it in UTC.
    const DateTime early(3600 * DateTime::TICKS_PER_SECOND, DateTimeKind::Local);
    // 01:00 local minus the two hours of the zone is -1 hour in ticks. The negative value wraps
    // when it is stored, and reading has to undo that to give the same date.
    PrefsExtensions::SetDateTime(Store(), "d", early);
    EXPECT_EQ(PrefsExtensions::GetDateTime(Store(), "d"), early);
}

TEST_F(PrefsExtensionsTest, MissingOrUnparsableDatesGiveZeroOrTheDefault) {
    const DateTime fallback(NEW_YEAR_2020, DateTimeKind::Utc);
    EXPECT_EQ(PrefsExtensions::GetDateTime(Store(), "missing"), DateTime());
    EXPECT_EQ(PrefsExtensions::GetDateTime(Store(), "missing", fallback), fallback);
    LogCapture log;
    // The fallback serves an absent key only; a text that is present but unusable gives the zero
    // date even when a fallback is passed. Trailing letters, a leading space and a number beyond
    // 64 bits all count as unusable.
    for (const char* text : {"", "yesterday", "12abc", "99999999999999999999", " 5"}) {
        Store().SetString("d", text);
        EXPECT_EQ(PrefsExtensions::GetDateTime(Store(), "d"), DateTime()) << text;
        EXPECT_EQ(PrefsExtensions::GetDateTime(Store(), "d", fallback), DateTime()) << text;
    }
    // This number fits 64 bits and parses, so it tests the range limit and not the parser.
    Store().SetString("d", std::to_string(DateTime::MAX_TICKS + 1));  // past year 9999
    EXPECT_EQ(PrefsExtensions::GetDateTime(Store(), "d"), DateTime());
    EXPECT_EQ(log.Lines().size(), 0u);  // silently
}

TEST_F(PrefsExtensionsTest, DatesConvertToAndFromSystemTime) {
    FixedZone zone;
    using namespace std::chrono;
    const sys_days day = year{2020} / January / 1;
    // A tick is 100 ns, so the added 700 ns are exactly 7 ticks and nothing is rounded away.
    const DateTime utc = DateTime::FromSystemTime(day + 90min + 7ns * 100);
    EXPECT_EQ(utc.Kind(), DateTimeKind::Utc);
    EXPECT_EQ(utc.Ticks(), NEW_YEAR_2020 + 90LL * 60 * DateTime::TICKS_PER_SECOND + 7);
    EXPECT_EQ(utc.ToSystemTime(), day + 90min + 700ns);

    // Midnight UTC is 02:00 in the fixed zone, hence the two hours on top of the ticks.
    const DateTime local = DateTime::FromSystemTime(day, DateTimeKind::Local);
    EXPECT_EQ(local.Ticks(), NEW_YEAR_2020 + TWO_HOURS);
    EXPECT_EQ(local.ToSystemTime(), day);
    EXPECT_EQ(local.ToUniversalTime(), DateTime(NEW_YEAR_2020, DateTimeKind::Utc));
    EXPECT_EQ(utc.ToLocalTime().ToUniversalTime(), utc);

    // Now() is local wall-clock time, UtcNow() the same instant in UTC.
    const DateTime now = DateTime::UtcNow();
    // The two clocks are read at slightly different moments, so five seconds are allowed; a
    // mistake of a whole zone offset would be two hours and still fail.
    EXPECT_NEAR(static_cast<double>(DateTime::Now().ToUniversalTime().Ticks() - now.Ticks()), 0.0,
                5.0 * DateTime::TICKS_PER_SECOND);
}

}  // namespace

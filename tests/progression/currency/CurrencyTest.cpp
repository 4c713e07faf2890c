/*
 * Exercises currency amounts, the decorators that alter them, the manager that registers them and
 * the parsers for their JSON settings. Most tests construct a currency, call Load with a store or
 * with null, change the amount, then compare the amount, the raised events and the captured log.
 * Persistence tests use a temporary folder, so a second store on it reads what the first one left.
 * Manager tests share a fixture whose engine container receives the store before a manager is
 * added. Parser tests feed in faulty JSON and check both the values that remain and the problem
 * messages.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <optional>
#include <vector>

#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/Preferences.h"
#include "progression/TempPrefsDir.h"
#include "progression/currency/ClampCurrencyDecorator.h"
#include "progression/currency/Currency.h"
#include "progression/currency/CurrencyManager.h"
#include "progression/currency/Economy.h"
#include "progression/currency/IntegerCurrencyDecorator.h"

using namespace Tessel::Currency;

namespace {

// Records every event a currency raises, in order.
struct EventRecorder {
    // The handlers capture this, so a recorder must stay where it was built: a copy or move would
    // leave them writing into the old object. Each handler tags its value with a letter, so one
    // list shows the order across all three events.
    explicit EventRecorder(Currency& currency)
        : spent(currency.Spent(), [this](float v) { log.push_back({'S', v}); }),
          earned(currency.Earned(), [this](float v) { log.push_back({'E', v}); }),
          updated(currency.Updated(), [this](float v) { log.push_back({'U', v}); }) {}
    struct Entry {
        char kind;
        float value;
        // Equality compares the float exactly, so expected entries use values that binary holds
        // exactly, such as 5, -5 and 30.
        bool operator==(const Entry&) const = default;
    };
    // Declared before the subscriptions, so it is built first and destroyed last, and no handler
    // can outlive the vector it appends to.
    std::vector<Entry> log;
    Platform::Subscription spent, earned, updated;
};

// The list is built by moving because unique_ptr cannot be copied out of a braced initialiser. A
// null second argument is left out, so the currency gets no null decorator. The order of the
// arguments is the order in which the decorators run.
std::vector<std::unique_ptr<CurrencyDecorator>> Decorators(std::unique_ptr<CurrencyDecorator> a,
                                                           std::unique_ptr<CurrencyDecorator> b = nullptr) {
    std::vector<std::unique_ptr<CurrencyDecorator>> list;
    list.push_back(std::move(a));
    if (b) list.push_back(std::move(b));
    return list;
}

// A decorator that refuses every change.
class VetoDecorator : public CurrencyDecorator {
public:
    // The output argument stays unwritten, so a caller must not use it after a false result.
    bool TrySet(float, float&) override { return false; }
};

}  // namespace

TEST(Currency, EarnSpendRaiseEventsWithSignedUpdate) {
    Currency soft("Soft", 10);
    soft.Load(nullptr);
    EventRecorder events(soft);
    soft.Earn(5);
    soft.Spend(3);
    EXPECT_FLOAT_EQ(soft.Amount(), 12);
    using E = EventRecorder::Entry;
    // Updated carries the old amount minus the new one, the reverse of what its name suggests:
    // earning gives 10 - 15 = -5 and spending gives 15 - 12 = 3. Earned or Spent comes before its
    // Updated, and both of those carry a positive size.
    EXPECT_EQ(events.log, (std::vector<E>{{'E', 5}, {'U', -5}, {'S', 3}, {'U', 3}}));
}

TEST(Currency, EarningZeroOrNegativeChangesNothing) {
    Currency soft("Soft", 10);
    soft.Load(nullptr);
    EventRecorder events(soft);
    Platform::LogCapture capture;
    soft.Earn(0);
    soft.Earn(-1);
    // A negative spend must not act as an earn: taking -1 from 10 would otherwise give 11.
    soft.Spend(-1);
    EXPECT_FLOAT_EQ(soft.Amount(), 10);
    EXPECT_TRUE(events.log.empty());
    EXPECT_TRUE(capture.Contains(Platform::LogLevel::Warning,
                                 "[Currency] Currency 'Soft' log warning: Trying to earn negative amount"));
    EXPECT_TRUE(capture.Contains(Platform::LogLevel::Warning,
                                 "[Currency] Currency 'Soft' log warning: Trying to spend negative amount"));
}

TEST(Currency, NonFiniteAmountIsRefusedAndNothingIsStored) {
    TempPrefsDir dir;
    Platform::Preferences store(dir.Path());
    Currency soft("Soft", 10);
    soft.Load(&store);
    Platform::LogCapture capture;
    // Both ways of changing the amount are tried, Earn with infinity and Set with NaN. Each must
    // be refused before the store is touched, and together they log two warnings.
    soft.Earn(std::numeric_limits<float>::infinity());
    soft.Set(std::numeric_limits<float>::quiet_NaN());
    EXPECT_FLOAT_EQ(soft.Amount(), 10);
    // The -1 fallback tells a missing key from a stored value: 10 here is the default that Load
    // wrote, still unchanged.
    EXPECT_FLOAT_EQ(store.GetFloat("Currency_Soft", -1), 10);
    EXPECT_EQ(capture.Count(Platform::LogLevel::Warning), 2u);
}

TEST(Currency, DownClampLeavesZeroAndReportsTheClampedDifference) {
    Currency soft("Soft", 30, Decorators(std::make_unique<ClampCurrencyDecorator>()));
    soft.Load(nullptr);
    EventRecorder events(soft);
    // IsEnough only answers the question and does not guard Spend. The next call goes ahead
    // although 30 is less than 50.
    EXPECT_FALSE(soft.IsEnough(50));
    soft.Spend(50);
    EXPECT_FLOAT_EQ(soft.Amount(), 0);
    ASSERT_FALSE(events.log.empty());
    // The event reports what really left the balance: 30 - 50 = -20 is clamped to 0, so Spent
    // carries 30 and not the requested 50.
    EXPECT_EQ(events.log.front(), (EventRecorder::Entry{'S', 30}));
}

TEST(Currency, UpClampStopsAtTheLimit) {
    Currency soft("Soft", 95, Decorators(std::make_unique<ClampCurrencyDecorator>()));
    soft.Load(nullptr);
    EventRecorder events(soft);
    soft.Earn(10);
    EXPECT_FLOAT_EQ(soft.Amount(), 100);
    // 95 + 10 = 105 is clamped to 100, so Earned carries the 5 that was really added. A listener
    // that adds up events therefore stays in step with the amount.
    EXPECT_EQ(events.log.front(), (EventRecorder::Entry{'E', 5}));
}

TEST(Currency, DisabledClampLimitsUseTheFloatRange) {
    // Both flags are false, so the limits 100 and 0 passed beside them must have no effect, even
    // on values far outside them.
    ClampCurrencyDecorator open(false, 100, false, 0);
    float out = 0;
    EXPECT_TRUE(open.TrySet(-1e30f, out));
    EXPECT_FLOAT_EQ(out, -1e30f);
    EXPECT_TRUE(open.TrySet(1e30f, out));
    EXPECT_FLOAT_EQ(out, 1e30f);
}

TEST(Currency, VetoingDecoratorKeepsAmountAndStaysSilent) {
    Currency soft("Soft", 0, Decorators(std::make_unique<VetoDecorator>()));
    soft.Load(nullptr);
    EventRecorder events(soft);
    soft.Earn(10);
    EXPECT_FLOAT_EQ(soft.Amount(), 0);
    EXPECT_TRUE(events.log.empty());
}

// The limit is fractional because a whole one would hide the order: with 100, both chains would
// turn 99.2 into 100.
TEST(Currency, DecoratorsRunInOrderOnEachOthersOutput) {
    // Ceiling then clamp ends at the limit; clamp then ceiling ends above it.
    Currency a("A", 0,
               Decorators(std::make_unique<IntegerCurrencyDecorator>(IntegerCurrencyDecorator::RoundMode::ToUpper),
                          std::make_unique<ClampCurrencyDecorator>(true, 99.5f, true, 0)));
    a.Load(nullptr);
    a.Set(99.2f);
    EXPECT_FLOAT_EQ(a.Amount(), 99.5f);  // ceil gives 100, then the clamp
    Currency b("B", 0,
               Decorators(std::make_unique<ClampCurrencyDecorator>(true, 99.5f, true, 0),
                          std::make_unique<IntegerCurrencyDecorator>(IntegerCurrencyDecorator::RoundMode::ToUpper)));
    b.Load(nullptr);
    b.Set(99.2f);
    EXPECT_FLOAT_EQ(b.Amount(), 100);  // clamp leaves 99.2, then ceil
}

TEST(IntegerCurrencyDecorator, RoundModes) {
    using Mode = IntegerCurrencyDecorator::RoundMode;
    struct Case {
        Mode mode;
        float in;
        float out;
    };
    // Round sends ties to the even neighbour, so 12.5 gives 12 but 13.5 gives 14. Cut drops the
    // fraction towards zero and ToLower goes down, which differs only below zero: Cut turns -2.9
    // into -2, while ToLower turns -2.1 into -3. The saturated result is the largest float below 2
    // to the power 31.
    const Case cases[] = {
        {Mode::Round, 12.5f, 12},    {Mode::Round, 13.5f, 14},    {Mode::Round, -2.5f, -2},
        {Mode::Round, 2.6f, 3},      {Mode::Cut, 2.9f, 2},        {Mode::Cut, -2.9f, -2},
        {Mode::ToLower, -2.1f, -3},  {Mode::ToLower, 2.9f, 2},    {Mode::ToUpper, 2.1f, 3},
        {Mode::ToUpper, -2.9f, -2},  {static_cast<Mode>(7), 3.7f, 3},  // unknown behaves as Cut
        {Mode::Cut, 1e12f, 2147483520.0f},                            // saturates instead of overflowing
    };
    for (const Case& c : cases) {
        IntegerCurrencyDecorator decorator(c.mode);
        float out = 0;
        EXPECT_TRUE(decorator.TrySet(c.in, out));
        EXPECT_FLOAT_EQ(out, c.out) << "mode " << static_cast<int>(c.mode) << " input " << c.in;
    }
}

TEST(Currency, AmountPersistsAcrossRestartAndDefaultIsWrittenOnFirstLaunch) {
    TempPrefsDir dir;
    {
        // The inner scope ends the first store's life before another opens the same folder, as
        // quitting the game would. The second currency has the same default of 40, so reading 40 -
        // 15 = 25 proves that the amount came from the folder.
        Platform::Preferences store(dir.Path());
        Currency soft("Soft", 40);
        soft.Load(&store);
        EXPECT_FLOAT_EQ(store.GetFloat("Currency_Soft", -1), 40);
        soft.Spend(15);
    }
    Platform::Preferences store(dir.Path());
    Currency soft("Soft", 40);
    soft.Load(&store);
    EXPECT_FLOAT_EQ(soft.Amount(), 25);
}

// A save edited by hand or damaged: a whole number is still the amount; anything
// else is reported by key, kept beside the amount, and the default is used.
TEST(Currency, StoredAmountOfTheWrongKindIsReadOrKeptAside) {
    // Only the quoted text is expected under the .corrupt key; the boolean and the array produce
    // the warning but leave no such key. All three fall back to the default of 40.
    const struct {
        const char* stored;
        float amount;
        const char* keptAside;  // nullptr: nothing kept
        bool warned;
    } cases[] = {
        {"123.5", 123.5f, nullptr, false}, {"500", 500.0f, nullptr, false},
        {"\"12,5\"", 40.0f, "12,5", true}, {"true", 40.0f, nullptr, true},
        {"[1, 2]", 40.0f, nullptr, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        TempPrefsDir dir;
        // The stream is a temporary, so the file is flushed and closed at the end of this
        // statement, before the store opens the folder. The log capture also starts first, to
        // catch a warning from either opening or loading.
        std::ofstream(dir.Path() / "prefs.json") << "{\"Currency_Soft\": " << c.stored << "}";
        Platform::LogCapture log;
        Platform::Preferences store(dir.Path());
        Currency soft("Soft", 40);
        soft.Load(&store);
        EXPECT_FLOAT_EQ(soft.Amount(), c.amount);
        EXPECT_EQ(log.Contains(Platform::LogLevel::Warning, "Stored Currency_Soft is not a number"),
                  c.warned);
        if (c.keptAside)
            EXPECT_EQ(store.GetString("Currency_Soft.corrupt", ""), c.keptAside);
        else
            EXPECT_FALSE(store.HasKey("Currency_Soft.corrupt"));
    }
}

TEST(Currency, StoreDisabledNeverWrites) {
    TempPrefsDir dir;
    Platform::Preferences store(dir.Path());
    // The last argument turns storing off. Load still receives a real store, so the missing key
    // shows that the flag, not a null store, prevents the write, while the amount still moves from
    // 5 to 10.
    Currency temp("Temp", 5, {}, false);
    temp.Load(&store);
    temp.Earn(5);
    EXPECT_FALSE(store.HasKey("Currency_Temp"));
    EXPECT_FLOAT_EQ(temp.Amount(), 10);
}

class CurrencyManagerTest : public ::testing::Test {
protected:
    CurrencyManagerTest() : store(dir.Path()) { engine.GetContainer().Bind(store); }

    // Turns id and amount pairs into owned currencies without decorators. Duplicate and empty ids
    // pass through unchanged, which lets a test hand the manager a faulty list.
    static std::vector<std::unique_ptr<Currency>> List(std::vector<std::pair<std::string, float>> entries) {
        std::vector<std::unique_ptr<Currency>> list;
        for (auto& [id, amount] : entries) list.push_back(std::make_unique<Currency>(id, amount));
        return list;
    }

    // Member order matters: the store needs the folder at construction, and destruction runs
    // backwards, so the engine goes before the store bound in its container, and the folder is
    // removed last.
    TempPrefsDir dir;
    Platform::Preferences store;
    Platform::Engine engine;
};

TEST_F(CurrencyManagerTest, RegistersByIdFirstDuplicateWinsEmptyIdSkipped) {
    Platform::LogCapture capture;
    auto& manager = engine.CreateGameObject("currencies")
                        .AddComponent<CurrencyManager>(List({{"Soft", 10}, {"", 1}, {"Soft", 99}, {"Rating", 3}}));
    ASSERT_NE(manager.GetCurrency("Soft"), nullptr);
    EXPECT_FLOAT_EQ(manager.GetCurrency("Soft")->Amount(), 10);
    EXPECT_FLOAT_EQ(manager.GetCurrency("Rating")->Amount(), 3);
    // Of four entries, the empty id and the second Soft are dropped, which leaves two. The first
    // Soft keeps its 10; the later 99 does not replace it.
    EXPECT_EQ(manager.GetAvailableCurrencies().size(), 2u);
    EXPECT_TRUE(capture.Contains(Platform::LogLevel::Warning,
                                 "[CurrencyManager] Currency type is defined as Empty It's not allowed. Are you forget change it?"));
    EXPECT_TRUE(capture.Contains(Platform::LogLevel::Warning,
                                 "[CurrencyManager] Multiply instances of 'Soft'. Just pass this one"));
    // An unknown id gives null as well as an error in the log, so callers have to check the result
    // before using it.
    EXPECT_EQ(manager.GetCurrency("Gems"), nullptr);
    EXPECT_TRUE(capture.Contains(Platform::LogLevel::Error, "[CurrencyManager] Currency of type 'Gems' not found."));
}

TEST_F(CurrencyManagerTest, SecondRegistryDestroysItselfAndFirstKeepsServing) {
    auto& first = engine.CreateGameObject("a").AddComponent<CurrencyManager>(List({{"Soft", 10}}));
    Platform::LogCapture capture;
    auto& secondObject = engine.CreateGameObject("b");
    secondObject.AddComponent<CurrencyManager>(List({{"Soft", 50}}));
    EXPECT_TRUE(capture.Contains(Platform::LogLevel::Warning,
                                 "[CurrencyManager] Instance already exist! This one will be destroyed"));
    // The expectations wait for a tick, which gives the engine a frame to remove the component.
    // Only the component goes: secondObject is still queried afterwards, and Instance must still
    // point to the first manager.
    engine.Tick(0.1f);
    EXPECT_EQ(secondObject.GetComponent<CurrencyManager>(), nullptr);
    EXPECT_EQ(CurrencyManager::Instance(), &first);
    EXPECT_FLOAT_EQ(first.GetCurrency("Soft")->Amount(), 10);
}

TEST_F(CurrencyManagerTest, NoCurrencyIsAnError) {
    Platform::LogCapture capture;
    // The vector type is spelled out because a bare pair of braces gives a forwarding template
    // nothing to deduce.
    engine.CreateGameObject("a").AddComponent<CurrencyManager>(std::vector<std::unique_ptr<Currency>>{});
    EXPECT_TRUE(capture.Contains(Platform::LogLevel::Error, "[CurrencyManager] No one currency is defined"));
}

TEST_F(CurrencyManagerTest, ShippedCurrenciesLoadWithoutProblems) {
    Platform::LogCapture capture;
    // Without a list, the manager takes the currencies shipped with the game, so this test depends
    // on that content and fails if an edit there logs a warning or an error.
    auto& manager = engine.CreateGameObject("a").AddComponent<CurrencyManager>();
    EXPECT_EQ(capture.Count(Platform::LogLevel::Error), 0u);
    EXPECT_EQ(capture.Count(Platform::LogLevel::Warning), 0u);
    Currency* soft = manager.GetCurrency("Soft");
    ASSERT_NE(soft, nullptr);
    ASSERT_NE(manager.GetCurrency("Rating"), nullptr);
    // Expecting 11 relies on rounding and on the shipped starting amount of Soft, so changing that
    // default can break this check without any code being wrong.
    soft->Earn(10.6f);
    EXPECT_FLOAT_EQ(soft->Amount(), 11);  // whole amounts only
    soft->Spend(1000);
    EXPECT_FLOAT_EQ(soft->Amount(), 0);  // never below zero
}

TEST_F(CurrencyManagerTest, EconomyLimitAllowsEightyPercentOfThePrice) {
    auto& manager = engine.CreateGameObject("a").AddComponent<CurrencyManager>(List({{"Soft", 80}}));
    engine.GetContainer().Bind(manager);
    auto& economy = engine.CreateGameObject("economy").AddComponent<Economy>();
    EXPECT_EQ(economy.RatingLoseAmount(), 5);
    EXPECT_EQ(economy.AddCurrencyAmount(), 175);
    // A balance of 80 covers exactly 80 percent of 100, so the limit is inclusive. For 101 the
    // bound is 80.8, which 80 does not reach.
    EXPECT_TRUE(economy.IsEnoughWithLimit(100));
    EXPECT_FALSE(economy.IsEnoughWithLimit(101));
}

TEST(CurrencyContent, MalformedFileNamesFileAndFieldAndKeepsGoodEntries) {
    const auto root = nlohmann::json::parse(R"({"currencies": [
        {"type": "Soft", "defaultAmount": "lots", "decorators": [{"kind": "Sparkle"}, {"kind": "Integer", "roundMode": "Up"}]},
        7,
        {"type": "Rating", "defaultAmount": 3}
    ]})");
    std::vector<std::string> problems;
    auto currencies = ParseCurrencies(root, "economy/currencies.json", problems);
    // The bare 7 is not an object and is skipped, so Rating moves up to index 1 in the result.
    // Messages count positions in the source instead: currencies[1] there means the 7.
    ASSERT_EQ(currencies.size(), 2u);
    EXPECT_EQ(currencies[0]->Type(), "Soft");
    EXPECT_FLOAT_EQ(currencies[0]->DefaultAmount(), 0);
    EXPECT_EQ(currencies[0]->Decorators().size(), 1u);  // the unknown kind is dropped
    EXPECT_FLOAT_EQ(currencies[1]->DefaultAmount(), 3);
    const std::vector<std::string> expected = {
        "economy/currencies.json: currencies[0].defaultAmount: expected a number from -1000000000 to 1000000000",
        "economy/currencies.json: currencies[0].decorators[0].kind: unknown decorator kind \"Sparkle\"; decorator skipped",
        "economy/currencies.json: currencies[0].decorators[1].roundMode: expected Round, Cut, ToLower or ToUpper; using Round",
        "economy/currencies.json: currencies[1]: expected an object; currency skipped",
    };
    // Comparing the whole list also fixes the order of the messages, which follows the source, and
    // proves that the valid entries add none.
    EXPECT_EQ(problems, expected);
}

TEST(CurrencyContent, EconomyOutOfRangeValuesKeepDefaults) {
    const auto root = nlohmann::json::parse(R"({"ratingLoseAmount": -5, "percentToEarnWithAds": 1.5, "winMult": 4})");
    std::vector<std::string> problems;
    EconomyAmounts amounts = ParseEconomy(root, "economy/economy.json", problems);
    // Each field is judged alone: -5 falls back to 5 and 1.5 to 0.2, while the valid winMult of 4
    // is still taken from the same object.
    EXPECT_EQ(amounts.ratingLoseAmount, 5);
    EXPECT_FLOAT_EQ(amounts.percentToEarnWithAds, 0.2f);
    EXPECT_EQ(amounts.winMult, 4);
    ASSERT_EQ(problems.size(), 2u);
    EXPECT_NE(problems[0].find("economy/economy.json: economy.ratingLoseAmount"), std::string::npos);
    EXPECT_NE(problems[1].find("economy/economy.json: economy.percentToEarnWithAds"), std::string::npos);
}

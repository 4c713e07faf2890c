/*
 * Plays whole battles through the screens harness and checks what the win and lose screens pay,
 * report and allow to be pressed. A battle is finished with a chosen outcome, its screen appears,
 * an advert button may be clicked, and leaving returns to the menu; the currency and the analytics
 * events are read along the way. The main rule under test is that one finished battle pays once
 * and sends one finish report. A win pays on the claim, or at the next start if it was left
 * unclaimed; a loss pays as soon as its screen shows.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/Container.h"
#include "platform/Preferences.h"
#include "progression/IFillboxState.h"
#include "ui/DigitUIElementAnimation.h"
#include "ui/ScreensHarness.h"
#include "ui/UILose.h"
#include "ui/UIStarsAnimation.h"
#include "ui/UIWin.h"
#include "ui/toolkit/UIButton.h"
#include "ui/toolkit/UIImage.h"
#include "ui/toolkit/UIText.h"

using namespace ScreensTest;
using Settings = Tessel::Advertisement::EmptyAdAdapter::Settings;

namespace {

struct FullFillbox : IFillboxState {
    bool IsFull() const override { return true; }
};

// One entry per finish report in the order listed, so the size tells how often a battle was
// reported and the entries tell what was paid.
std::vector<std::string> Rewards(BattleTest::BattleHarness& battle) {
    std::vector<std::string> rewards;
    for (const auto& sent : battle.Analytics().Named("level_finish")) rewards.push_back(sent.Value("reward_soft"));
    return rewards;
}

class WinScreenTest : public ::testing::Test {
protected:
    // Separate from the constructor so that a test can choose the advert adapter's settings first.
    // The reward is asked for stage 1 by number, since the win has already moved the player on.
    void Boot(Settings settings = {}) {
        h = std::make_unique<ScreensHarness>(settings);
        h->Boot();
        ASSERT_TRUE(h->FinishBattle("Win"));
        ASSERT_TRUE(h->win.view->IsVisible());
        reward = h->Meta().GetReward(1);
    }
    std::unique_ptr<ScreensHarness> h;
    float reward = 0;
};

TEST_F(WinScreenTest, ShowsTheRewardOfTheStageJustWonAndPaysItOnceOnClaim) {
    Boot();
    EXPECT_EQ(h->win.screen->CompletedLevelNum(), 1);
    EXPECT_EQ(h->Text("WinIncreaseLabel"), "CLAIM X3");
    h->battle.Run(1.0f);  // the counter has counted up
    EXPECT_EQ(h->Text("WinReward"), "+20<sprite=0>");
    EXPECT_EQ(h->Text("WinIncreased"), "60 <sprite=0>");
    EXPECT_TRUE(h->win.noThanksButton->GetGameObject().ActiveSelf());
    EXPECT_FALSE(h->win.continueButton->GetGameObject().ActiveSelf());

    ASSERT_TRUE(h->Leave(*h->win.noThanksButton));
    EXPECT_FLOAT_EQ(h->Soft().Amount(), reward);
    EXPECT_EQ(Rewards(h->battle), std::vector<std::string>{"20"});
    EXPECT_EQ(h->Count("ToMenu"), 1);
    // A second claim of the same showing, from a button or from code, pays nothing.
    h->win.noThanksButton->Click();
    // Calls the handler directly, past the button, so the screen's own guard against a second
    // claim is what gets tested.
    h->win.screen->OnClaimClick();
    h->battle.Run(0.5f);
    EXPECT_FLOAT_EQ(h->Soft().Amount(), reward);
    EXPECT_EQ(h->Count("ToMenu"), 1);
    EXPECT_EQ(Rewards(h->battle).size(), 1u);
}

// One way the advert can end. The watched flag decides the expected factor, 3 or 1, and which
// button leaves the screen.
struct RewardedCase {
    const char* name;
    Settings adapter;
    bool watched;
    const char* watchResult;  // the "video_ads_watch" result, or "" when none is sent
};

// GoogleTest finds this overload by argument lookup and prints the case by name; without it a
// failure would show the struct as raw bytes.
void PrintTo(const RewardedCase& c, std::ostream* os) { *os << c.name; }

class WinRewardedTest : public WinScreenTest, public ::testing::WithParamInterface<RewardedCase> {};

TEST_P(WinRewardedTest, TriplesOnlyAfterAWatchedAdvertAndPaysOnce) {
    const RewardedCase& c = GetParam();
    Boot(c.adapter);
    // With no advert ready the triple button waits, locked, for one to load.
    EXPECT_EQ(h->win.increaseButton->Click(), !c.adapter.isNotWorking);
    h->battle.Run(0.2f);
    EXPECT_EQ(h->win.screen->IsIncreased(), c.watched);
    EXPECT_FLOAT_EQ(h->Soft().Amount(), 0.0f) << "nothing is paid before the claim";
    // After any answer the player can claim again: with continue after a watched
    // advert, with "no, thanks" otherwise.
    UIButton& claim = c.watched ? *h->win.continueButton : *h->win.noThanksButton;
    EXPECT_TRUE(claim.IsClickable());
    // After a watched advert the no-thanks button is shrunk to a scale of 0; otherwise its scale
    // must not be 0. Comparing with c.watched checks both directions in one line.
    EXPECT_EQ(h->win.noThanksButton->GetGameObject().GetTransform().LocalScale().x == 0.0f, c.watched);
    ASSERT_TRUE(h->Leave(claim));
    // 20 * 3 = 60 after a watched advert, 20 otherwise, and the report has to carry the same
    // figure as the payout.
    EXPECT_FLOAT_EQ(h->Soft().Amount(), reward * (c.watched ? 3.0f : 1.0f));
    EXPECT_EQ(Rewards(h->battle), std::vector<std::string>{c.watched ? "60" : "20"});

    std::vector<std::string> watch;
    // Filtered by placement as well as by name, so that watch events from other placements don't
    // count.
    for (const AdEvent& e : h->AdEvents())
        if (e.name == "video_ads_watch" && e.placement == UIWin::MULTIPLY_PLACEMENT) watch.push_back(e.result);
    EXPECT_EQ(watch, std::string(c.watchResult).empty() ? std::vector<std::string>{}
                                                        : std::vector<std::string>{c.watchResult});
}

INSTANTIATE_TEST_SUITE_P(Outcomes, WinRewardedTest,
                         ::testing::Values(RewardedCase{"Watched", {}, true, "watched"},
                                           RewardedCase{"ClosedWithoutReward", {false, true, 0}, false, "canceled"},
                                           RewardedCase{"NotAvailable", {true, false, 0}, false, ""}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(WinScreenTest, ButtonsWaitWhileTheAdvertRunsSoNoClaimSlipsIn) {
    // The advert lasts 2 s: the first wait of 0.5 s ends while it is running, the second, at 2.5
    // s, after it.
    Boot({false, false, 2.0f});
    ASSERT_TRUE(h->win.increaseButton->Click());
    h->battle.Run(0.5f);
    EXPECT_FALSE(h->win.noThanksButton->Click());
    EXPECT_FALSE(h->win.increaseButton->Click());
    EXPECT_FLOAT_EQ(h->Soft().Amount(), 0.0f);
    h->battle.Run(2.0f);
    ASSERT_TRUE(h->win.screen->IsIncreased());
    ASSERT_TRUE(h->Leave(*h->win.continueButton));
    EXPECT_FLOAT_EQ(h->Soft().Amount(), reward * 3.0f);
}

// A rewarded advert that fails to display ends with its completion alone; the
// screen's buttons come back with it, on both screens.
TEST(FinishScreensAdvert, ButtonsComeBackWhenAnAdvertEndsWithOnlyItsCompletion) {
    for (const char* outcome : {"Win", "Lose"}) {
        SCOPED_TRACE(outcome);
        // A rate of 1 makes each display fail, though the advert loads and counts as available
        // beforehand. A fresh harness per outcome keeps the two runs apart.
        ScreensHarness h(Tessel::Advertisement::SimulatedNetworkSettings{.displayFailureRate = 1.0f});
        h.Boot();
        h.battle.Run(3.0f);  // the network has started and loaded its adverts
        ASSERT_TRUE(h.ads->IsRewardedAvailable());
        ASSERT_TRUE(h.FinishBattle(outcome));
        const bool win = std::string(outcome) == "Win";
        UIButton& advert = win ? *h.win.increaseButton : *h.lose.saveButton;
        UIButton& leave = win ? *h.win.noThanksButton : *h.lose.continueButton;
        ASSERT_TRUE(advert.Click());
        EXPECT_FALSE(leave.IsClickable()) << "nothing else is pressed while the advert is asked for";
        h.battle.Run(0.5f);
        EXPECT_EQ(h.mediation.network->Showing(), nullptr);
        EXPECT_TRUE(advert.IsClickable());
        EXPECT_TRUE(leave.IsClickable());
        ASSERT_TRUE(h.Leave(leave));
    }
}

// The stage is counted before the win screen shows; killed there, the reward on
// offer is paid at the next start, with the finish report the claim would have sent.
TEST(WinLoseCurrency, AWinLeftUnclaimedIsPaidAtTheNextStart) {
    ScreensHarness h;
    h.Boot();
    ASSERT_TRUE(h.FinishBattle("Win"));
    const float reward = h.Meta().GetReward(1);
    ASSERT_TRUE(h.win.increaseButton->Click());  // the advert is watched: the offer is tripled
    h.battle.Run(0.5f);
    // Pausing comes before the shutdown, as when a phone puts the game in the background and then
    // ends it; no claim button has been pressed by then.
    h.battle.GetEngine().SetApplicationPaused(true);
    h.Shutdown();  // killed in the background
    EXPECT_TRUE(Rewards(h.battle).empty());

    // The same harness is booted again, so what was saved before the shutdown is found: 20 * 3 =
    // 60 is paid without a click on any button.
    h.Boot();
    EXPECT_FLOAT_EQ(h.Soft().Amount(), reward * 3.0f);
    EXPECT_EQ(Rewards(h.battle), std::vector<std::string>{"60"});
    h.battle.Run(1.0f);
    EXPECT_EQ(Rewards(h.battle).size(), 1u) << "the interrupted report is not sent a second time";
    // The third start shows that the payment also settled what was saved; otherwise another 60
    // would be added here.
    h.Shutdown();
    h.Boot();
    EXPECT_FLOAT_EQ(h.Soft().Amount(), reward * 3.0f) << "paid once";
}

TEST_F(WinScreenTest, AFullRewardBoxOpensTheBoxInsteadOfTheMenu) {
    // Static so that the box outlives the harness, which gets its address and, as a fixture
    // member, is destroyed after this body returns.
    static FullFillbox box;
    h = std::make_unique<ScreensHarness>();
    h->Boot(&box);
    ASSERT_TRUE(h->FinishBattle("Win"));
    ASSERT_TRUE(h->win.noThanksButton->Click());
    h->battle.Run(0.5f);
    EXPECT_EQ(h->Count("OpenFillbox"), 1);
    EXPECT_EQ(h->Count("ToMenu"), 0);
    EXPECT_FLOAT_EQ(h->Soft().Amount(), h->Meta().GetReward(1));
    EXPECT_EQ(Rewards(h->battle).size(), 1u);
    for (const AdEvent& e : h->AdEvents()) EXPECT_NE(e.adType, "interstitial") << e.name;
}

class LoseScreenTest : public ::testing::Test {
protected:
    void Boot(Settings settings = {}) {
        h = std::make_unique<ScreensHarness>(settings);
        h->Boot();
        ASSERT_TRUE(h->FinishBattle("Lose"));
        ASSERT_TRUE(h->lose.view->IsVisible());
    }
    std::unique_ptr<ScreensHarness> h;
};

TEST_F(LoseScreenTest, PaysTheLossShareAtOnceAndLeavesOnce) {
    Boot();
    // Level 1 rewards 20; a loss pays a fifth of it as soon as the screen shows.
    EXPECT_FLOAT_EQ(h->Soft().Amount(), 4.0f);
    EXPECT_EQ(h->Text("LoseReward"), "4 <sprite=0>");
    EXPECT_EQ(Rewards(h->battle), std::vector<std::string>{"4"});
    ASSERT_TRUE(h->Leave(*h->lose.continueButton));
    // A second exit, sent straight to the handler: it must neither open the menu again nor pay
    // again.
    h->lose.screen->OnExitClick();
    h->battle.Run(0.5f);
    EXPECT_EQ(h->Count("ToMenu"), 1);
    EXPECT_FLOAT_EQ(h->Soft().Amount(), 4.0f);
}

struct SaveCase {
    const char* name;
    Settings adapter;
};

void PrintTo(const SaveCase& c, std::ostream* os) { *os << c.name; }

class LoseSaveTest : public LoseScreenTest, public ::testing::WithParamInterface<SaveCase> {};

TEST_P(LoseSaveTest, TheRatingAdvertPaysNothingWhateverItsOutcome) {
    const bool ready = !GetParam().adapter.isNotWorking;
    Boot(GetParam().adapter);
    EXPECT_EQ(h->lose.saveButton->Click(), ready) << "without an advert ready the button waits for one";
    h->battle.Run(0.2f);
    EXPECT_FLOAT_EQ(h->Soft().Amount(), 4.0f);
    // With an advert the button has been given back after 0.2 s; without one it is still waiting,
    // but the continue button below works in both cases.
    EXPECT_EQ(h->lose.saveButton->IsClickable(), ready) << "the button waits only while the advert runs";
    ASSERT_TRUE(h->Leave(*h->lose.continueButton));
    EXPECT_FLOAT_EQ(h->Soft().Amount(), 4.0f);
    EXPECT_EQ(Rewards(h->battle).size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Outcomes, LoseSaveTest,
                         ::testing::Values(SaveCase{"Watched", {}}, SaveCase{"ClosedWithoutReward", {false, true, 0}},
                                           SaveCase{"NotAvailable", {true, false, 0}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(WinLoseDecorations, StarsTwinkleOnTheWinScreenAndTheLoseScreenNamesTheRatingAtStake) {
    ScreensHarness h;
    h.Boot();
    ASSERT_TRUE(h.FinishBattle("Win"));
    std::vector<UIStarsAnimation*> stars = h.win.view->GetComponentsInChildren<UIStarsAnimation>();
    ASSERT_FALSE(stars.empty());
    UIStarsAnimation& first = *stars.front();  // the one without a start delay
    const auto scale = [&] { return first.GetTransform().LocalScale().x; };
    const auto alpha = [&] { return first.GetComponent<UIImage>()->Color().a; };
    // Over two cycles of 1.5 s: it grows from nothing while opaque, fades, and starts over.
    bool grown = false, faded = false, restarted = false;
    // The flags latch in order: fading counts only after the star has grown, and a restart only
    // after it has faded. A star that merely begins small and opaque therefore doesn't pass as
    // restarted.
    for (int frame = 0; frame < 200; ++frame) {
        h.battle.Run(BattleTest::FRAME);
        grown = grown || (scale() > 0.95f && alpha() > 0.95f);
        faded = faded || (grown && alpha() < 0.2f);
        restarted = restarted || (faded && scale() < 0.2f && alpha() > 0.95f);
    }
    EXPECT_TRUE(grown);
    EXPECT_TRUE(faded);
    EXPECT_TRUE(restarted);
    ASSERT_TRUE(h.Leave(*h.win.noThanksButton));

    ASSERT_TRUE(h.FinishBattle("Lose"));
    EXPECT_EQ(h.Text("LoseSavePenalty"), "-5<sprite=0>");
}

TEST(WinLoseCurrency, PayoutsSurviveARestart) {
    ScreensHarness h;
    h.Boot();
    ASSERT_TRUE(h.FinishBattle("Win"));
    ASSERT_TRUE(h.Leave(*h.win.noThanksButton));
    ASSERT_TRUE(h.FinishBattle("Lose"));
    ASSERT_TRUE(h.Leave(*h.lose.continueButton));
    // Won level 1 (20), then lost level 2 (a fifth of 25).
    ASSERT_FLOAT_EQ(h.Soft().Amount(), 25.0f);
    h.Shutdown();
    h.Boot();
    EXPECT_FLOAT_EQ(h.Soft().Amount(), 25.0f);
    // Reads the stored key itself; the default of -1 would tell a missing entry from an amount of
    // 0.
    EXPECT_EQ(h.battle.Prefs().GetFloat("Currency_Soft", -1), 25.0f);
}

}  // namespace

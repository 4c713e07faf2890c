#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <algorithm>

#include "extensions/PrefsExtensions.h"
#include "flow/GameplayController.h"
#include "platform/Preferences.h"
#include "progression/MetaController.h"
#include "ui/ScreensHarness.h"
#include "ui/UIUpgradeElement.h"
#include "ui/toolkit/UIButton.h"

using namespace ScreensTest;

namespace {

// Win, lose, win (the last one tripled by an advert) through the real screens,
// then one upgrade bought from the menu, then a restart.
TEST(ThreeBattles, WinLoseWinPaysTheRightAmountsReportsThemAndKeepsTheStoreConsistent) {
    ScreensHarness h;
    // The payouts are the subject here: the reward box, full after the two stages, stays out.
    static NeverFullFillbox box;
    h.Boot(&box);

    // 1: level 1 won; its reward is 20.
    ASSERT_TRUE(h.FinishBattle("Win"));
    ASSERT_TRUE(h.Leave(*h.win.noThanksButton));
    EXPECT_FLOAT_EQ(h.Soft().Amount(), 20.0f);

    // 2: level 2 lost; a fifth of its reward of 25 is paid at once.
    ASSERT_TRUE(h.FinishBattle("Lose"));
    EXPECT_FLOAT_EQ(h.Soft().Amount(), 25.0f);
    ASSERT_TRUE(h.Leave(*h.lose.continueButton));

    // 3: level 2 won, its 25 tripled by a watched advert.
    ASSERT_TRUE(h.FinishBattle("Win"));
    ASSERT_TRUE(h.win.increaseButton->Click());
    h.battle.Run(0.2f);
    ASSERT_TRUE(h.Leave(*h.win.continueButton));
    EXPECT_FLOAT_EQ(h.Soft().Amount(), 100.0f);
    EXPECT_EQ(h.panel.softLabel->Text(), "100") << "the menu's label has counted up to the payouts";

    // The battle analytics: one start and one finish per battle, with the paid amount.
    const auto& analytics = h.battle.Analytics();
    EXPECT_EQ(analytics.Named("level_start").size(), 3u);
    std::vector<std::string> finishes;
    for (const auto& sent : analytics.Named("level_finish"))
        finishes.push_back(sent.Value("result") + ":" + sent.Value("reward_soft"));
    EXPECT_EQ(finishes, (std::vector<std::string>{"win:20", "lose:5", "win:75"}));

    // The advert analytics: the one rewarded advert, and no interstitial yet (too early in the game).
    std::vector<std::string> adverts;
    for (const AdEvent& e : h.AdEvents()) adverts.push_back(e.name + ":" + e.adType + ":" + e.placement + ":" + e.result);
    std::sort(adverts.begin(), adverts.end());
    EXPECT_EQ(adverts, (std::vector<std::string>{
                           "video_ads_available:rewarded:multiply_soft_on_win:success",
                           "video_ads_started:rewarded:multiply_soft_on_win:start",
                           "video_ads_watch:rewarded:multiply_soft_on_win:watched",
                       }));
    EXPECT_EQ(h.Count("ToMenu"), 3);

    // The menu is back; 100 buys the start-population upgrade (cost 50).
    UIUpgradeElement& startCard = *h.panel.cards[0];
    ASSERT_EQ(startCard.CurrentType(), UpgradeType::Start);
    ASSERT_TRUE(startCard.GetParts().upgradeButton->Click());
    EXPECT_FLOAT_EQ(h.Soft().Amount(), 50.0f);
    h.battle.Run(1.0f);
    EXPECT_EQ(h.panel.softLabel->Text(), "50");
    const float startPopulation = h.Meta().GetStartPopulation(PlayerType::First);

    h.Shutdown();
    h.Boot();
    Platform::Preferences& prefs = h.battle.Prefs();
    EXPECT_FLOAT_EQ(h.Soft().Amount(), 50.0f);
    EXPECT_EQ(prefs.GetFloat("Currency_Soft", -1), 50.0f);
    EXPECT_EQ(prefs.GetInt(GameplayController::ABSOLUTE_LEVEL_NUM_KEY, -1), 3);
    EXPECT_EQ(prefs.GetInt(GameplayController::ABSOLUTE_TRY_NUM_KEY, -1), 4);
    EXPECT_EQ(prefs.GetInt(MetaController::START_POPULATION_KEY, -1), 2);
    EXPECT_FALSE(Tessel::Extensions::PrefsExtensions::GetBool(prefs, GameplayController::GAME_NOT_COMPLETED_KEY, false));
    EXPECT_EQ(h.Meta().PlayerStartPopulationLevel(), 2);
    EXPECT_FLOAT_EQ(h.Meta().GetStartPopulation(PlayerType::First), startPopulation);
    EXPECT_EQ(h.battle.Analytics().Named("level_finish").size(), 3u) << "no battle was left to report at launch";
}

}  // namespace

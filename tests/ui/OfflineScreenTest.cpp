/*
 * Checks the offer made for time spent away, from the label's text to the balance it pays into.
 * ComeBackAfter runs the game twice on one harness with the wall clock moved in between, and has
 * to come first in a test. The offer is then either taken as it is or multiplied by stopping a
 * sweeping arrow and watching an advert. Handlers are also called straight after the clicks, to
 * show that one offer pays only once.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "platform/Transform.h"
#include "ui/ScreensHarness.h"
#include "ui/UIArrowSweep.h"
#include "ui/UIOfflineEarning.h"
#include "ui/toolkit/UIButton.h"

using namespace ScreensTest;
using namespace std::chrono_literals;
using Settings = Tessel::Advertisement::EmptyAdAdapter::Settings;

namespace {

// The game closed, the clock moved on, the game started again: the offer of the
// time away at 30 soft an hour.
class OfflineScreenTest : public ::testing::Test {
protected:
    void ComeBackAfter(std::chrono::seconds away, Settings ads = {}) {
        h = std::make_unique<ScreensHarness>(ads);
        h->Boot();
        // The game has to be closed before the clock moves, otherwise the hours would pass in a
        // running game and not count as an absence.
        h->battle.Close();
        h->battle.WallClock().Advance(away);
        h->Boot();
        h->battle.Run(1.0f);  // the offer pops in and counts its amount up
    }
    UIOfflineEarning& Screen() { return *h->offline.screen; }
    static bool Shown(UIButton* button) { return button->GetTransform().LocalScale().x > 0.5f; }

    std::unique_ptr<ScreensHarness> h;
};

TEST_F(OfflineScreenTest, ThreeHoursAwayOffersTheirAmountAndPaysItOnce) {
    ComeBackAfter(3h);
    ASSERT_TRUE(h->offline.view->IsVisible());
    EXPECT_EQ(h->Text("OfflineTime"), "<sprite=0>03H:00M:00S");
    // 3 hours at 30 an hour make 90.
    EXPECT_EQ(h->Text("OfflineReward"), "+90<sprite=0>");
    ASSERT_TRUE(h->offline.noThanksButton->Click());
    // Called past the buttons after the offer was taken: a second payment would lift the balance
    // above 90.
    Screen().OnNoThanksClick();
    Screen().OnContinueClick();
    h->battle.Run(0.5f);
    EXPECT_FLOAT_EQ(h->Soft().Amount(), 90.0f);
    EXPECT_FALSE(h->offline.view->IsVisible());
    // The next start has nothing more to pay for that time.
    h->battle.Close();
    h->Boot();
    h->battle.Run(1.0f);
    EXPECT_FALSE(h->offline.view->IsVisible());
    EXPECT_FLOAT_EQ(h->Soft().Amount(), 90.0f);
}

TEST_F(OfflineScreenTest, AShortAbsenceOffersNothing) {
    // 90 seconds at 30 an hour come to 0.75, and not even that fraction may reach the balance.
    ComeBackAfter(90s);
    EXPECT_FALSE(h->offline.view->IsVisible());
    EXPECT_FLOAT_EQ(h->Soft().Amount(), 0.0f);
}

struct MultiplyCase {
    const char* name;
    Settings ads;
    float arrowAt;  // where the arrow is stopped
    float paid;     // what the offer pays in the end
};

class OfflineMultiply : public OfflineScreenTest, public ::testing::WithParamInterface<MultiplyCase> {};

TEST_P(OfflineMultiply, TheBandUnderTheArrowMultipliesAWatchedAdvert) {
    const MultiplyCase& c = GetParam();
    ComeBackAfter(3h, c.ads);
    ASSERT_TRUE(Screen().IsSweeping());
    // Placing the arrow by hand and stopping it before any time runs makes the band independent of
    // the sweep's timing.
    Screen().Animator()->SetNormalizedTime(c.arrowAt);
    Screen().OnMultClick();
    h->battle.Run(1.0f);
    // 90 is the plain amount for three hours, so a case that pays more is one whose advert was
    // watched.
    const bool watched = c.paid > 90.0f;
    EXPECT_EQ(Shown(h->offline.continueButton), watched);
    EXPECT_EQ(Screen().IsSweeping(), !watched) << "a failed advert sets the arrow going again";
    if (watched) {
        EXPECT_EQ(h->Text("OfflineReward"), "+" + std::to_string(static_cast<int>(c.paid)) + "<sprite=0>");
        ASSERT_TRUE(h->offline.continueButton->Click());
        // A second continue must not pay the multiplied amount again.
        Screen().OnContinueClick();
    } else {
        ASSERT_TRUE(h->offline.noThanksButton->Click());
    }
    h->battle.Run(0.5f);
    EXPECT_FLOAT_EQ(h->Soft().Amount(), c.paid);
}

// From the plain 90, the middle band pays five times as much, 450, and the outer ones twice, 180.
// The two cases without a watched advert also stop in the middle, so their 90 is due to the advert
// and not to the band.
INSTANTIATE_TEST_SUITE_P(
    Bands, OfflineMultiply,
    ::testing::Values(MultiplyCase{"Middle", {}, 0.5f, 450}, MultiplyCase{"Edge", {}, 0.05f, 180},
                      MultiplyCase{"End", {}, 1.0f, 180},  // past every range: the last band
                      MultiplyCase{"ClosedEarly", {false, true, 0}, 0.5f, 90},
                      MultiplyCase{"Failed", {true, false, 0}, 0.5f, 90}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace

/*
 * Tests the privacy screen: where its two links come from, which addresses it accepts, and how it
 * acts as a consent request and when reopened from the settings. A replaced URL opener records
 * what a tap would open. Tests that need other store settings call UseStoreSettings before Build,
 * because the links are checked as soon as the view is built.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "platform/AssetCatalogue.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "services/settings/SettingsFixture.h"
#include "services/settings/UIPrivacyView.h"
#include "ui/toolkit/UIView.h"

using Platform::LogCapture;

namespace {

class UIPrivacyViewTest : public ::testing::Test, public SettingsFixture {
protected:
    // Closes the engine while the list used by the URL opener still exists; the base destructor
    // would run too late for that.
    ~UIPrivacyViewTest() override { Close(); }

    void Build() {
        Platform::BuildScope scope(*engine);
        auto& object = engine->CreateGameObject("Privacy");
        // Without animation or duration the view shows and hides at once, so the tests need no
        // ticks in between.
        object.AddComponent<UIView>(UIViewAnimation::None, 0.0f);
        view = &object.AddComponent<UIPrivacyView>();
        backButton = &object.CreateChild("Back");
        view->SetBackButton(backButton);
        view->SetUrlOpener([this](const std::string& url) {
            opened.push_back(url);
            return true;
        });
    }
    // Points the content at a folder holding only the given store settings.
    void UseStoreSettings(const std::string& text) {
        const auto root = dir.Path() / "content";
        std::filesystem::create_directories(root / "services");
        // The temporary stream is closed at the end of this statement, so the file is complete
        // before the catalogue is pointed at it. Opening it again replaces the earlier text.
        std::ofstream(root / "services" / "store.json") << text;
        engine->Service<Platform::AssetCatalogue>().SetRoot(root);
    }

    UIPrivacyView* view = nullptr;
    Platform::GameObject* backButton = nullptr;
    std::vector<std::string> opened;
};

TEST_F(UIPrivacyViewTest, TheLinksComeFromTheStoreSettingsAndOpenOnlyOnATap) {
    Build();
    EXPECT_EQ(view->PrivacyUrl(), "https://tessel.example/privacy");
    EXPECT_EQ(view->TermUrl(), "https://tessel.example/terms");
    EXPECT_TRUE(opened.empty());
    view->OnPrivacyClick();
    view->OnTermClick();
    EXPECT_EQ(opened, (std::vector<std::string>{"https://tessel.example/privacy", "https://tessel.example/terms"}));
}

TEST_F(UIPrivacyViewTest, AddressesThatAreNotWebPagesAreNeverOpened) {
    // The first address has a scheme that is not a web one. The second starts like a web page, but
    // once the JSON is unescaped it contains a quote and a space. Both fall back to the publisher
    // page.
    UseStoreSettings(R"({"privacy_url": "file:///etc/passwd", "terms_url": "https://x.example/t\" --new"})");
    // Created before Build, since the settings error is logged while the view is set up.
    LogCapture log;
    Build();
    EXPECT_EQ(view->PrivacyUrl(), UIPrivacyView::PUBLISHER_PRIVACY_URL);
    EXPECT_EQ(view->TermUrl(), UIPrivacyView::PUBLISHER_PRIVACY_URL);
    EXPECT_TRUE(log.Contains("services/store.json")) << "the error names the file";
    view->OnTermClick();
    EXPECT_EQ(opened, std::vector<std::string>{UIPrivacyView::PUBLISHER_PRIVACY_URL});
}

TEST_F(UIPrivacyViewTest, AMissingOrBrokenSettingsFileKeepsThePublisherPage) {
    // The first text cannot be parsed; the second is valid JSON without either address. Both must
    // end at the same fallback.
    for (const char* text : {"{ not json", "{}"}) {
        UseStoreSettings(text);
        Build();
        EXPECT_EQ(view->PrivacyUrl(), UIPrivacyView::PUBLISHER_PRIVACY_URL) << text;
        EXPECT_EQ(view->TermUrl(), UIPrivacyView::PUBLISHER_PRIVACY_URL) << text;
        // Removes this round's view and lets a frame pass before the next round builds another
        // one.
        engine->Destroy(view->GetGameObject());
        engine->Tick(STEP);
    }
}

TEST_F(UIPrivacyViewTest, WebAddressCheck) {
    struct Case {
        const char* url;
        bool web;
    };
    // Both web schemes pass, with a query too. The empty text and other schemes fail, and so do
    // web addresses with a space, a line break, a semicolon or quotes.
    for (const Case c : {Case{"https://tessel.example/privacy", true}, Case{"http://tessel.example/a?b=c", true},
                         Case{"", false}, Case{"javascript:alert(1)", false}, Case{"file:///etc/passwd", false},
                         Case{"https://a.example/ b", false}, Case{"https://a.example/\nb", false},
                         Case{"https://a.example/;'rm'", false}}) {
        EXPECT_EQ(UIPrivacyView::IsWebAddress(c.url), c.web) << c.url;
    }
}

TEST_F(UIPrivacyViewTest, ConsentAtFirstStartAndReopenedFromTheSettings) {
    Build();
    int accepted = 0;
    view->Display([&] { ++accepted; });
    EXPECT_TRUE(view->IsShown());
    // As a consent request the view offers no way back; opened from the settings it does.
    EXPECT_FALSE(backButton->ActiveSelf());
    view->OnAcceptClick();
    EXPECT_FALSE(view->IsShown());
    EXPECT_EQ(accepted, 1);

    view->OnOpenViewClicked();
    EXPECT_TRUE(view->IsShown());
    EXPECT_TRUE(backButton->ActiveSelf());
    // Leaving by the back button hides the view without counting as consent, so accepted stays at
    // 1.
    view->OnExitClick();
    EXPECT_FALSE(view->IsShown());
    EXPECT_EQ(accepted, 1);
    view->OnOpenViewClicked();
    view->OnAcceptClick();  // the consent callback is kept from the first display
    EXPECT_EQ(accepted, 2);
}

TEST_F(UIPrivacyViewTest, AcceptWithoutAConsentRequestOnlyHides) {
    Build();
    // Display was never called, so there is no consent callback and accepting has to cope with
    // that.
    view->OnOpenViewClicked();
    view->OnAcceptClick();
    EXPECT_FALSE(view->IsShown());
}

}  // namespace

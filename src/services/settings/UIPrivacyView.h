#pragma once
// The privacy view: the consent screen shown at first start, which the settings
// can open again (then with a back button). Its links open the privacy policy
// and the terms in the system browser, only when the player taps them.
// The addresses come from content/services/store.json ("privacy_url",
// "terms_url"); only http and https addresses are ever handed to the browser.
#include <functional>
#include <string>

#include "extensions/Singleton.h"

class UIView;

class UIPrivacyView final : public Tessel::Extensions::Singleton<UIPrivacyView> {
public:
    using Callback = std::function<void()>;
    // Opens an address in the system browser; true when it was handed over.
    using UrlOpener = std::function<bool(const std::string& url)>;

    static constexpr const char* STORE_SETTINGS = "services/store.json";
    static constexpr const char* PUBLISHER_PRIVACY_URL = "https://tessel.example/privacy";

    UIPrivacyView() { SetTicks(false, false); }

    void Display(Callback callback);
    void OnOpenViewClicked();
    void OnAcceptClick();
    void OnPrivacyClick();
    void OnTermClick();
    void OnExitClick();

    // Scene set-up, before the component wakes.
    void SetBackButton(Platform::GameObject* button) { _backButton = button; }
    // Tests and tools replace the browser.
    void SetUrlOpener(UrlOpener opener) { _openUrl = std::move(opener); }

    const std::string& PrivacyUrl() const { return _privacyUrl; }
    const std::string& TermUrl() const { return _termUrl; }
    bool IsShown() const;

    static bool IsWebAddress(const std::string& url);
    static bool OpenInBrowser(const std::string& url);

protected:
    void Awake() override;

private:
    void LoadAddresses();
    void Open(const std::string& url);
    void Show();
    void Hide();

    std::string _privacyUrl = PUBLISHER_PRIVACY_URL;
    std::string _termUrl = PUBLISHER_PRIVACY_URL;
    Platform::GameObject* _backButton = nullptr;
    Callback _acceptCallback;
    UIView* _view = nullptr;
    UrlOpener _openUrl = &UIPrivacyView::OpenInBrowser;
};

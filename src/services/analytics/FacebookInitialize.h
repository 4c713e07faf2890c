#pragma once
// Starts the social app-events service when it is created and reports the app's
// activation. While the service covers the game with its own screen, game time stops.
#include "extensions/Singleton.h"

class SocialSdk;

class FacebookInitialize final : public Tessel::Extensions::Singleton<FacebookInitialize> {
public:
    void SetDebugEnabled(bool enabled) { _isDebugEnabled = enabled; }
    void Inject(Platform::Container& container) override;

protected:
    void Awake() override;

private:
    void OnInitialized();
    void OnHideGame(bool isGameShown);
    void Activate();
    void Info(const std::string& message) const;

    bool _isDebugEnabled = true;
    SocialSdk* _sdk = nullptr;
};

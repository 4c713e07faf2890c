#pragma once
// An adapter that shows nothing. By default it answers every request at once as
// watched. Debug settings let every path of the facade and the screens be tried:
// it can refuse (nothing is ever available), close adverts without reward, or
// answer only after a delay of game time, as a real advert would.
#include "services/ads/AdAdapter.h"

namespace Tessel::Advertisement {

class EmptyAdAdapter final : public AdAdapter {
public:
    struct Settings {
        bool isNotWorking = false;         // pretend that no advert is ever available
        bool closesWithoutReward = false;  // adverts are closed early: interstitials not watched, no reward
        float answerDelay = 0;             // seconds of game time before a shown advert answers; 0: at once
    };

    void Configure(const Settings& settings) { _settings = settings; }
    const Settings& GetSettings() const { return _settings; }

    bool IsInterstitialAvailable() const override { return !_settings.isNotWorking; }
    bool IsRewardedAvailable() const override { return !_settings.isNotWorking; }

protected:
    void OnInitialize() override;
    bool OnShowInterstitial() override;
    bool OnShowBanner() override;
    bool OnHideBanner() override;
    bool OnShowRewarded() override;

private:
    // Runs `answer` now, or after the delay when one is set.
    void Answer(std::function<void()> answer);

    Settings _settings;
};

}  // namespace Tessel::Advertisement

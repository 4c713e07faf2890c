/*
 * Puts the simulated network, the adapter and the facade on one game object and connects them: the
 * network becomes the adapter's SDK, and the adapter is added to the facade. The facade is also
 * bound in the engine's container for other parts of the game to find. The struct handed back
 * holds plain pointers, valid for as long as the engine keeps the object.
 */
#pragma once
// The advert facade over the mediation adapter and the simulated network, as the
// game sets them up, for tests: the app runs as the Android build, the network
// records into `dir`. Call inside a build scope so the parts wake together.
#include <filesystem>

#include "platform/AppInfo.h"
#include "platform/Container.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "services/ads/Advertisement.h"
#include "services/ads/AdvertisementSettings.h"
#include "services/ads/ApplovinAdAdapter.h"
#include "services/ads/SimulatedMediationNetwork.h"

struct MediationRig {
    Tessel::Advertisement::SimulatedMediationNetwork* network = nullptr;
    Tessel::Advertisement::ApplovinAdAdapter* adapter = nullptr;
    Tessel::Advertisement::Advertisement* ads = nullptr;

    static MediationRig Add(Platform::Engine& engine,
                            const Tessel::Advertisement::SimulatedNetworkSettings& network,
                            const std::filesystem::path& dir,
                            Tessel::Advertisement::MediationSettings mediation = DefaultMediation()) {
        namespace Ads = Tessel::Advertisement;
        MediationRig rig;
        // Has to match DefaultMediation, which fills in the Android ad unit ids.
        engine.Service<Platform::AppInfo>().SetRunningPlatform(Platform::RuntimePlatform::Android);
        Platform::GameObject& object = engine.CreateGameObject("Advertisement");
        rig.network = &object.AddComponent<Ads::SimulatedMediationNetwork>();
        rig.network->Configure(network);
        rig.network->SetRecordFile(dir / Ads::SimulatedMediationNetwork::FILE_NAME);
        // The lambda below outlives this call, so it copies this pointer instead of referring to
        // the local `rig`. It asks for the settings on each query, so a later Configure changes
        // reachability as well.
        Ads::SimulatedMediationNetwork* served = rig.network;
        engine.Service<Platform::AppInfo>().SetReachability(
            [served] { return served->Settings().networkReachable; });
        rig.adapter = &object.AddComponent<Ads::ApplovinAdAdapter>();
        rig.adapter->Configure(mediation);
        rig.adapter->SetSdk(rig.network);
        rig.ads = &object.AddComponent<Ads::Advertisement>();
        rig.ads->Configure(Ads::AdvertisementSettings{});
        rig.ads->AddAdapter(*rig.adapter, Ads::AdvType::Applovin);
        engine.GetContainer().Bind(*rig.ads);
        return rig;
    }

    // Returned by value, so a test can change one field and pass the result to Add.
    static Tessel::Advertisement::MediationSettings DefaultMediation() {
        Tessel::Advertisement::MediationSettings mediation;
        mediation.androidInterstitialAdUnitId = "test-interstitial";
        mediation.androidRewardedAdUnitId = "test-rewarded";
        mediation.androidBannerAdUnitId = "test-banner";
        mediation.isDebugEnabled = false;
        return mediation;
    }
};

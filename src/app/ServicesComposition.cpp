/*
 * Builds the service components from their settings files, connects them to each other and binds
 * the advert facade and the rate prompt in the engine's container. AddServices returns plain
 * pointers to what it made, and AddScreens later uses them to connect the interface to the same
 * objects. The struct deletes nothing, so those components must still exist when AddScreens runs.
 * Settings problems are logged and do not stop the set-up.
 */
#include "app/ServicesComposition.h"

#include <string>
#include <vector>

#include "platform/AppInfo.h"
#include "platform/AssetCatalogue.h"
#include "platform/Container.h"
#include "platform/ContentReader.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/Preferences.h"
#include "platform/Scene.h"
#include "services/ServiceSettingsReader.h"
#include "services/ads/Advertisement.h"
#include "services/ads/AdvertisementSettings.h"
#include "services/ads/ApplovinAdAdapter.h"
#include "services/ads/EmptyAdAdapter.h"
#include "services/ads/InterstitialBlocker.h"
#include "services/ads/SimulatedMediationNetwork.h"
#include "services/analytics/AppsflyerInitialization.h"
#include "services/analytics/FacebookInitialize.h"
#include "services/rate/RateSettings.h"
#include "services/rate/RateUs.h"
#include "services/rate/ReduceRatingOnGameBreak.h"
#include "services/settings/IRatePrompt.h"
#include "services/settings/StoreSettings.h"
#include "ui/UITestAdvert.h"
#include "ui/UIWinLoseParts.h"

namespace {

namespace Ads = Tessel::Advertisement;
constexpr const char* COMPONENT = "ServicesComposition";
constexpr const char* ANALYTICS_SETTINGS = "services/analytics.json";

// Reads a settings file through `parse`; a missing or broken file keeps the defaults,
// and every problem is logged with the file and the field.
template <class Settings, class Parse>
Settings LoadSettings(Platform::Engine& engine, const std::string& reference, Parse parse) {
    std::string error;
    auto json = engine.Service<Platform::AssetCatalogue>().Load(reference, error);
    if (!json) {
        Platform::Log::Error(COMPONENT, error + "; the defaults are used");
        return Settings{};
    }
    // Reported problems only reach the log; whatever the parser returned is still used, even if
    // the list is not empty.
    std::vector<std::string> problems;
    Settings settings = parse(*json, reference, problems);
    for (const std::string& problem : problems) Platform::Log::Error(COMPONENT, problem);
    return settings;
}

// A store bound in the container takes precedence over the engine's own service, so the file lands
// beside the preferences the container hands out. Only the folder of the store's path is used, and
// its file name is replaced by the given one.
std::filesystem::path NextToPreferences(Platform::Engine& engine, const char* fileName) {
    Platform::Preferences* store = engine.GetContainer().Resolve<Platform::Preferences>();
    if (!store) store = &engine.Service<Platform::Preferences>();
    return store->FilePath().parent_path() / fileName;
}

// Fills the shared app information and also hands the settings back, because the rate prompt needs
// the same store pages and the file is then read only once.
StoreSettings AddAppInfo(Platform::Engine& engine) {
    auto store = LoadSettings<StoreSettings>(engine, StoreSettings::REFERENCE, &StoreSettings::FromJson);
    auto& app = engine.Service<Platform::AppInfo>();
    app.SetRunningPlatform(store.platform);
    app.SetIdentifier(store.appIdentifier);
    return store;
}

// Builds from the bottom up: the simulated network, then the mediation adapter that uses it as its
// SDK, then the facade that is given both adapters. Each part is configured before it is passed to
// the next. All of them sit on one game object.
void AddAdvertisement(Platform::Scene& scene, ServicesComposition& parts) {
    Platform::Engine& engine = scene.GetEngine();
    const Ads::AdvertisementSettings settings = LoadSettings<Ads::AdvertisementSettings>(
        engine, Ads::AdvertisementSettings::REFERENCE,
        [](const nlohmann::json& json, const std::string& file, std::vector<std::string>& problems) {
            return Ads::AdvertisementSettings::FromJson(json, file, problems);
        });
    Platform::GameObject& object = scene.CreateGameObject("Advertisement");
    parts.network = &object.AddComponent<Ads::SimulatedMediationNetwork>();
    parts.network->Configure(settings.simulatedNetwork);
    parts.network->SetRecordFile(NextToPreferences(engine, Ads::SimulatedMediationNetwork::FILE_NAME));
    // The simulated device's network is the one the game sees.
    Ads::SimulatedMediationNetwork* network = parts.network;
    // The pointer is captured rather than the struct, which is a local of the caller and is
    // returned by value. The flag is read at the time of the call, so a later change to the
    // network's settings shows up without another set-up; the network must exist for as long as
    // this check can be called.
    engine.Service<Platform::AppInfo>().SetReachability(
        [network] { return network->Settings().networkReachable; });

    parts.mediationAdapter = &object.AddComponent<Ads::ApplovinAdAdapter>();
    parts.mediationAdapter->Configure(settings.mediation);
    parts.mediationAdapter->SetSdk(parts.network);
    // Kept out of the returned struct: after this function the facade is the only party here that
    // was given the empty adapter.
    auto& empty = object.AddComponent<Ads::EmptyAdAdapter>();
    empty.Configure(settings.emptyAdapter);

    parts.advertisement = &object.AddComponent<Ads::Advertisement>();
    parts.advertisement->Configure(settings);
    parts.advertisement->AddAdapter(*parts.mediationAdapter, Ads::AdvType::Applovin);
    parts.advertisement->AddAdapter(empty, Ads::AdvType::Empty);
    engine.GetContainer().Bind(*parts.advertisement);
}

void AddRatePrompt(Platform::Scene& scene, const StoreSettings& store, ServicesComposition& parts) {
    Platform::Engine& engine = scene.GetEngine();
    parts.rateUs = &scene.CreateGameObject("RateUs").AddComponent<Tessel::Rate::RateUs>();
    parts.rateUs->Configure(LoadSettings<Tessel::Rate::RateSettings>(
        engine, Tessel::Rate::RateSettings::REFERENCE, &Tessel::Rate::RateSettings::FromJson));
    parts.rateUs->SetStorePages(store);
    engine.GetContainer().Bind(*parts.rateUs);
    // The same object is bound a second time under its interface, so code that knows only
    // IRatePrompt reaches the same prompt as code that asks for RateUs.
    engine.GetContainer().Bind<IRatePrompt>(*parts.rateUs);
}

// These initial values are what the starters get when the file cannot be loaded, its root is not
// an object or a section is absent; social debugging is then on.
struct StarterSettings {
    AppsflyerInitialization::Settings attribution;
    bool socialDebug = true;
};

StarterSettings ParseStarters(const nlohmann::json& json, const std::string& file,
                              std::vector<std::string>& problems) {
    StarterSettings settings;
    Platform::ContentReader content(file, problems);
    // With a root that is not an object there is nothing to look up, so the defaults go back at
    // once.
    if (!ServiceSettingsReader::IsSettingsObject(json, content)) return settings;
    ServiceSettingsReader root(json, content);
    // The two sections are independent: without "attribution" the social section is still read,
    // and the other way round.
    if (const nlohmann::json* attribution = root.Object("attribution")) {
        ServiceSettingsReader reader(*attribution, content, "attribution.");
        reader.String("dev_key", settings.attribution.devKey);
        reader.String("app_id", settings.attribution.appId);
        reader.Bool("is_debug", settings.attribution.isDebug);
    }
    if (const nlohmann::json* social = root.Object("social")) {
        ServiceSettingsReader reader(*social, content, "social.");
        reader.Bool("is_debug_enabled", settings.socialDebug);
    }
    return settings;
}

// The attribution starter waits for the advert adapter's consent step; the social
// starter reports the app's activation as soon as it is made.
void AddStarters(Platform::Scene& scene) {
    // Read before the objects exist, so both starters are configured as soon as they are added,
    // and a failed load still creates them with default settings.
    const StarterSettings settings =
        LoadSettings<StarterSettings>(scene.GetEngine(), ANALYTICS_SETTINGS, &ParseStarters);
    Platform::GameObject& object = scene.CreateGameObject("AnalyticsStarters");
    object.AddComponent<AppsflyerInitialization>().Configure(settings.attribution);
    object.AddComponent<FacebookInitialize>().SetDebugEnabled(settings.socialDebug);
}

}  // namespace

ServicesComposition ServicesComposition::AddServices(Platform::Scene& scene) {
    // Must stay a named local: it then lasts until the function returns and spans the three steps
    // below, whereas an unnamed temporary would end on this line.
    Platform::BuildScope build(scene.GetEngine());
    ServicesComposition parts;
    // Comes first because the rate prompt needs the result, and so that the platform and
    // identifier are set before the other services are created.
    const StoreSettings store = AddAppInfo(scene.GetEngine());
    AddStarters(scene);
    AddAdvertisement(scene, parts);
    AddRatePrompt(scene, store, parts);
    return parts;
}

// Runs on the struct that AddServices returned and fills in its remaining members: the rate
// layout, the privacy layout and the test advert. The last two are built on the scene and not on
// the given canvas.
void ServicesComposition::AddScreens(Platform::Scene& scene, Platform::GameObject& canvas,
                                     UIButton* afterBreakButton) {
    rate = UIRateUsLayout::Build(canvas, {270, 480});
    canvas.AddComponent<Tessel::Rate::ReduceRatingOnGameBreak>();
    // The blocker gets its own object on the canvas, tied to the given button and to the placement
    // for a left battle.
    UIWinLoseParts::AddObject(canvas, "InterstitialBlocker", {0, 0})
        .AddComponent<InterstitialBlocker>(afterBreakButton, BREAK_PLACEMENT);
    privacy = UIPrivacyLayout::Build(scene);
    // The consent view exists only from the line above on, so the adapter made in AddServices
    // receives it here. The pointer is null in a struct that AddServices did not fill; the screens
    // are then still built, just not connected.
    if (mediationAdapter) mediationAdapter->SetPrivacyView(privacy.view);
    // Without a network there is nothing for the test advert to show, and testAdvert stays null,
    // so users of that member must check it.
    if (network) testAdvert = &UITestAdvert::Build(scene, *network);
}

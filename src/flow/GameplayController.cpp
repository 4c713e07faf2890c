/*
 * Takes a battle from its delayed start to its outcome and keeps the player's progress and a
 * record of the last battle in the preferences. Dispatcher events drive it: "Started" begins the
 * delay, and "Win", "Lose" or "Break" store the record and then stop the battle. _startPending and
 * _isGameStarted tell the delay from the running battle, and the handlers test them to ignore
 * events that come at the wrong time. The record must be stored before the stop, because a win
 * moves the stage on. If the app closes before the record is sent, the next launch can send it.
 */
#include "flow/GameplayController.h"

#include <cmath>

#include <fmt/format.h>
#include <utility>
#include <vector>

#include "battlefield/FighterGroupsSystem.h"
#include "battlefield/ForcesBalance.h"
#include "extensions/PrefsExtensions.h"
#include "flow/EventUIDispatcher.h"
#include "flow/LevelController.h"
#include "flow/LevelInfo.h"
#include "flow/LevelSystem.h"
#include "platform/Audio.h"
#include "platform/Container.h"
#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/Preferences.h"
#include "progression/currency/CurrencyManager.h"
#include "services/ads/Advertisement.h"
#include "services/analytics/Analytic.h"
#include "services/analytics/AnalyticsCatalogue.h"
#include "services/analytics/IAnalytics.h"
#include "services/rate/RateUs.h"
#include "skins/Skin.h"
#include "skins/SkinSystem.h"

using Tessel::Extensions::PrefsExtensions;

namespace {

// Stands in when no analytics service is bound, so the send methods need no null check. Being
// static, it outlives the controller that points to it.
IAnalytics& FallbackAnalytics() {
    static NullAnalytics none;
    return none;
}

}  // namespace

void GameplayController::Inject(Platform::Container& container) {
    const std::string name = ClassName();
    _levelSystem = container.Require<LevelSystem>(name);
    _dispatcher = container.Require<EventUIDispatcher>(name);
    _levelController = container.Require<LevelController>(name);
    // What is fetched with Resolve may be absent: Awake replaces missing analytics and
    // preferences, and the other services are tested where they are used.
    _skinSystem = container.Resolve<Tessel::SkinSystem::SkinSystem>();
    _forcesBalance = container.Require<ForcesBalance>(name);
    _analytics = container.Resolve<IAnalytics>();
    _advertisement = container.Resolve<Tessel::Advertisement::Advertisement>();
    _rateUs = container.Resolve<Tessel::Rate::RateUs>();
    _currencyManager = container.Resolve<Tessel::Currency::CurrencyManager>();
    _preferences = container.Resolve<Platform::Preferences>();
}

void GameplayController::Awake() {
    if (!_preferences) _preferences = &GetEngine().Service<Platform::Preferences>();
    if (!_analytics) _analytics = &FallbackAnalytics();
    // Has to follow the fallback above, since reading the counter needs the preferences.
    _absoluteLevelNum = Prefs().GetInt(ABSOLUTE_LEVEL_NUM_KEY, 1, COUNTER_RANGE);
}

void GameplayController::Start() { StartRoutine(LaunchRoutine()); }

// Must run once per controller: the dispatcher cannot remove handlers, so a second call would make
// each event act twice.
void GameplayController::RegisterHandlers() {
    if (!_dispatcher) return;
    _dispatcher->AddHandler("Started", *this, [this] { StartGame(); });
    _dispatcher->AddHandler("Win", *this, [this] { StopWithWin(); });
    _dispatcher->AddHandler("Lose", *this, [this] { StopWithLose(); });
    _dispatcher->AddHandler("Break", *this, [this] { StopWithBreak(); });
    _dispatcher->AddHandler("ToMenu", *this, [this] { ReloadLevel(); });
    _dispatcher->AddHandler("SkinChanged", *this, [this] { ReloadLevel(); });
    _dispatcher->AddHandler("FindOpponent", *this, [this] { OnOpponentFound(); });
}

Platform::Routine GameplayController::LaunchRoutine() {
    // Registered ahead of the first wait, so events raised while the level or the advertisements
    // are still loading find their handlers.
    RegisterHandlers();
    _startVolume = Audio().BusVolume(_bus);
    co_await Platform::WaitUntil{[] { return LevelController::IsFirstLoaded(); }};
    if (_advertisement) {
        co_await Platform::WaitUntil{[this] { return _advertisement->IsInitialized(); }};
        _advertisement->ShowBanner("game_launch");
    }
    // Paid before the stored record is sent, so that record can carry the amount as its soft
    // reward.
    const int paid = PayPendingReward();
    if (IsGameStartedButNotCompleted()) {
        // The stored parameters describe the battle the app was closed in.
        SendAnalytic(paid);
        // Cleared after sending, or the next launch would report the same battle again.
        SetIsGameStartedButNotCompleted(false);
    }
}

// The amount waits under its key until ClearPendingReward removes it or the next launch pays it.
void GameplayController::KeepPendingReward(float amount) {
    // Written at once: the app may be killed on the win screen before the frame ends.
    Prefs().SetFloat(PENDING_REWARD_KEY, amount);
    Prefs().Save();
}

void GameplayController::ClearPendingReward() { Prefs().DeleteKey(PENDING_REWARD_KEY); }

int GameplayController::PayPendingReward() {
    if (!Prefs().HasKey(PENDING_REWARD_KEY)) return 0;
    const float amount = Prefs().GetFloat(PENDING_REWARD_KEY, 0.0f, PENDING_REWARD_RANGE);
    // The key is removed before the amount is checked, so a value that cannot be paid is dropped
    // instead of being tried again.
    ClearPendingReward();
    // Written as a negated comparison so that NaN is refused along with negative amounts; "amount
    // < 0" would let NaN through. Zero passes.
    if (!(amount >= 0.0f)) {
        Platform::Log::Error(ClassName(), "The stored unclaimed win reward is not a payable amount; it is dropped");
        return 0;
    }
    Tessel::Currency::Currency* soft = _currencyManager ? _currencyManager->GetCurrency(SOFT_ID) : nullptr;
    if (!soft) {
        Platform::Log::Error(ClassName(), "No soft currency to pay the unclaimed win reward in");
        return 0;
    }
    Platform::Log::Info(ClassName(), fmt::format("Paying the reward of a win left unclaimed: {}", amount));
    soft->Earn(amount);
    Prefs().Save();
    // The fraction is cut off for the report only: 12.7 is earned in full but returned as 12.
    return static_cast<int>(amount);
}

void GameplayController::StartGame() {
    // A second "Started" while a battle runs or is about to would count the try
    // twice and send a second "level_start" for the same battle.
    if (_isGameStarted || _startPending) {
        Platform::Log::Warning(ClassName(), "A battle is already starting or running; the start is ignored");
        return;
    }
    Audio().FadeBus(GAMEPLAY_BUS, _startVolume, 1.0f);
    FighterGroupsSystem::Clear();
    // Set before the routine starts, because the routine is what clears it.
    _startPending = true;
    _delayedStart = StartRoutine(DelayedStart());
}

// Until the delay ends nothing has been announced, which is why leaving during it goes through
// CancelPendingStart and not StopGame.
Platform::Routine GameplayController::DelayedStart() {
    co_await Platform::WaitForSeconds{_startDelay};
    _startPending = false;
    _gamePreStarted.Raise();
    // Sent before the try counter goes up, so the event carries this battle's own number.
    SendLevelStart();
    // Taken after the delay, so the stored duration covers the battle alone.
    _startLevelTimestamp = GetTime().GameTimePrecise();
    // Set before the level and the listeners are told, so an outcome raised from inside those
    // calls is not ignored.
    _isGameStarted = true;
    if (_levelController && _levelController->CurrentLevel())
        _levelController->CurrentLevel()->StartGame(CurrentStage());
    _gameStarted.Raise();
    // The counter now holds the number of the next try. In a first battle "level_start" sends 1, 2
    // is stored here, and SendAnalytic subtracts one to report 1 again.
    SetAbsoluteTryNum(AbsoluteTryNum() + 1);
}

// The stage in the level name counts from zero, so a level called "Hills" starts as "Hills_0". The
// location number is the raw level number plus one.
void GameplayController::SendLevelStart() {
    IAnalytics::Parameters parameters{
        {AnalyticsKeys::LEVEL_COUNT, std::to_string(AbsoluteTryNum())},
        {AnalyticsKeys::LEVEL_NUMBER, std::to_string(LocalLevelNum())},
        {AnalyticsKeys::LEVEL_NAME, LiveLevelName() + "_" + std::to_string(CurrentStage())},
        {AnalyticsKeys::LEVEL_LOOP, std::to_string(LoopNum())},
        {AnalyticsKeys::LOCATION_NUMBER, std::to_string((_levelSystem ? _levelSystem->RawLevelNum() : 0) + 1)},
    };
    AppendSkinParameters(parameters);
    _analytics->Send(AnalyticsEvents::LEVEL_START, parameters);
    FlushAnalytics();
    _wasAnalyticSavedButNotSent = false;
}

// Result, duration, level name and number, zones and units come from the stored record, not from
// the live battle. That lets the same method serve a battle just left and one cut short in an
// earlier run of the app. The loop, location, try count and skins are read as they are now.
void GameplayController::SendAnalytic(int reward) {
    IAnalytics::Parameters parameters{
        {AnalyticsKeys::RESULT, Result()},
        {AnalyticsKeys::TIME, std::to_string(Duration())},
        {AnalyticsKeys::LEVEL_COUNT, std::to_string(AbsoluteTryNum() - 1)},
        {AnalyticsKeys::LEVEL_NUMBER, std::to_string(LevelNumber())},
        {AnalyticsKeys::LEVEL_NAME, LevelName()},
        {AnalyticsKeys::LEVEL_LOOP, std::to_string(LoopNum())},
        {AnalyticsKeys::REWARD_SOFT, std::to_string(reward)},
        {AnalyticsKeys::ZONES, std::to_string(Zones())},
        {AnalyticsKeys::UNITS, std::to_string(Units())},
        {AnalyticsKeys::LOCATION_NUMBER, std::to_string((_levelSystem ? _levelSystem->RawLevelNum() : 0) + 1)},
    };
    AppendSkinParameters(parameters);
    _analytics->Send(AnalyticsEvents::LEVEL_FINISH, parameters);
    FlushAnalytics();
    // With the record sent, a later pause no longer marks it as waiting.
    _wasAnalyticSavedButNotSent = false;
}

void GameplayController::AppendSkinParameters(IAnalytics::Parameters& parameters) const {
    // An empty value stands for "no skin of that kind selected".
    std::string building, fighter, color;
    if (_skinSystem) {
        for (const Tessel::SkinSystem::Skin* skin : _skinSystem->Current()) {
            if (!skin) continue;
            // A skin that is neither a building nor a fighter counts as a colour.
            std::string* slot = skin->SkinType() == SkinType::Building  ? &building
                                : skin->SkinType() == SkinType::Fighter ? &fighter
                                                                        : &color;
            // The first skin of a kind with a non-empty id is kept; later ones of that kind are
            // passed over.
            if (slot->empty()) *slot = skin->Id();
        }
    }
    parameters.emplace_back(AnalyticsKeys::SKIN_BUILDING, building);
    parameters.emplace_back(AnalyticsKeys::SKIN_FIGHTER, fighter);
    parameters.emplace_back(AnalyticsKeys::SKIN_COLOR, color);
}

void GameplayController::FlushAnalytics() { Analytic::SendBufferForce(); }

// For callers that no StopGame follows, such as a pause or a cancelled start, where the record has
// to reach the store at once.
void GameplayController::SaveEvents(const std::string& result) {
    StoreEvents(result);
    Prefs().Save();
}

// Leaves the saving to the caller, so a stop can write the store once. It reads the live level and
// stage, so it must run before StopGame: winning stage 0 has to be stored with "_0", and the win
// then sets the stage to 1.
void GameplayController::StoreEvents(const std::string& result) {
    _wasAnalyticSavedButNotSent = true;
    Platform::Preferences& prefs = Prefs();
    prefs.SetString(RESULT_KEY, result);
    prefs.SetInt(DURATION_KEY, RoundDuration(GetTime().GameTimePrecise() - _startLevelTimestamp));
    prefs.SetString(LEVEL_NAME_KEY, LiveLevelName() + "_" + std::to_string(CurrentStage()));
    prefs.SetInt(LEVEL_NUMBER_KEY, LocalLevelNum());
    prefs.SetInt(ZONES_KEY, _forcesBalance ? _forcesBalance->Zones() : 0);
    prefs.SetInt(UNITS_KEY,
                 _forcesBalance ? static_cast<int>(_forcesBalance->GetPlayerFullAmount(PlayerType::First)) : 0);
}

// The record is stored here but not sent. Until SendAnalytic runs, _wasAnalyticSavedButNotSent
// stays set, and a pause in that time marks the record for the next launch. A repeated "Win" ends
// at the guard, because StopGame has cleared the flag.
void GameplayController::StopWithWin() {
    if (!_isGameStarted) return;
    StoreEvents("win");
    StopGame(StopType::Win);
    ReportGameEnded();
    Audio().Play("victory", {1.0f, 1.0f, 0.0f, UI_BUS});
    FlushAnalytics();
}

void GameplayController::StopWithLose() {
    if (!_isGameStarted) return;
    StoreEvents("lose");
    StopGame(StopType::Lose);
    ReportGameEnded();
    Audio().Play("defeat", {1.0f, 1.0f, 0.0f, UI_BUS});
    FlushAnalytics();
}

void GameplayController::ReportGameEnded() {
    if (_rateUs) _rateUs->HandleConstraint(Tessel::Rate::RateUs::GAME_ENDED, 1);
}

void GameplayController::StopWithBreak() {
    // Tested first: during the delay _isGameStarted is still false, so the next check alone would
    // swallow the event.
    if (_startPending) return CancelPendingStart();
    if (!_isGameStarted) return;
    StoreEvents("leave");
    // Sent before the stop, while the level and stage are still those of the battle being left.
    SendAnalytic(0);
    StopGame(StopType::Break);
    FlushAnalytics();
}

void GameplayController::CancelPendingStart() {
    // Left during the start delay: nothing of the battle was announced yet, so
    // nothing is stopped, but the try was begun and is reported as left, once.
    StopRoutine(_delayedStart);
    _startPending = false;
    // Starting the clock now makes the stored duration zero; otherwise it would be measured from
    // an earlier battle.
    _startLevelTimestamp = GetTime().GameTimePrecise();
    // DelayedStart will not count this try any more, and SendAnalytic subtracts one. With the
    // counter at 5, 6 is stored and 5 reported.
    SetAbsoluteTryNum(AbsoluteTryNum() + 1);
    SaveEvents("leave");
    SendAnalytic(0);
    Audio().FadeBus(GAMEPLAY_BUS, 0.0f, 0.2f);
    ReloadLevel();
}

void GameplayController::StopGame(StopType type) {
    Platform::AudioManager& audio = Audio();
    // Read before the fade-out begins, as StartGame later fades back to this volume.
    _startVolume = audio.BusVolume(_bus);
    audio.FadeBus(GAMEPLAY_BUS, 0.0f, 0.2f);
    // Cleared before the listeners run, so one that raises another outcome cannot stop the same
    // battle twice.
    _isGameStarted = false;
    _gameStopped.Raise(type);
    switch (type) {
        case StopType::Break:
            ReloadLevel();
            break;
        case StopType::Lose:
            break;  // rebuilt when "ToMenu" arrives
        case StopType::Win:
            // Comes after the listeners, which therefore still see the stage that was won.
            AdvanceAfterWin();
            break;
    }
    // A stop writes the store once, after the stop and its listeners have changed it:
    // the finish parameters, the next stage and the ladder's counts land together.
    Prefs().Save();
}

// The absolute and local numbers rise with each stage won, not with each level. In a level of
// three stages, winning stage 0 leads to stage 1 and returns early; winning stage 2 gives 3, which
// is past the end, so the stage goes back to 0 and the level number moves on. When
// IncreaseLevelNum returns true, a new loop begins and the local number restarts at 1. With no
// live level the stage count is 0, so a win moves straight to the next level.
void GameplayController::AdvanceAfterWin() {
    SetCurrentStage(CurrentStage() + 1);
    SetAbsoluteLevelNum(AbsoluteLevelNum() + 1);
    SetLocalLevelNum(LocalLevelNum() + 1);
    if (CurrentStage() < LiveStageCount()) return;
    SetCurrentStage(0);
    if (_levelSystem && _levelSystem->IncreaseLevelNum()) {
        SetLocalLevelNum(1);
        SetLoopNum(LoopNum() + 1);
    }
}

// Loads whatever number the level system holds now, so "ToMenu" needs no separate handling for a
// win and a loss.
void GameplayController::ReloadLevel() {
    if (_levelSystem) _levelSystem->Load(_levelSystem->RawLevelNum());
}

void GameplayController::OnOpponentFound() { Audio().Play("go", {1.0f, 1.0f, 0.0f, UI_BUS}); }

void GameplayController::OnApplicationPause(bool pauseStatus) {
    if (_isGameStarted || _isTutorial) {
        // Going to the background sets the marker and coming back clears it, so it survives only
        // if the app is closed in between. It is set before SaveEvents so that the same save
        // writes both.
        SetIsGameStartedButNotCompleted(pauseStatus);
        if (pauseStatus) SaveEvents("leave");
    }
    // Covers the time after a battle has ended but before its record is sent, when _isGameStarted
    // is already false. The stored result is left as it is.
    if (_wasAnalyticSavedButNotSent) SetIsGameStartedButNotCompleted(pauseStatus);
}

std::string GameplayController::LiveLevelName() const {
    const LevelInfo* level = _levelController ? _levelController->CurrentLevel() : nullptr;
    return level ? level->Name() : std::string();
}

int GameplayController::LiveStageCount() const {
    const LevelInfo* level = _levelController ? _levelController->CurrentLevel() : nullptr;
    return level ? static_cast<int>(level->Stages().size()) : 0;
}

Platform::AudioManager& GameplayController::Audio() const {
    return GetEngine().Service<Platform::AudioService>().Get();
}

// So 2.5 seconds are kept as 2, and 3.5 as 4.
int GameplayController::RoundDuration(double seconds) {
    // nearbyint rounds halves to even in the default rounding mode.
    return static_cast<int>(std::nearbyint(seconds));
}

// Stages count from 0, while the level, try and loop counters below start at 1.
int GameplayController::CurrentStage() const { return Prefs().GetInt(CURRENT_STAGE_KEY, 0, STAGE_RANGE); }
int GameplayController::LevelNum() const { return _levelSystem ? _levelSystem->LevelNum() : 0; }

// The member and the stored value must change together, since Awake reads the store only once.
// Like the setters below, this leaves the saving to the caller.
void GameplayController::SetAbsoluteLevelNum(int value) {
    _absoluteLevelNum = value;
    Prefs().SetInt(ABSOLUTE_LEVEL_NUM_KEY, value);
}
int GameplayController::AbsoluteTryNum() const { return Prefs().GetInt(ABSOLUTE_TRY_NUM_KEY, 1, COUNTER_RANGE); }
void GameplayController::SetAbsoluteTryNum(int value) { Prefs().SetInt(ABSOLUTE_TRY_NUM_KEY, value); }
int GameplayController::LocalLevelNum() const { return Prefs().GetInt(LOCAL_LEVEL_NUM_KEY, 1, COUNTER_RANGE); }
void GameplayController::SetLocalLevelNum(int value) { Prefs().SetInt(LOCAL_LEVEL_NUM_KEY, value); }
int GameplayController::LoopNum() const { return Prefs().GetInt(LOOP_NUM_KEY, 1, COUNTER_RANGE); }
void GameplayController::SetLoopNum(int value) { Prefs().SetInt(LOOP_NUM_KEY, value); }
void GameplayController::SetCurrentStage(int value) { Prefs().SetInt(CURRENT_STAGE_KEY, value); }
bool GameplayController::IsGameStartedButNotCompleted() const {
    return PrefsExtensions::GetBool(Prefs(), GAME_NOT_COMPLETED_KEY, false);
}
void GameplayController::SetIsGameStartedButNotCompleted(bool value) {
    PrefsExtensions::SetBool(Prefs(), GAME_NOT_COMPLETED_KEY, value);
}
// Together with the getters below, this reads back what StoreEvents wrote; the defaults apply when
// no record exists yet.
std::string GameplayController::Result() const { return Prefs().GetString(RESULT_KEY, "leave"); }
int GameplayController::Duration() const { return Prefs().GetInt(DURATION_KEY, 1, RECORD_RANGE); }
std::string GameplayController::LevelName() const { return Prefs().GetString(LEVEL_NAME_KEY, ""); }
int GameplayController::LevelNumber() const { return Prefs().GetInt(LEVEL_NUMBER_KEY, 1, RECORD_RANGE); }
int GameplayController::Zones() const { return Prefs().GetInt(ZONES_KEY, 1, RECORD_RANGE); }
int GameplayController::Units() const { return Prefs().GetInt(UNITS_KEY, 1, RECORD_RANGE); }

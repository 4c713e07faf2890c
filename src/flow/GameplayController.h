#pragma once
// Owns one battle from start to stop: starts it when the countdown ends, stops it
// with a win, a loss or a break, advances the stage and level counters after a
// win, keeps the progress counters that balance, adverts and skins read, and
// reports the start and finish of every battle, including one the app was
// closed in the middle of.
//
// Every counter and finish parameter lives only in the preferences store (read
// and written through the properties below), except AbsoluteLevelNum, which is
// mirrored in memory because the balance reads it all the time.
#include <string>

#include "battlefield/IBattleState.h"
#include "flow/StopType.h"
#include "platform/Bounds.h"
#include "platform/Component.h"
#include "platform/Event.h"
#include "platform/Routine.h"
#include "progression/IPlayerProgress.h"
#include "skins/ISkinProgress.h"

class EventUIDispatcher;
class ForcesBalance;
class IAnalytics;
class LevelController;
class LevelSystem;

namespace Platform {
class AudioManager;
class Preferences;
}
namespace Tessel::SkinSystem {
class SkinSystem;
}
namespace Tessel::Advertisement {
class Advertisement;
}
namespace Tessel::Rate {
class RateUs;
}
namespace Tessel::Currency {
class CurrencyManager;
}

class GameplayController : public Platform::Component,
                           public IBattleState,
                           public IPlayerProgress,
                           public ISkinProgress {
public:
    static constexpr const char* ABSOLUTE_LEVEL_NUM_KEY = "absolute-level-num";
    static constexpr const char* ABSOLUTE_TRY_NUM_KEY = "absolute-try-num";
    static constexpr const char* LOCAL_LEVEL_NUM_KEY = "local_level_num";
    static constexpr const char* LOOP_NUM_KEY = "loop_num";
    static constexpr const char* CURRENT_STAGE_KEY = "current_stage";
    static constexpr const char* GAME_NOT_COMPLETED_KEY = "is_game_started_but_not_completed";
    static constexpr const char* RESULT_KEY = "param_result";
    static constexpr const char* DURATION_KEY = "param_duration";
    static constexpr const char* LEVEL_NAME_KEY = "param_level_name";
    static constexpr const char* LEVEL_NUMBER_KEY = "param_level_number";
    static constexpr const char* ZONES_KEY = "param_zones";
    static constexpr const char* UNITS_KEY = "param_units";
    // What a stored counter may hold; a save outside these (tampered, or corrupt) reads as the default.
    static constexpr Platform::Bounds<int> COUNTER_RANGE{1, 10'000'000};
    static constexpr Platform::Bounds<int> STAGE_RANGE{0, 99};
    static constexpr Platform::Bounds<int> RECORD_RANGE{0, 1'000'000'000};  // the last battle's numbers
    // Soft currency a win screen offered and the player has not claimed yet.
    static constexpr const char* PENDING_REWARD_KEY = "pending_win_reward";
    static constexpr Platform::Bounds<float> PENDING_REWARD_RANGE{0.0f, 1'000'000'000.0f};
    static constexpr const char* SOFT_ID = "Soft";

    static constexpr const char* GAMEPLAY_BUS = "GameplaySounds";
    // Stop sounds play on the interface bus: the gameplay bus is fading out then.
    static constexpr const char* UI_BUS = "UiSounds";

    explicit GameplayController(bool isTutorial = false) : _isTutorial(isTutorial) {}

    void Inject(Platform::Container& container) override;

    Platform::Event<>& GamePreStarted() { return _gamePreStarted; }
    Platform::Event<>& GameStarted() { return _gameStarted; }
    Platform::Event<StopType>& GameStopped() { return _gameStopped; }

    // Handlers of the named UI events.
    void StartGame();
    void StopWithWin();
    void StopWithLose();
    void StopWithBreak();
    void ReloadLevel();
    void OnOpponentFound();
    // Sends "level_finish" from the stored finish parameters with the soft
    // currency the finish screen awarded.
    void SendAnalytic(int reward);
    // The win screen's offer, kept on disk until it is claimed; an offer still kept
    // at the next start is paid then, with the finish report the claim owed.
    void KeepPendingReward(float amount);
    void ClearPendingReward();

    // IBattleState: true while a battle runs, and always in the tutorial.
    bool IsGameStarted() const override { return _isGameStarted || _isTutorial; }
    bool IsTutorial() const override { return _isTutorial; }
    // A real battle is under way (not the tutorial's permanent "started").
    bool IsBattleRunning() const { return _isGameStarted; }
    bool IsStartPending() const { return _startPending; }

    float StartDelay() const { return _startDelay; }
    void SetStartDelay(float seconds) { _startDelay = seconds < 0 ? 0 : seconds; }
    bool WasAnalyticSavedButNotSent() const { return _wasAnalyticSavedButNotSent; }

    // IPlayerProgress / ISkinProgress.
    int AbsoluteLevelNum() const override { return _absoluteLevelNum; }
    int CurrentStage() const override;
    int LevelNum() const override;

    void SetAbsoluteLevelNum(int value);
    int AbsoluteTryNum() const;
    void SetAbsoluteTryNum(int value);
    int LocalLevelNum() const;
    void SetLocalLevelNum(int value);
    int LoopNum() const;
    void SetLoopNum(int value);
    void SetCurrentStage(int value);
    bool IsGameStartedButNotCompleted() const;
    void SetIsGameStartedButNotCompleted(bool value);
    std::string Result() const;
    int Duration() const;
    std::string LevelName() const;
    int LevelNumber() const;
    int Zones() const;
    int Units() const;

    // Seconds rounded to the nearest integer, an exact half to the even one.
    static int RoundDuration(double seconds);

    void OnApplicationPause(bool pauseStatus) override;

protected:
    void Awake() override;
    void Start() override;

private:
    Platform::Routine LaunchRoutine();
    Platform::Routine DelayedStart();
    void RegisterHandlers();
    void SaveEvents(const std::string& result);
    // SaveEvents without the write, for a stop that writes once after it has run.
    void StoreEvents(const std::string& result);
    void StopGame(StopType type);
    void CancelPendingStart();
    // Pays and forgets a reward kept from the last run; the amount paid.
    int PayPendingReward();
    void ReportGameEnded();
    void AdvanceAfterWin();
    void SendLevelStart();
    void FlushAnalytics();
    std::string LiveLevelName() const;
    int LiveStageCount() const;
    void AppendSkinParameters(std::vector<std::pair<std::string, std::string>>& parameters) const;
    Platform::AudioManager& Audio() const;
    Platform::Preferences& Prefs() const { return *_preferences; }

    bool _isTutorial = false;
    float _startDelay = 0.5f;
    std::string _bus = GAMEPLAY_BUS;

    LevelSystem* _levelSystem = nullptr;
    EventUIDispatcher* _dispatcher = nullptr;
    LevelController* _levelController = nullptr;
    Tessel::SkinSystem::SkinSystem* _skinSystem = nullptr;
    ForcesBalance* _forcesBalance = nullptr;
    IAnalytics* _analytics = nullptr;
    // Optional: without an advertising service there is no banner to wait for.
    Tessel::Advertisement::Advertisement* _advertisement = nullptr;
    // Optional: without a rate prompt the battles are not counted for it.
    Tessel::Rate::RateUs* _rateUs = nullptr;
    Tessel::Currency::CurrencyManager* _currencyManager = nullptr;
    Platform::Preferences* _preferences = nullptr;

    double _startLevelTimestamp = 0;
    bool _isGameStarted = false;
    bool _startPending = false;
    int _absoluteLevelNum = 1;
    float _startVolume = 1.0f;
    bool _wasAnalyticSavedButNotSent = false;
    Platform::RoutineHandle _delayedStart = 0;

    Platform::Event<> _gamePreStarted;
    Platform::Event<> _gameStarted;
    Platform::Event<StopType> _gameStopped;
};

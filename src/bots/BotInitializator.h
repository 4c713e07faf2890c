#pragma once
// Hands the current stage's buildings to every bot of its hierarchy, picks one
// tuning for all of them when a battle starts (by a persisted difficulty level
// that rises after the player's wins and falls after losses, with an easier
// fight now and then and a fixed tuning for the very first level), and stops
// them when the battle ends.
#include <memory>
#include <span>
#include <vector>

#include "battlefield/PlayerType.h"
#include "bots/PresetCatalogue.h"
#include "flow/StopType.h"
#include "platform/Bounds.h"
#include "platform/Component.h"
#include "platform/Event.h"
#include "progression/IBotLadder.h"

class Building;
class GameplayController;
class IPlayerProgress;
class LevelController;
class LevelInfo;

namespace Platform {
class Preferences;
class Random;
}  // namespace Platform

namespace Tessel::Bot {

class BaseBot;
class BasePreset;

class BotInitializator : public Platform::Component, public IBotLadder {
public:
    using Presets = PresetCatalogue::Presets;
    using PresetWeight = PresetCatalogue::PresetWeight;

    static constexpr const char* BOT_LEVEL_KEY = "bot_level";
    static constexpr const char* FIGHTS_PASSED_KEY = "fights_passed";
    static constexpr const char* WINS_KEY = "wins";
    static constexpr const char* LOSES_KEY = "loses";
    // Every stored counter, the level included (clamped to the ladder after reading).
    static constexpr Platform::Bounds<int> COUNTER_RANGE{0, 10'000'000};

    // Reads content/bots/ in Awake (problems are logged, bots still get a default).
    BotInitializator();
    // Uses the given tuning (tests, tools).
    explicit BotInitializator(std::shared_ptr<const PresetCatalogue> catalogue);
    ~BotInitializator() override;

    void Inject(Platform::Container& container) override;
    // Services, normally injected; any may be null.
    void SetServices(Platform::Preferences* preferences, IPlayerProgress* progress, GameplayController* gameplay,
                     LevelController* levels = nullptr);

    BaseBot* CurrentBot() const { return _bots.empty() ? nullptr : _bots.front(); }
    const std::vector<BaseBot*>& Bots() const { return _bots; }
    int BotLevels() const;
    void SetDebugPreset(const BasePreset* preset);
    // Every battle plays `preset` whatever the ladder says (the balance lab); null
    // hands the choice back to the ladder. The preset must outlive the bots' use.
    void ForcePreset(const BasePreset* preset);

    int BotLevel() const;  // clamped to the ladder
    void SetBotLevel(int level);
    int FightsPassed() const;
    void SetFightsPassed(int value);
    int Wins() const;
    void SetWins(int value);
    int Loses() const;
    void SetLoses(int value);

    bool IsLowLevelFight() const;
    // The ladder level this battle plays (the one below on an easier fight).
    int FightLevel() const;
    int BotUpgradeLead() const override;
    int ActiveOpponents() const;
    // Seconds after the start when the held-back sides start deciding too; 0: never.
    int HeldSidesJoinAfter() const;
    const BasePreset* SelectPreset() const;
    const BasePreset* SelectRandom(std::span<const PresetWeight> presets) const;
    int GetPrevLevel(int level) const;

    void Initialize();
    void SelectPresetAndSet();
    // The player's win / loss as the ladder counts it.
    void Win();
    void Lose();

    void OnLevelLoaded(LevelInfo& level);
    void OnLevelLoaded(const std::vector<Building*>& currentStageBuildings);
    void OnGameStarted() { Initialize(); }
    void OnGameStopped(StopType type);

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDestroy() override;

private:
    int ReadCounter(const char* key) const;
    bool HasBuildings(PlayerType owner) const;
    void WriteCounter(const char* key, int value);
    void ResetCounters();
    // Counts one ended battle; true when it was not a low-level fight and `counter` moved on.
    bool CountFight(const char* counter, int threshold);
    Platform::Routine JoinHeldSides(float seconds);

    std::shared_ptr<const PresetCatalogue> _catalogue;
    bool _isDebugEnabled = false;
    const BasePreset* _debugPreset = nullptr;
    int _lowLevelPresetEveryFights = 3;
    std::vector<BaseBot*> _bots;
    std::vector<BaseBot*> _held;  // sides of this battle that do not decide (yet)
    Platform::RoutineHandle _joinRoutine;
    mutable int _currentBotLevel = 0;

    Platform::Preferences* _preferences = nullptr;
    IPlayerProgress* _progress = nullptr;
    GameplayController* _gameplayController = nullptr;
    LevelController* _levelController = nullptr;
    Platform::Random* _random = nullptr;
    bool _wired = false;
    bool _boundAsLadder = false;
    std::vector<Building*> _stageBuildings;
    std::vector<Platform::Subscription> _subscriptions;
};

}  // namespace Tessel::Bot

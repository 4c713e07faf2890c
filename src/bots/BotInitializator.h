#pragma once
// Hands the current stage's buildings to every bot of its hierarchy, picks one
// tuning for all of them when a battle starts (by a persisted difficulty level
// that rises after the player's wins and falls after losses, with an easier
// fight now and then and a fixed tuning for the very first level), and stops
// them when the battle ends.
#include <memory>
#include <span>
#include <vector>

#include "bots/PresetCatalogue.h"
#include "flow/StopType.h"
#include "platform/Bounds.h"
#include "platform/Component.h"
#include "platform/Event.h"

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

class BotInitializator : public Platform::Component {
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

    int BotLevel() const;  // clamped to the ladder
    void SetBotLevel(int level);
    int FightsPassed() const;
    void SetFightsPassed(int value);
    int Wins() const;
    void SetWins(int value);
    int Loses() const;
    void SetLoses(int value);

    bool IsLowLevelFight() const;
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

private:
    int ReadCounter(const char* key) const;
    void WriteCounter(const char* key, int value);
    void ResetCounters();
    // Counts one ended battle; true when it was not a low-level fight and `counter` moved on.
    bool CountFight(const char* counter, int threshold);

    std::shared_ptr<const PresetCatalogue> _catalogue;
    bool _isDebugEnabled = false;
    const BasePreset* _debugPreset = nullptr;
    int _lowLevelPresetEveryFights = 3;
    std::vector<BaseBot*> _bots;
    mutable int _currentBotLevel = 0;

    Platform::Preferences* _preferences = nullptr;
    IPlayerProgress* _progress = nullptr;
    GameplayController* _gameplayController = nullptr;
    LevelController* _levelController = nullptr;
    Platform::Random* _random = nullptr;
    bool _wired = false;
    std::vector<Platform::Subscription> _subscriptions;
};

}  // namespace Tessel::Bot

/*
 * Runs the difficulty ladder for a group of bots through a battle. Awake obtains the tuning and
 * collects the bots, a loaded level hands them its buildings, a started game gives them one preset
 * and starts as many sides as the ladder level allows, and a stopped game stops them and counts
 * the result. Level, fights, wins and losses live in the preferences and are read afresh for each
 * question. Buildings must arrive before the start, because the choice of sides depends on who
 * owns one.
 */
#include "bots/BotInitializator.h"

#include <algorithm>

#include <fmt/format.h>

#include "battlefield/Building.h"
#include "bots/BaseBot.h"
#include "extensions/RandomExtensions.h"
#include "flow/GameplayController.h"
#include "flow/LevelController.h"
#include "flow/LevelInfo.h"
#include "platform/AssetCatalogue.h"
#include "platform/Container.h"
#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/Preferences.h"
#include "platform/Random.h"
#include "progression/IPlayerProgress.h"

namespace Tessel::Bot {

BotInitializator::BotInitializator() { SetTicks(false, false); }

BotInitializator::BotInitializator(std::shared_ptr<const PresetCatalogue> catalogue)
    : _catalogue(std::move(catalogue)) {
    SetTicks(false, false);
}

BotInitializator::~BotInitializator() = default;

void BotInitializator::Inject(Platform::Container& container) {
    _preferences = container.Resolve<Platform::Preferences>();
    _gameplayController = container.Resolve<GameplayController>();
    _levelController = container.Resolve<LevelController>();
    _progress = container.Resolve<IPlayerProgress>();
    // Without a separate progress service the gameplay controller answers for the player's
    // progress, so it has to be resolved before this line.
    if (!_progress) _progress = _gameplayController;
}

void BotInitializator::SetServices(Platform::Preferences* preferences, IPlayerProgress* progress,
                                   GameplayController* gameplay, LevelController* levels) {
    _preferences = preferences;
    _levelController = levels;
    _progress = progress;
    _gameplayController = gameplay;
}

void BotInitializator::Awake() {
    if (!_preferences) _preferences = &GetEngine().Service<Platform::Preferences>();
    _random = &GetEngine().Service<Platform::Random>();
    // Only a component built without a catalogue reads the content; one given to the constructor
    // is kept and no asset is loaded.
    if (!_catalogue) {
        std::vector<std::string> problems;
        _catalogue = PresetCatalogue::Load(GetEngine().Service<Platform::AssetCatalogue>(), problems);
        for (const std::string& problem : problems) Platform::Log::Error(ClassName(), problem);
    }
    _isDebugEnabled = _catalogue->IsDebugEnabled();
    _debugPreset = _catalogue->DebugPreset();
    _lowLevelPresetEveryFights = _catalogue->LowLevelPresetEveryFights();
    _bots = GetComponentsInChildren<BaseBot>(true);
    // The balance reads the ladder's upgrade lead through the container.
    Platform::Container& container = GetEngine().GetContainer();
    if (!container.Resolve<IBotLadder>()) {
        container.Bind<IBotLadder>(*this);
        // Remembers who did the binding, so that OnDestroy of another instance leaves the ladder
        // bound.
        _boundAsLadder = true;
    }
}

void BotInitializator::OnDestroy() {
    Platform::Container& container = GetEngine().GetContainer();
    if (_boundAsLadder && container.Resolve<IBotLadder>() == this) container.Unbind<IBotLadder>();
    _boundAsLadder = false;
}

void BotInitializator::OnEnable() {
    // Wired once, when first active; the subscriptions end with the component.
    if (_wired) return;
    // Set before the null checks, so the controllers have to be in place by the first enable; a
    // later enable subscribes to nothing.
    _wired = true;
    if (_levelController)
        _subscriptions.emplace_back(_levelController->LevelChanged(), [this](LevelInfo& level) { OnLevelLoaded(level); });
    if (!_gameplayController) return;
    _subscriptions.emplace_back(_gameplayController->GameStarted(), [this] { OnGameStarted(); });
    _subscriptions.emplace_back(_gameplayController->GameStopped(), [this](StopType type) { OnGameStopped(type); });
}

int BotInitializator::BotLevels() const { return _catalogue ? static_cast<int>(_catalogue->Ladder().size()) : 0; }

void BotInitializator::SetDebugPreset(const BasePreset* preset) { _debugPreset = preset; }

void BotInitializator::ForcePreset(const BasePreset* preset) {
    _isDebugEnabled = preset != nullptr || (_catalogue && _catalogue->IsDebugEnabled());
    _debugPreset = preset ? preset : (_catalogue ? _catalogue->DebugPreset() : nullptr);
}

// Without preferences every counter reads 0 and writes are dropped, which leaves the ladder on its
// lowest level.
int BotInitializator::ReadCounter(const char* key) const {
    return _preferences ? _preferences->GetInt(key, 0, COUNTER_RANGE) : 0;
}

void BotInitializator::WriteCounter(const char* key, int value) {
    if (_preferences) _preferences->SetInt(key, value);
}

// The clamp covers a stored level the ladder does not have: 9 on a ladder of 5 levels plays as 4.
// The inner max keeps the range valid for an empty ladder, where the result is 0.
int BotInitializator::BotLevel() const {
    _currentBotLevel = std::clamp(ReadCounter(BOT_LEVEL_KEY), 0, std::max(BotLevels() - 1, 0));
    return _currentBotLevel;
}

void BotInitializator::SetBotLevel(int level) {
    _currentBotLevel = level;
    WriteCounter(BOT_LEVEL_KEY, level);
}

int BotInitializator::FightsPassed() const { return ReadCounter(FIGHTS_PASSED_KEY); }
void BotInitializator::SetFightsPassed(int value) { WriteCounter(FIGHTS_PASSED_KEY, value); }
int BotInitializator::Wins() const { return ReadCounter(WINS_KEY); }
void BotInitializator::SetWins(int value) { WriteCounter(WINS_KEY, value); }
int BotInitializator::Loses() const { return ReadCounter(LOSES_KEY); }
void BotInitializator::SetLoses(int value) { WriteCounter(LOSES_KEY, value); }

// The easier fight is the second of each period, and level 0 has none because nothing lies below
// it. With a period of 3, fights with 1, 4 or 7 battles behind them qualify; with 0, only the one
// with exactly 1; with 1, none, as the remainder is 0 each time.
bool BotInitializator::IsLowLevelFight() const {
    const int fights = FightsPassed();
    const int period = _lowLevelPresetEveryFights;
    if (period == -1) return false;
    const int rest = period == 0 ? fights : fights % period;
    return rest == 1 && BotLevel() > 0;
}

int BotInitializator::GetPrevLevel(int level) const { return std::clamp(level - 1, 0, std::max(BotLevels() - 1, 0)); }

const BasePreset* BotInitializator::SelectRandom(std::span<const PresetWeight> presets) const {
    if (presets.empty()) return nullptr;
    std::vector<float> weights;
    weights.reserve(presets.size());
    for (const PresetWeight& entry : presets) weights.push_back(entry.Weight);
    // Stands in while no generator has been set, as before Awake.
    Platform::Random fallback;
    Platform::Random& random = _random ? *_random : fallback;
    const int index = Tessel::Extensions::RandomExtensions::IndexByWeight(random, weights);
    return presets[static_cast<std::size_t>(std::clamp(index, 0, static_cast<int>(presets.size()) - 1))].Preset;
}

// At level 3 an easier fight plays level 2. Win and Lose move the counters only once the battle is
// over, so preset, upgrade lead and number of active sides come from the same level.
int BotInitializator::FightLevel() const { return IsLowLevelFight() ? GetPrevLevel(BotLevel()) : BotLevel(); }

// The order decides: a debug or forced preset beats the first-level preset, which beats the
// ladder.
const BasePreset* BotInitializator::SelectPreset() const {
    if (_isDebugEnabled) return _debugPreset;
    if (_progress && _progress->AbsoluteLevelNum() == 1 && _catalogue && _catalogue->StartBot())
        return _catalogue->StartBot();
    if (BotLevels() == 0) return nullptr;
    const std::vector<Presets>& ladder = _catalogue->Ladder();
    return SelectRandom(ladder[static_cast<std::size_t>(FightLevel())].Preset);
}

// A level count above 0 implies a catalogue, so the check also guards the dereference after it.
int BotInitializator::BotUpgradeLead() const {
    if (BotLevels() == 0) return 0;
    return _catalogue->Ladder()[static_cast<std::size_t>(FightLevel())].BotUpgradeLead;
}

int BotInitializator::ActiveOpponents() const {
    if (BotLevels() == 0) return static_cast<int>(_bots.size());
    return _catalogue->Ladder()[static_cast<std::size_t>(FightLevel())].ActiveOpponents;
}

int BotInitializator::HeldSidesJoinAfter() const {
    if (BotLevels() == 0) return 0;
    return _catalogue->Ladder()[static_cast<std::size_t>(FightLevel())].HeldSidesJoinAfter;
}

void BotInitializator::SelectPresetAndSet() {
    const BasePreset* preset = SelectPreset();
    for (BaseBot* bot : _bots) bot->SetPreset(preset);
}

void BotInitializator::Initialize() {
    // Presets go to the held bots too, because JoinHeldSides later only calls their Initialize.
    SelectPresetAndSet();
    // The first sides of the stage, as many as the ladder says, decide; the rest
    // hold what they have.
    int active = ActiveOpponents();
    StopRoutine(_joinRoutine);
    _held.clear();
    for (BaseBot* bot : _bots) {
        if (!HasBuildings(bot->Owner())) continue;
        // Only sides that own a building use up a place: with 2 places and four bots of which the
        // second has no building, the first and third start and the fourth is held.
        if (active-- > 0)
            bot->Initialize();
        else
            _held.push_back(bot);
    }
    // Alone, the active sides may never take a full building of an idle player.
    if (const int seconds = HeldSidesJoinAfter(); seconds > 0 && !_held.empty())
        _joinRoutine = StartRoutine(JoinHeldSides(static_cast<float>(seconds)));
}

// The held list is read after the wait, so Initialize and OnGameStopped stop this routine before
// they clear the list; otherwise it could start sides of a later battle.
Platform::Routine BotInitializator::JoinHeldSides(float seconds) {
    co_await Platform::WaitForSeconds{seconds};
    for (BaseBot* bot : _held) bot->Initialize();
    _held.clear();
}

bool BotInitializator::HasBuildings(PlayerType owner) const {
    // Without a building to look at, every bot counts.
    if (std::none_of(_stageBuildings.begin(), _stageBuildings.end(), [](const Building* b) { return b; }))
        return true;
    return std::any_of(_stageBuildings.begin(), _stageBuildings.end(),
                       [owner](const Building* building) { return building && building->Owner() == owner; });
}

void BotInitializator::OnLevelLoaded(LevelInfo& level) { OnLevelLoaded(level.Buildings()); }

void BotInitializator::OnLevelLoaded(const std::vector<Building*>& currentStageBuildings) {
    _stageBuildings = currentStageBuildings;
    for (BaseBot* bot : _bots) bot->SetBuildings(currentStageBuildings);
}

void BotInitializator::OnGameStopped(StopType type) {
    StopRoutine(_joinRoutine);
    _held.clear();
    for (BaseBot* bot : _bots) bot->Stop();
    switch (type) {
        case StopType::Win: Win(); return;
        case StopType::Lose:
        case StopType::Break: Lose(); return;
    }
    Platform::Log::Error(ClassName(), fmt::format("Argument out of range: type ({})", static_cast<int>(type)));
}

void BotInitializator::ResetCounters() {
    SetWins(0);
    SetLoses(0);
    SetFightsPassed(0);
}

// The easier fight is judged before the fight count moves, since the answer depends on that count.
// It advances only the count of fights. At level 1 with a period of 3 and 3 wins needed, four
// straight wins level up, because the second is the easier fight.
bool BotInitializator::CountFight(const char* counter, int threshold) {
    const bool low = IsLowLevelFight();
    SetFightsPassed(FightsPassed() + 1);
    if (low) return false;
    const int count = ReadCounter(counter) + 1;
    WriteCounter(counter, count);
    return count >= threshold;
}

// The threshold comes from the stored level, not from FightLevel. On the top level the level
// stays, but the counters still start again from 0.
void BotInitializator::Win() {
    if (BotLevels() == 0) return;
    const int level = BotLevel();
    if (!CountFight(WINS_KEY, _catalogue->Ladder()[static_cast<std::size_t>(level)].WinsToLevelUp)) return;
    ResetCounters();
    SetBotLevel(std::min(level + 1, BotLevels() - 1));
}

// Losses need not be consecutive: a win leaves their counter alone until ResetCounters clears
// both. On level 0 a full count of losses clears the wins as well.
void BotInitializator::Lose() {
    if (BotLevels() == 0) return;
    const int level = BotLevel();
    if (!CountFight(LOSES_KEY, _catalogue->Ladder()[static_cast<std::size_t>(level)].LosesToLevelDown)) return;
    ResetCounters();
    SetBotLevel(std::max(level - 1, 0));
}

}  // namespace Tessel::Bot

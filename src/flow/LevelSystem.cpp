/*
 * Keeps two numbers that move together but wrap differently: _rawLevelNum, an index into _levels,
 * and _levelNum, the counter shown to the player. Awake fills the list, then LoadSaving restores
 * both numbers, correcting an index that no longer fits. Advance moves both forward and sends an
 * index past the end through GetLevelNumByRepeatingType. Load, LoadNext and LoadPrev end up in
 * CreateLevel, which announces the level; LoadNext, LoadPrev and IncreaseLevelNum also store the
 * numbers.
 */
#include "flow/LevelSystem.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

#include "debug_overlay/DebugToolAttribute.h"
#include "platform/AssetCatalogue.h"
#include "platform/Container.h"
#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/Preferences.h"
#include "platform/Random.h"
#include "platform/Reflection.h"

namespace {

// The non-negative remainder of t by n, computed in single precision and truncated.
int Repeat(int t, int n) {
    // Flooring, unlike the % operator, keeps a negative t in range: -1 by 5 gives floor(-0.2) =
    // -1, so -1 + 5 = 4. Callers must pass a non-zero n.
    const float length = static_cast<float>(n);
    const float value = static_cast<float>(t);
    const float remainder = std::clamp(value - std::floor(value / length) * length, 0.0f, length);
    return static_cast<int>(remainder);
}

const Level& EmptyLevel() {
    static const Level empty;
    return empty;
}

}  // namespace

LevelSystem::LevelSystem(std::string reference) : _reference(std::move(reference)) {}

LevelSystem::LevelSystem(LevelListSettings settings)
    : _levels(std::move(settings.levels)),
      _levelRepeating(settings.levelRepeating),
      _levelNumRepeating(settings.levelNumRepeating),
      _repeatLast(settings.repeatLast),
      _isDebugEnabled(settings.isDebugEnabled),
      _debugLevel(std::move(settings.debugLevel)) {}

void LevelSystem::Inject(Platform::Container& container) { _preferences = container.Resolve<Platform::Preferences>(); }

void LevelSystem::Awake() {
    Singleton::Awake();
    if (IsDestroying()) return;  // a second copy
    // LoadSaving uses _preferences without a null check, so the fallback must be in place before
    // it runs.
    if (!_preferences) _preferences = &GetEngine().Service<Platform::Preferences>();
    if (!_reference.empty()) {
        std::string error;
        if (auto object = GetEngine().Service<Platform::AssetCatalogue>().Load(_reference, error)) {
            std::vector<std::string> problems;
            LevelListSettings settings = ParseLevelList(*object, _reference, problems);
            for (const auto& problem : problems) Platform::Log::Error(ClassName(), problem);
            _levels = std::move(settings.levels);
            _levelRepeating = settings.levelRepeating;
            _levelNumRepeating = settings.levelNumRepeating;
            _repeatLast = settings.repeatLast;
            _isDebugEnabled = settings.isDebugEnabled;
            _debugLevel = std::move(settings.debugLevel);
        } else {
            Platform::Log::Error(ClassName(), error);
        }
    }
    if (_levels.empty()) Platform::Log::Error(ClassName(), "The level list is empty; no level can be announced");
    // Needs the list loaded above, since the saved index is checked against Count().
    LoadSaving();
    Initialize();
}

void LevelSystem::LoadSaving() {
    const int saved = _preferences->GetInt(SAVED_LEVEL_RAW_NUM_PREFIX, 0);
    _rawLevelNum = saved;
    if (saved < 0) {
        Platform::Log::Warning(ClassName(), fmt::format("Saved level index {} is negative; starting at 0", saved));
        _rawLevelNum = 0;
    } else if (saved > Count() - 1 && Count() > 0) {
        // Reached, for example, when the list is shorter than it was at the last save: with five
        // levels under Restart, a saved 7 becomes 2.
        _rawLevelNum = GetLevelNumByRepeatingType(saved);
        Platform::Log::Warning(ClassName(), fmt::format("Saved level index {} is beyond the list of {}; continuing at {}",
                                                        saved, Count(), _rawLevelNum));
    } else if (Count() == 0) {
        _rawLevelNum = 0;
    }
    _levelNum = _preferences->GetInt(SAVED_LEVEL_NUM_PREFIX, 0, LEVEL_NUM_RANGE);
    _levelNumChanged.Raise();
}

// Caps the tail at the list length: 10 with six levels becomes 6, and an empty list gives 0.
void LevelSystem::Initialize() {
    // _levels already holds this component's own copies of the authored records.
    _repeatLast = std::min(_repeatLast, Count());
}

const Level& LevelSystem::Current() const {
    if (_rawLevelNum < 0 || _rawLevelNum >= Count()) return EmptyLevel();
    return _levels[static_cast<size_t>(_rawLevelNum)];
}

// Looks ahead without moving. Under Random, LoadNext draws for itself and may land on another
// level.
const Level& LevelSystem::Next() {
    if (_levels.empty()) return EmptyLevel();
    const int next = _rawLevelNum + 1;
    if (next >= 0 && next < Count()) return _levels[static_cast<size_t>(next)];
    return _levels[static_cast<size_t>(GetLevelNumByRepeatingType(next))];
}

// With five levels, counters 0 to 4 are loop 1 and 5 to 9 are loop 2. The empty check avoids
// dividing by zero.
int LevelSystem::LoopNum() const {
    if (_levels.empty()) return 1;
    return _levelNum / Count() + 1;
}

// Maps an index past the end back into the list. With six levels, 6 becomes 0 under Restart; under
// Last with a tail of 3 it becomes 0 + 6 - 3 = 3, the first of the last three.
int LevelSystem::GetLevelNumByRepeatingType(int nextIndex) {
    const int count = Count();
    if (count == 0) return 0;
    switch (_levelRepeating) {
        case LevelRepeatingType::Random:
            return GetEngine().Service<Platform::Random>().Range(0, count);
        case LevelRepeatingType::Last: {
            // Bounded here too: a saved index is mapped before the start-up
            // reduction of the tail, and a tail of 0 has no remainder.
            const int tail = std::clamp(_repeatLast, 1, count);
            return Repeat(nextIndex, tail) + count - tail;
        }
        case LevelRepeatingType::Restart:
        default:
            return Repeat(nextIndex, count);
    }
}

bool LevelSystem::Advance() {
    _rawLevelNum += 1;
    _levelNum += 1;
    if (_rawLevelNum > Count() - 1) {
        _rawLevelNum = GetLevelNumByRepeatingType(_rawLevelNum);
        // With five levels and both numbers at 4, the counter reaches 5 and stays there under
        // Count; otherwise it drops to 0. The zero test guards the remainder for an empty list,
        // where each advance counts as a wrap.
        if (_levelNumRepeating != LevelNumRepeatingType::Count && Count() != 0) _levelNum %= Count();
        return true;
    }
    return false;
}

void LevelSystem::Load(int levelNum) {
    if (levelNum < 0 || levelNum >= Count()) levelNum = 0;
    CreateLevel(levelNum);
}

void LevelSystem::LoadNext() {
    Advance();
    _levelNumChanged.Raise();
    CreateLevel(_rawLevelNum);
    // Saved last, so the stored index is the one CreateLevel settled on.
    SaveCurrent();
}

bool LevelSystem::IncreaseLevelNum() {
    const bool wrapped = Advance();
    _levelNumChanged.Raise();
    SaveCurrent();
    return wrapped;
}

void LevelSystem::LoadPrev() {
    _rawLevelNum = std::max(_rawLevelNum - 1, 0);
    _levelNum = std::max(_levelNum - 1, 0);
    CreateLevel(_rawLevelNum);
    SaveCurrent();
}

void LevelSystem::CreateLevel(int level) {
    // Checked before the empty list, so the debug level can be announced without one. _rawLevelNum
    // is left alone.
    if (_isDebugEnabled) {
        _levelLoaded.Raise(_debugLevel);
        return;
    }
    if (_levels.empty()) {
        Platform::Log::Error(ClassName(), "No level to announce: the level list is empty");
        return;
    }
    if (level < 0 || level >= Count()) {
        Platform::Log::Warning(ClassName(), fmt::format("Level index {} is outside the list of {}; using 0", level,
                                                        Count()));
        level = 0;
    }
    // Set before the event, so listeners that read Current() or RawLevelNum() see the level being
    // announced.
    _rawLevelNum = level;
    if (_levelDebugText) _levelDebugText(Current().Id());
    _levelLoaded.Raise(Current());
}

void LevelSystem::SaveCurrent() {
    if (!_preferences) return;
    _preferences->SetInt(SAVED_LEVEL_RAW_NUM_PREFIX, _rawLevelNum);
    _preferences->SetInt(SAVED_LEVEL_NUM_PREFIX, _levelNum);
}

void LevelSystem::RegisterMembers(Platform::MemberRegistry& members) {
    using Tessel::DebugTool::DTButton;
    members.Method("LoadNext", *this, &LevelSystem::LoadNext).With(DTButton("Next Level"));
    members.Method("LoadPrev", *this, &LevelSystem::LoadPrev).With(DTButton("Prev Level"));
    members.Method("ReloadCurrent", *this, &LevelSystem::ReloadCurrent).With(DTButton("Reload"));
}

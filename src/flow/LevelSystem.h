#pragma once
// The player's place in the level list across launches: which level is current,
// what follows the last one, and a display counter that keeps counting or
// restarts. It announces levels through LevelLoaded; what a level contains is the
// level controller's business.
#include <functional>
#include <string>
#include <vector>

#include "flow/Level.h"
#include "flow/LevelList.h"
#include "extensions/Singleton.h"
#include "platform/Bounds.h"
#include "platform/Event.h"

namespace Platform {
class Preferences;
}

class LevelSystem : public Tessel::Extensions::Singleton<LevelSystem> {
public:
    static constexpr const char* SAVED_LEVEL_RAW_NUM_PREFIX = "saved_level_raw";
    static constexpr const char* SAVED_LEVEL_NUM_PREFIX = "saved_level_num";
    // Levels advanced; a stored number outside (a tampered save) reads as 0.
    static constexpr Platform::Bounds<int> LEVEL_NUM_RANGE{0, 10'000'000};

    // Reads the list from `reference` under the content root.
    explicit LevelSystem(std::string reference = LEVEL_LIST_REFERENCE);
    explicit LevelSystem(LevelListSettings settings);

    Platform::Event<const Level&>& LevelLoaded() { return _levelLoaded; }
    Platform::Event<>& LevelNumChanged() { return _levelNumChanged; }

    const Level& Current() const;
    // Under the Random rule every read past the end draws again.
    const Level& Next();
    std::string LevelNumPretty() const { return std::to_string(_levelNum + 1); }
    int LoopNum() const;
    int RawLevelNum() const { return _rawLevelNum; }
    int LevelNum() const { return _levelNum; }
    void SetLevelNum(int levelNum) { _levelNum = levelNum; }
    int Count() const { return static_cast<int>(_levels.size()); }
    const std::vector<Level>& Levels() const { return _levels; }

    // Moves to `levelNum` in memory (0 when outside the list) and announces it; nothing is saved.
    void Load(int levelNum);
    void LoadLast() { Load(_rawLevelNum); }
    void ReloadCurrent() { Load(_rawLevelNum); }
    void ReloadCurrentFromBeginStage() { Load(_rawLevelNum); }
    void LoadNext();
    // Advances and saves without announcing; true when the list wrapped.
    bool IncreaseLevelNum();
    void LoadPrev();
    void CreateLevel(int level);
    int GetLevelNumByRepeatingType(int nextIndex);
    void SaveCurrent();

    // Shows the id of every level announced (the optional debug label).
    void SetLevelDebugText(std::function<void(const std::string&)> label) { _levelDebugText = std::move(label); }

    void Inject(Platform::Container& container) override;
    // "Next Level", "Prev Level" and "Reload" buttons, pinned to the developer overlay's bar.
    void RegisterMembers(Platform::MemberRegistry& members) override;

protected:
    void Awake() override;

private:
    void LoadSaving();
    void Initialize();
    bool Advance();

    std::string _reference;
    std::vector<Level> _levels;
    LevelRepeatingType _levelRepeating = LevelRepeatingType::Restart;
    LevelNumRepeatingType _levelNumRepeating = LevelNumRepeatingType::Count;
    int _repeatLast = 10;
    bool _isDebugEnabled = false;
    Level _debugLevel;
    std::function<void(const std::string&)> _levelDebugText;
    int _rawLevelNum = 0;
    int _levelNum = 0;
    Platform::Preferences* _preferences = nullptr;

    Platform::Event<const Level&> _levelLoaded;
    Platform::Event<> _levelNumChanged;
};

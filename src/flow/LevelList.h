#pragma once
// The authored level list (content/levels/list.json): the levels in play order and
// the rules for what follows the last one.
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "flow/Level.h"

// Which index follows the last level.
enum class LevelRepeatingType {
    Restart = 0,  // the list starts again at 0
    Last = 1,     // the last `repeatLast` levels replay
    Random = 2,   // any index of the list, the one just played included
};

// What the displayed level counter does when the list wraps.
enum class LevelNumRepeatingType {
    Restart = 0,  // reduced modulo the list's length
    Count = 1,    // keeps counting
};

struct LevelListSettings {
    std::vector<Level> levels;
    LevelRepeatingType levelRepeating = LevelRepeatingType::Restart;
    LevelNumRepeatingType levelNumRepeating = LevelNumRepeatingType::Count;
    int repeatLast = 10;
    bool isDebugEnabled = false;
    Level debugLevel;
};

inline constexpr const char* LEVEL_LIST_REFERENCE = "levels/list.json";

// Never throws: each problem is "<file>: <field>: <problem>"; a bad entry is
// skipped, a bad setting keeps its default.
LevelListSettings ParseLevelList(const nlohmann::json& root, const std::string& file,
                                 std::vector<std::string>& problems);

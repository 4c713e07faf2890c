#pragma once
// The authored level format (content/levels/level_NN.json) as plain records, and
// its reader. The reader never throws: a problem that leaves the level unplayable
// is an error, one it can mend (a negative or non-numeric value, a building off
// the field) is clamped and reported as a warning. Each message reads
// "<file>: <field>: <problem>".
#include <optional>
#include <string>
#include <vector>

#include <glm/glm.hpp>
#include <nlohmann/json.hpp>

#include "control/CameraSettings.h"
#include "flow/EnviromentConfig.h"
#include "flow/SpawnPoint.h"

enum class BuildingKind { Spawner = 0, Tower = 1 };

struct BuildingRecord {
    std::string id;
    glm::vec2 position{0.0f};  // world units, relative to the stage's origin
    BuildingKind kind = BuildingKind::Spawner;
    int level = 1;        // spawner level 1..3
    float scale = 1.0f;   // size; also the width of its fighter waves
    std::optional<int> startPopulation;  // neutral garrison
    std::optional<int> cap;              // neutral cap
    float radius = 2.0f;    // tower range in world units
    float fireRate = 1.0f;  // tower shots per second
};

struct SpawnRecord {
    SpawnPoint::SpawnType type = SpawnPoint::SpawnType::Player;
    std::string building;
};

struct StageRecord {
    glm::vec2 origin{0.0f};
    CameraSettings camera;
    std::vector<BuildingRecord> buildings;
    std::vector<SpawnRecord> spawns;
    std::string tutorialBuilding;  // empty: the tutorial's default
    // One size for every building of the stage (their own scales are then ignored).
    std::optional<float> buildingScale;
};

struct LevelRecord {
    std::string id;
    glm::vec2 field{10.0f, 16.0f};  // width and height of every stage's area, centred on its origin
    CameraSettings camera;
    glm::vec4 environmentColor = EnviromentConfig::DEFAULT_COLOR;  // tint of the ground
    std::vector<StageRecord> stages;
};

struct LevelParseResult {
    LevelRecord level;
    std::vector<std::string> errors;    // the level cannot be built
    std::vector<std::string> warnings;  // mended with a default or a clamp
    bool Usable() const { return errors.empty(); }
};

inline constexpr int MAX_BOT_SPAWNS = 7;

// What the game can build and play; a number outside is mended to the nearest
// end with a warning (so `tessel validate` refuses it).
struct LevelLimits {
    static constexpr float WORLD = 10000.0f;  // |x|, |y| of origins, positions and camera positions
    static constexpr float FIELD_MIN = 2.0f, FIELD_MAX = 1000.0f;
    static constexpr float CAMERA_MIN = 1.0f, CAMERA_MAX = 1000.0f;
    static constexpr float SCALE_MIN = 0.25f, SCALE_MAX = 10.0f;
    static constexpr int UNITS_MAX = 10000;  // start population and cap of a building
    static constexpr float RADIUS_MIN = 0.1f, RADIUS_MAX = 100.0f;
    static constexpr float FIRE_RATE_MIN = 0.1f, FIRE_RATE_MAX = 100.0f;
    static constexpr int STAGES_MAX = 3;
    static constexpr int BUILDINGS_MAX = 200;  // in one stage
};

LevelParseResult ParseLevelContent(const nlohmann::json& root, const std::string& file);

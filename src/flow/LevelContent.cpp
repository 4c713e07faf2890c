#include "flow/LevelContent.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <set>

#include "platform/ContentReader.h"
#include "skins/SkinCatalogueAsset.h"

namespace {

using Json = nlohmann::json;

constexpr float MIN_SCALE = 0.25f;

class Reader {
public:
    Reader(const std::string& file, LevelParseResult& result)
        : _errors(file, result.errors), _warnings(file, result.warnings) {}

    void Error(const std::string& field, const std::string& problem) { _errors.Problem(field, problem); }
    void Warning(const std::string& field, const std::string& problem) { _warnings.Problem(field, problem); }

    // A finite number, or the default with a warning when present but not one.
    float Number(const Json& object, const std::string& key, const std::string& field, float defaultValue) {
        const auto wrong = [defaultValue](const Json& value) {
            return fmt::format("{} is not a number; using {}", value.dump(), defaultValue);
        };
        return _warnings.Float(object, key, field, wrong).value_or(defaultValue);
    }
    float AtLeast(const Json& object, const std::string& key, const std::string& field, float defaultValue,
                  float minimum) {
        const float value = Number(object, key, field, defaultValue);
        if (value < minimum) {
            Warning(field, fmt::format("{} is below {}; using {}", value, minimum, minimum));
            return minimum;
        }
        return value;
    }
    std::optional<int> Count(const Json& object, const std::string& key, const std::string& field, int minimum) {
        const auto wrong = [](const Json& value) {
            return fmt::format("{} is not a whole number; ignored", value.dump());
        };
        const auto outOfRange = [](const Json& value) {
            return fmt::format("{} is out of range; ignored", value.dump());
        };
        const std::optional<int> read =
            _warnings.Int(object, key, field, wrong, Platform::ContentReader::ANY_INT, outOfRange);
        if (!read) return std::nullopt;
        const int count = *read;
        if (count < minimum) {
            Warning(field, fmt::format("{} is below {}; using {}", count, minimum, minimum));
            return minimum;
        }
        return std::min(count, 100000);
    }
    std::string Text(const Json& object, const std::string& key) {
        return object.contains(key) && object[key].is_string() ? object[key].get<std::string>() : std::string();
    }
    bool Point(const Json& object, const std::string& key, const std::string& field, glm::vec2& point) {
        if (!object.contains(key)) return false;
        const Json& value = object[key];
        if (!value.is_array() || value.size() < 2 || !value[0].is_number() || !value[1].is_number() ||
            !std::isfinite(value[0].get<float>()) || !std::isfinite(value[1].get<float>())) {
            Warning(field, fmt::format("{} is not a point [x, y]", value.dump()));
            return false;
        }
        point = glm::vec2(value[0].get<float>(), value[1].get<float>());
        return true;
    }

    CameraSettings Camera(const Json& parent, const std::string& field, CameraSettings settings) {
        if (!parent.contains("camera")) return settings;
        const Json& camera = parent["camera"];
        if (!camera.is_object()) {
            Warning(field, "is not an object; using the default framing");
            return settings;
        }
        glm::vec2 position(settings.Position);
        if (Point(camera, "position", field + ".position", position)) settings.Position = glm::vec3(position, -10.0f);
        settings.Size = AtLeast(camera, "size", field + ".size", settings.Size, 1.0f);
        settings.UseRelativeSize = _warnings
                                       .Bool(camera, "useRelativeSize", field + ".useRelativeSize",
                                             "is not true or false; using false")
                                       .value_or(settings.UseRelativeSize);
        settings.MinSize = AtLeast(camera, "minSize", field + ".minSize", settings.MinSize, 1.0f);
        settings.MaxSize = AtLeast(camera, "maxSize", field + ".maxSize", settings.MaxSize, 1.0f);
        if (settings.MaxSize < settings.MinSize) {
            Warning(field + ".maxSize", fmt::format("{} is below minSize {}; using minSize", settings.MaxSize,
                                                    settings.MinSize));
            settings.MaxSize = settings.MinSize;
        }
        return settings;
    }

    void ReadBuilding(const Json& record, const std::string& field, glm::vec2 halfField, BuildingRecord& out) {
        out.id = Text(record, "id");
        if (out.id.empty()) Error(field + ".id", "missing or empty");
        if (!record.contains("position"))
            Error(field + ".position", "missing");
        else if (!Point(record, "position", field + ".position", out.position))
            Error(field + ".position", "the building has no place");
        const glm::vec2 inside = glm::clamp(out.position, -halfField, halfField);
        if (inside != out.position) {
            Warning(field + ".position",
                    fmt::format("({}, {}) is outside the field of {} x {}; moved to ({}, {})", out.position.x,
                                out.position.y, halfField.x * 2, halfField.y * 2, inside.x, inside.y));
            out.position = inside;
        }
        const std::string kind = record.contains("kind") ? Text(record, "kind") : "Spawner";
        if (kind == "Tower") {
            out.kind = BuildingKind::Tower;
        } else if (kind != "Spawner") {
            Warning(field + ".kind", fmt::format("unknown kind {}; using Spawner", record["kind"].dump()));
        }
        if (std::optional<int> level = Count(record, "level", field + ".level", 1)) {
            if (*level > 3) {
                Warning(field + ".level", fmt::format("{} is above 3; using 3", *level));
                level = 3;
            }
            out.level = *level;
        }
        out.scale = AtLeast(record, "scale", field + ".scale", out.scale, MIN_SCALE);
        out.startPopulation = Count(record, "startPopulation", field + ".startPopulation", 0);
        out.cap = Count(record, "cap", field + ".cap", 1);
        out.radius = AtLeast(record, "radius", field + ".radius", out.radius, 0.1f);
        out.fireRate = AtLeast(record, "fireRate", field + ".fireRate", out.fireRate, 0.1f);
        if (out.kind != BuildingKind::Tower)
            for (const char* key : {"radius", "fireRate"})
                if (record.contains(key)) Warning(field + "." + key, "only a Tower has it; ignored");
    }

    void ReadSpawns(const Json& stage, const std::string& field, StageRecord& out) {
        if (!stage.contains("spawns") || !stage["spawns"].is_array()) {
            Error(field + ".spawns", "missing or not an array");
            return;
        }
        std::set<std::string> ids;
        for (const BuildingRecord& building : out.buildings) ids.insert(building.id);
        std::set<std::string> used;
        int players = 0;
        int bots = 0;
        const Json& spawns = stage["spawns"];
        for (size_t i = 0; i < spawns.size(); ++i) {
            const std::string at = fmt::format("{}.spawns[{}]", field, i);
            const Json& record = spawns[i];
            if (!record.is_object()) {
                Error(at, "is not an object");
                continue;
            }
            SpawnRecord spawn;
            const std::string type = Text(record, "type");
            if (type == "Player") {
                spawn.type = SpawnPoint::SpawnType::Player;
                ++players;
            } else if (type == "Bot") {
                spawn.type = SpawnPoint::SpawnType::Bot;
                ++bots;
            } else {
                Error(at + ".type", fmt::format("{} is neither Player nor Bot", record.value("type", Json()).dump()));
                continue;
            }
            spawn.building = Text(record, "building");
            if (!ids.contains(spawn.building)) {
                Error(at + ".building", fmt::format("no building \"{}\" in this stage", spawn.building));
                continue;
            }
            if (!used.insert(spawn.building).second) {
                Error(at + ".building", fmt::format("building \"{}\" already has a spawn point", spawn.building));
                continue;
            }
            out.spawns.push_back(spawn);
        }
        if (players != 1)
            Error(field + ".spawns", fmt::format("needs exactly one Player spawn point, has {}", players));
        if (bots < 1 || bots > MAX_BOT_SPAWNS)
            Error(field + ".spawns", fmt::format("needs 1 to {} Bot spawn points, has {}", MAX_BOT_SPAWNS, bots));
    }

    void ReadStage(const Json& stage, const std::string& field, const LevelRecord& level, StageRecord& out) {
        if (!stage.is_object()) {
            Error(field, "is not an object");
            return;
        }
        Point(stage, "origin", field + ".origin", out.origin);
        CameraSettings framing = level.camera;
        framing.Position = glm::vec3(out.origin, -10.0f);
        out.camera = Camera(stage, field + ".camera", framing);
        if (stage.contains("buildingScale"))
            out.buildingScale = AtLeast(stage, "buildingScale", field + ".buildingScale", 1.0f, MIN_SCALE);
        if (!stage.contains("buildings") || !stage["buildings"].is_array() || stage["buildings"].empty()) {
            Error(field + ".buildings", "missing or empty");
            return;
        }
        const Json& buildings = stage["buildings"];
        std::set<std::string> ids;
        for (size_t i = 0; i < buildings.size(); ++i) {
            const std::string at = fmt::format("{}.buildings[{}]", field, i);
            if (!buildings[i].is_object()) {
                Error(at, "is not an object");
                continue;
            }
            BuildingRecord building;
            ReadBuilding(buildings[i], at, level.field * 0.5f, building);
            if (out.buildingScale && buildings[i].contains("scale"))
                Warning(at + ".scale", "the stage's buildingScale sizes every building; ignored");
            if (!building.id.empty() && !ids.insert(building.id).second)
                Error(at + ".id", fmt::format("duplicate id \"{}\"", building.id));
            out.buildings.push_back(std::move(building));
        }
        ReadSpawns(stage, field, out);
        out.tutorialBuilding = Text(stage, "tutorialBuilding");
        if (!out.tutorialBuilding.empty() && !ids.contains(out.tutorialBuilding)) {
            Warning(field + ".tutorialBuilding", fmt::format("no building \"{}\"; ignored", out.tutorialBuilding));
            out.tutorialBuilding.clear();
        }
    }

    void Environment(const Json& root, glm::vec4& color) {
        if (!root.contains("environment")) return;
        const std::string fallback = fmt::format("using the default {}", ColorText(color));
        const Json& environment = root["environment"];
        if (!environment.is_object()) {
            Warning("environment", fmt::format("is not an object; {}", fallback));
            return;
        }
        if (!environment.contains("color")) {
            Warning("environment.color", fmt::format("missing; {}", fallback));
            return;
        }
        const Json& value = environment["color"];
        glm::vec4 parsed;
        if (!value.is_string() || !SkinCatalogueAsset::ParseColor(value.get<std::string>(), parsed)) {
            Warning("environment.color", fmt::format("{} is not a colour (\"#RRGGBB\" or \"#RRGGBBAA\"); {}",
                                                     value.dump(), fallback));
            return;
        }
        color = parsed;
    }

private:
    static std::string ColorText(glm::vec4 color) {
        const auto channel = [](float value) {
            return static_cast<int>(std::lround(std::clamp(value, 0.0f, 1.0f) * 255));
        };
        return fmt::format("#{:02X}{:02X}{:02X}", channel(color.r), channel(color.g), channel(color.b));
    }

    Platform::ContentReader _errors;
    Platform::ContentReader _warnings;
};

}  // namespace

LevelParseResult ParseLevelContent(const nlohmann::json& root, const std::string& file) {
    LevelParseResult result;
    Reader reader(file, result);
    if (!root.is_object()) {
        reader.Error("(root)", "is not an object");
        return result;
    }
    LevelRecord& level = result.level;
    level.id = reader.Text(root, "id");
    if (level.id.empty()) {
        reader.Warning("id", "missing; using the file name");
        level.id = file;
    }
    if (root.contains("field")) {
        const Json& field = root["field"];
        if (field.is_object()) {
            level.field.x = reader.AtLeast(field, "width", "field.width", level.field.x, 2.0f);
            level.field.y = reader.AtLeast(field, "height", "field.height", level.field.y, 2.0f);
        } else {
            reader.Warning("field", "is not an object; using 10 x 16");
        }
    }
    level.camera = reader.Camera(root, "camera", level.camera);
    reader.Environment(root, level.environmentColor);
    if (!root.contains("stages") || !root["stages"].is_array() || root["stages"].empty()) {
        reader.Error("stages", "missing or empty");
        return result;
    }
    const Json& stages = root["stages"];
    for (size_t i = 0; i < stages.size(); ++i) {
        StageRecord stage;
        reader.ReadStage(stages[i], fmt::format("stages[{}]", i), level, stage);
        level.stages.push_back(std::move(stage));
    }
    return result;
}

/*
 * Turns a level's JSON into a LevelRecord and collects the problems it meets in two lists. A
 * problem with a fallback becomes a warning and reading goes on; one that leaves the level without
 * something it needs becomes an error. The record is returned filled as far as it got even with
 * errors, so a caller has to look at the error list before building from it. Order matters: the
 * field and the level camera are read before the stages that use them, and a stage's buildings
 * before the spawn points that name them.
 */
#include "flow/LevelContent.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <set>

#include "platform/ContentReader.h"
#include "platform/JsonText.h"
#include "skins/SkinCatalogueAsset.h"

namespace {

using Json = nlohmann::json;
using Limits = LevelLimits;
using Platform::QuoteJson;
using Platform::QuoteText;

class Reader {
public:
    Reader(const std::string& file, LevelParseResult& result)
        : _errors(file, result.errors), _warnings(file, result.warnings) {}

    void Error(const std::string& field, const std::string& problem) { _errors.Problem(field, problem); }
    void Warning(const std::string& field, const std::string& problem) { _warnings.Problem(field, problem); }

    // A finite number, or the default with a warning when present but not one; a
    // number outside [minimum, maximum] becomes the nearer end, with a warning.
    float Number(const Json& object, const std::string& key, const std::string& field, float defaultValue,
                 float minimum, float maximum) {
        const auto wrong = [defaultValue](const Json& value) {
            return fmt::format("{} is not a number; using {}", QuoteJson(value), defaultValue);
        };
        return _warnings.ClampedFloat(object, key, field, wrong, {minimum, maximum}).value_or(defaultValue);
    }
    std::optional<int> Count(const Json& object, const std::string& key, const std::string& field, int minimum,
                             int maximum) {
        const auto wrong = [](const Json& value) {
            return fmt::format("{} is not a whole number; ignored", QuoteJson(value));
        };
        return _warnings.ClampedInt(object, key, field, wrong, {minimum, maximum});
    }
    // A missing key and a value that is not a string both give an empty string, and nothing is
    // reported. Callers that need the text must check for empty themselves; an id written as the
    // number 7 therefore counts as missing.
    std::string Text(const Json& object, const std::string& key) {
        const Json* value = Platform::ContentReader::Find(object, key);
        return value && value->is_string() ? value->get<std::string>() : std::string();
    }
    // Two finite numbers within the world's bounds.
    bool Point(const Json& object, const std::string& key, const std::string& field, glm::vec2& point) {
        const auto wrong = [](const Json& value) {
            return fmt::format("{} is not a point [x, y] with coordinates from -{} to {}", QuoteJson(value),
                               Limits::WORLD, Limits::WORLD);
        };
        const std::optional<glm::vec2> read =
            _warnings.Point(object, key, field, wrong, {-Limits::WORLD, Limits::WORLD});
        // The caller's point is touched only on success, so a default put there beforehand
        // survives a missing or malformed value.
        if (read) point = *read;
        return read.has_value();
    }

    // The settings passed in are the defaults and each valid key replaces one of them, so a stage
    // can change the size alone and keep the rest of what it was given.
    CameraSettings Camera(const Json& parent, const std::string& field, CameraSettings settings) {
        const Json* found = Platform::ContentReader::Find(parent, "camera");
        if (!found) return settings;
        const Json& camera = *found;
        if (!camera.is_object()) {
            Warning(field, "is not an object; using the default framing");
            return settings;
        }
        glm::vec2 position(settings.Position);
        // Only x and y come from the file; z is fixed at -10, off the z = 0 plane that
        // LevelBuilder puts stages and buildings on.
        if (Point(camera, "position", field + ".position", position)) settings.Position = glm::vec3(position, -10.0f);
        settings.Size = Number(camera, "size", field + ".size", settings.Size, Limits::CAMERA_MIN, Limits::CAMERA_MAX);
        settings.UseRelativeSize = _warnings
                                       .Bool(camera, "useRelativeSize", field + ".useRelativeSize",
                                             "is not true or false; using false")
                                       .value_or(settings.UseRelativeSize);
        settings.MinSize =
            Number(camera, "minSize", field + ".minSize", settings.MinSize, Limits::CAMERA_MIN, Limits::CAMERA_MAX);
        settings.MaxSize =
            Number(camera, "maxSize", field + ".maxSize", settings.MaxSize, Limits::CAMERA_MIN, Limits::CAMERA_MAX);
        // Checked after both are clamped, since either may be inherited: a stage that sets only
        // minSize 12 over an inherited maxSize of 10 ends with 12 for both, if the limits allow
        // 12.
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
        // Point returns false for a missing position and for an unreadable one, so the missing
        // case is tested first. An unreadable one is listed twice: the warning shows the value,
        // and the error makes it count.
        if (!record.contains("position"))
            Error(field + ".position", "missing");
        else if (!Point(record, "position", field + ".position", out.position))
            Error(field + ".position", "the building has no place");
        // The field is centred on the stage origin, so 10 x 16 allows x from -5 to 5 and y from -8
        // to 8: (6, -9) moves to (5, -8).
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
            // Indexing a const object needs the key to exist, and here it does: without one, kind
            // was set to Spawner above. A kind that is not a string reads as empty and ends up
            // here too.
            Warning(field + ".kind", fmt::format("unknown kind {}; using Spawner", QuoteJson(record["kind"])));
        }
        if (std::optional<int> level = Count(record, "level", field + ".level", 1, 3)) out.level = *level;
        out.scale = Number(record, "scale", field + ".scale", out.scale, Limits::SCALE_MIN, Limits::SCALE_MAX);
        out.startPopulation = Count(record, "startPopulation", field + ".startPopulation", 0, Limits::UNITS_MAX);
        out.cap = Count(record, "cap", field + ".cap", 1, Limits::UNITS_MAX);
        out.radius = Number(record, "radius", field + ".radius", out.radius, Limits::RADIUS_MIN, Limits::RADIUS_MAX);
        out.fireRate = Number(record, "fireRate", field + ".fireRate", out.fireRate, Limits::FIRE_RATE_MIN,
                              Limits::FIRE_RATE_MAX);
        // The values were read whatever the kind, but LevelBuilder uses them only in AddTower, so
        // on a Spawner they have no effect.
        if (out.kind != BuildingKind::Tower)
            for (const char* key : {"radius", "fireRate"})
                if (record.contains(key)) Warning(field + "." + key, "only a Tower has it; ignored");
    }

    // Looks buildings up by id, so out.buildings must be filled first. A rejected entry is skipped
    // and the rest are still read, in file order, which LevelBuilder keeps for the wrappers.
    void ReadSpawns(const Json& stage, const std::string& field, StageRecord& out) {
        const Json* spawnList = Platform::ContentReader::Find(stage, "spawns");
        if (!spawnList || !spawnList->is_array()) {
            Error(field + ".spawns", "missing or not an array");
            return;
        }
        std::set<std::string> ids;
        for (const BuildingRecord& building : out.buildings) ids.insert(building.id);
        std::set<std::string> used;
        int players = 0;
        int bots = 0;
        const Json& spawns = *spawnList;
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
                // Counted before the building is checked, so a Player entry with a wrong building
                // yields that one error and not also a complaint that there is no Player. An entry
                // of unknown type is not counted.
                ++players;
            } else if (type == "Bot") {
                spawn.type = SpawnPoint::SpawnType::Bot;
                ++bots;
            } else {
                const Json* given = Platform::ContentReader::Find(record, "type");
                Error(at + ".type", fmt::format("{} is neither Player nor Bot", given ? QuoteJson(*given) : "null"));
                continue;
            }
            spawn.building = Text(record, "building");
            if (!ids.contains(spawn.building)) {
                Error(at + ".building", fmt::format("no building {} in this stage", QuoteText(spawn.building)));
                continue;
            }
            // insert reports false for an id already there. LevelBuilder keys the wrappers by
            // building id, so a second spawn point would take the building from the first and
            // leave that wrapper empty.
            if (!used.insert(spawn.building).second) {
                Error(at + ".building", fmt::format("building {} already has a spawn point", QuoteText(spawn.building)));
                continue;
            }
            out.spawns.push_back(spawn);
        }
        if (players != 1)
            Error(field + ".spawns", fmt::format("needs exactly one Player spawn point, has {}", players));
        if (bots < 1 || bots > MAX_BOT_SPAWNS)
            Error(field + ".spawns", fmt::format("needs 1 to {} Bot spawn points, has {}", MAX_BOT_SPAWNS, bots));
    }

    // Uses level.field and level.camera, so both must be final by now. A missing, empty or
    // oversized building list ends the stage early, and its spawn points are then not looked at.
    void ReadStage(const Json& stage, const std::string& field, const LevelRecord& level, StageRecord& out) {
        if (!stage.is_object()) {
            Error(field, "is not an object");
            return;
        }
        Point(stage, "origin", field + ".origin", out.origin);
        CameraSettings framing = level.camera;
        // The stage takes over the level's sizes but looks at its own origin: origin (0, 20) gives
        // (0, 20, -10). A position in the stage's camera replaces this and is not added to the
        // origin.
        framing.Position = glm::vec3(out.origin, -10.0f);
        out.camera = Camera(stage, field + ".camera", framing);
        // Without this check Number would return 1.0 for a stage lacking the key, and that would
        // override each building's own scale. A value that is present but not a number does give
        // 1.0.
        if (Platform::ContentReader::Find(stage, "buildingScale"))
            out.buildingScale = Number(stage, "buildingScale", field + ".buildingScale", 1.0f, Limits::SCALE_MIN,
                                       Limits::SCALE_MAX);
        const Json* list = Platform::ContentReader::Find(stage, "buildings");
        if (!list || !list->is_array() || list->empty()) {
            Error(field + ".buildings", "missing or empty");
            return;
        }
        if (list->size() > static_cast<size_t>(Limits::BUILDINGS_MAX)) {
            Error(field + ".buildings", fmt::format("{} buildings; a stage holds at most {}", list->size(),
                                                    Limits::BUILDINGS_MAX));
            return;
        }
        const Json& buildings = *list;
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
            // ReadBuilding has already reported empty ids; leaving them out keeps two of them from
            // also being called duplicates.
            if (!building.id.empty() && !ids.insert(building.id).second)
                Error(at + ".id", fmt::format("duplicate id {}", QuoteText(building.id)));
            // Kept even after an error, so a spawn point that names this building is not reported
            // as well for an unknown id.
            out.buildings.push_back(std::move(building));
        }
        ReadSpawns(stage, field, out);
        out.tutorialBuilding = Text(stage, "tutorialBuilding");
        // The level can be played without it, so a wrong id is only a warning; clearing it makes
        // the stage the same as one that names none.
        if (!out.tutorialBuilding.empty() && !ids.contains(out.tutorialBuilding)) {
            Warning(field + ".tutorialBuilding", fmt::format("no building {}; ignored", QuoteText(out.tutorialBuilding)));
            out.tutorialBuilding.clear();
        }
    }

    // On entry color holds the default, and it is replaced only in the last step, so each early
    // return keeps it.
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
        // The type test comes first because get<std::string> throws on other types. Parsing goes
        // to a local, so a failed parse cannot leave color half written.
        if (!value.is_string() || !SkinCatalogueAsset::ParseColor(value.get<std::string>(), parsed)) {
            Warning("environment.color", fmt::format("{} is not a colour (\"#RRGGBB\" or \"#RRGGBBAA\"); {}",
                                                     QuoteJson(value), fallback));
            return;
        }
        color = parsed;
    }

private:
    static std::string ColorText(glm::vec4 color) {
        const auto channel = [](float value) {
            // Clamping keeps a channel within two hex digits. Rounding goes to the nearest value:
            // 0.5 gives 127.5, then 128, printed as 80.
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
    // A warning is enough here because the file name can stand in; a building has no such
    // substitute, so there an empty id is an error.
    if (level.id.empty()) {
        reader.Warning("id", "missing; using the file name");
        level.id = file;
    }
    if (const Json* found = Platform::ContentReader::Find(root, "field")) {
        const Json& field = *found;
        if (field.is_object()) {
            level.field.x =
                reader.Number(field, "width", "field.width", level.field.x, Limits::FIELD_MIN, Limits::FIELD_MAX);
            level.field.y =
                reader.Number(field, "height", "field.height", level.field.y, Limits::FIELD_MIN, Limits::FIELD_MAX);
        } else {
            reader.Warning("field", "is not an object; using 10 x 16");
        }
    }
    level.camera = reader.Camera(root, "camera", level.camera);
    reader.Environment(root, level.environmentColor);
    const Json* stageList = Platform::ContentReader::Find(root, "stages");
    if (!stageList || !stageList->is_array() || stageList->empty()) {
        reader.Error("stages", "missing or empty");
        return result;
    }
    if (stageList->size() > static_cast<size_t>(Limits::STAGES_MAX)) {
        reader.Error("stages", fmt::format("{} stages; a level holds 1 to {}", stageList->size(), Limits::STAGES_MAX));
        return result;
    }
    const Json& stages = *stageList;
    for (size_t i = 0; i < stages.size(); ++i) {
        StageRecord stage;
        reader.ReadStage(stages[i], fmt::format("stages[{}]", i), level, stage);
        // Added even when ReadStage found errors, so a stage's place in the record matches the
        // index used in its messages.
        level.stages.push_back(std::move(stage));
    }
    return result;
}

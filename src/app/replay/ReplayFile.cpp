/*
 * Turns a recorded battle into text with one JSON record per line, and such text back into a
 * Replay. Writing puts the header first, then buildings, events and an end record; parsing walks
 * the lines and refuses any that break this order. A LineReader per line collects problems while
 * the Read functions fill the shared Replay, and the first problem ends the parse. Later records
 * lean on earlier ones: events check their indices against the buildings, the end record its frame
 * against the last event. Files add a size limit before reading and a temporary file when saving.
 */
#include "app/replay/ReplayFile.h"

#include <fmt/format.h>

#include <cmath>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <system_error>

#include "platform/ContentReader.h"

namespace App {

namespace {

using Json = nlohmann::json;
// Written with the keys in the order given, so every line starts with its kind.
using OrderedJson = nlohmann::ordered_json;
using Platform::ContentReader;

// Larger than any battle needs (an hour of orders is a few megabytes), small
// enough that a wrong file named by mistake is refused before it is read.
constexpr std::uintmax_t MAX_FILE_BYTES = 64u << 20;
// Records are flat; anything deeper is not a replay.
constexpr int MAX_DEPTH = 3;
constexpr int MAX_COUNT = 10'000'000;  // populations, limits, counters
// Hours of battle at the game's step: a replay longer than this is not one, and
// would keep a headless check busy for an unreasonable time.
constexpr int MAX_FRAMES = 2'000'000;
// Lower bound for the step in the header and in timeScale records; being above zero, it rules out
// steps of no length.
constexpr float MIN_STEP = 1e-4f;  // seconds
constexpr int MAX_UPGRADE = 100'000;

// Leading zeros fill up to 16 digits, so 255 becomes 00000000000000ff. As text the value keeps all
// 64 bits, even in tools that read JSON numbers as doubles.
std::string Hex(std::uint64_t value) { return fmt::format("{:016x}", value); }

// Takes 1 to 16 digits in either case. At four bits a digit, 16 of them just fill the value, so no
// shift loses one: "ff" gives 15, then 15 * 16 + 15 = 255. On false the value may hold part of the
// number and must not be used.
bool ParseHex(const std::string& text, std::uint64_t& value) {
    if (text.empty() || text.size() > 16) return false;
    value = 0;
    for (char c : text) {
        int digit = 0;
        if (c >= '0' && c <= '9')
            digit = c - '0';
        else if (c >= 'a' && c <= 'f')
            digit = c - 'a' + 10;
        else if (c >= 'A' && c <= 'F')
            digit = c - 'A' + 10;
        else
            return false;
        value = value << 4 | static_cast<std::uint64_t>(digit);
    }
    return true;
}

// Generator reads the words back in this same order.
OrderedJson Words(const Platform::Random::State& state) {
    OrderedJson words = OrderedJson::array();
    for (std::uint64_t word : state) words.push_back(Hex(word));
    return words;
}

// Sides with a count of 0 are left out. LineReader::PerSide starts from zeros, so they come back
// as 0.
OrderedJson PerSide(const std::array<int, PLAYER_TYPE_COUNT>& values) {
    OrderedJson sides = OrderedJson::object();
    for (PlayerType side : ALL_PLAYER_TYPES)
        if (values[ToIndex(side)] != 0) sides[std::string(ToString(side))] = values[ToIndex(side)];
    return sides;
}

// nlohmann makes an object of a brace list whose items are all pairs that start with a text, which
// is how the nested groups arise. ReadHeader asks for the same keys and checks their ranges, so a
// change to a key has to be made in both.
OrderedJson HeaderRecord(const Replay& replay) {
    const ReplayProgress& progress = replay.progress;
    OrderedJson header{{"replay", replay.format},
                       {"program", replay.program},
                       {"content", replay.content},
                       {"origin", replay.origin},
                       {"level", replay.level},
                       {"levelName", replay.levelName},
                       {"stage", replay.stage},
                       {"seed", replay.seed},
                       {"step", replay.step},
                       {"upgrades",
                        {{"start", progress.startUpgrade},
                         {"spawn", progress.spawnUpgrade},
                         {"offline", progress.offlineUpgrade}}},
                       {"absoluteLevel", progress.absoluteLevel},
                       {"skins", progress.skins},
                       {"ladder",
                        {{"botLevel", progress.botLevel},
                         {"fightsPassed", progress.fightsPassed},
                         {"wins", progress.wins},
                         {"loses", progress.loses}}},
                       {"time",
                        {{"game", replay.time.gameTime},
                         {"unscaled", replay.time.unscaledTime},
                         {"levelLoad", replay.time.levelLoadTime},
                         {"timeScale", replay.time.timeScale},
                         {"frame", replay.time.frameCount}}},
                       {"snapshotFrame", replay.snapshotFrame},
                       {"random", {{"world", Words(replay.world)}, {"meta", Words(replay.meta)}}}};
    // ReadHeader looks for this key only if it is there, so leaving it out brings back an empty
    // name.
    if (!replay.playerBot.empty()) header["playerBot"] = replay.playerBot;
    return header;
}

// The index is the building's place in replay.buildings, which the sources and targets of orders
// refer to. lastShot is written only if it holds a value, so 0 stays distinct from none.
OrderedJson BuildingRecord(int index, const ReplayBuilding& building) {
    OrderedJson record{{"building", index},
                       {"name", building.name},
                       {"owner", std::string(ToString(building.owner))},
                       {"population", building.population},
                       {"limit", building.limit},
                       {"rate", building.rate}};
    if (building.lastShot) record["lastShot"] = *building.lastShot;
    return record;
}

// Visitor for the event variant: std::visit picks the overload by type, and an event type without
// one does not compile. Each record has to carry exactly one name from KINDS at its top level, or
// KindOf refuses it on reading.
struct EventRecord {
    OrderedJson operator()(const ReplayOrder& order) const {
        OrderedJson record{{"order", std::string(ToString(order.side))},
                           {"frame", order.frame},
                           {"sources", order.sources},
                           {"target", order.target}};
        // Written only when true; Flag takes a missing key as false.
        if (order.between) record["between"] = true;
        return record;
    }
    OrderedJson operator()(const ReplayCollect& collect) const {
        return {{"collect", std::string(ToString(collect.side))},
                {"frame", collect.frame},
                {"after", collect.after}};
    }
    OrderedJson operator()(const ReplayStep& step) const {
        return {{"timeScale", step.timeScale}, {"frame", step.frame}, {"step", step.step}};
    }
    OrderedJson operator()(const ReplayStop& stop) const {
        OrderedJson record{{"stop", std::string(ToString(stop.type))}, {"frame", stop.frame}};
        if (stop.between) record["between"] = true;
        return record;
    }
};

// Stores part of the outcome only: ReadEnd takes the level's name from the header again, and the
// results per side are not kept.
OrderedJson EndRecord(const Replay& replay) {
    const BattleOutcome& outcome = replay.outcome;
    return {{"end", replay.endFrame},
            {"frames", outcome.frames},
            {"stopType", outcome.stopType},
            {"winner", outcome.winner},
            {"preset", outcome.preset},
            {"duration", outcome.duration},
            {"captures", PerSide(outcome.captures)},
            {"sends", PerSide(outcome.sends)},
            {"hash", Hex(outcome.endStateHash)}};
}

// ---------------------------------------------------------------------------
// Reading: each line is checked for kind and range, and the first problem ends
// the read with the line named.

class LineReader {
public:
    LineReader(const std::string& file, int line)
        : _reader(fmt::format("{}: line {}", file, line), _problems) {}

    // Problems pile up while a line is read, but only the first is shown. Checks that compare
    // values ask this first, because a field that could not be read holds just a fallback.
    bool Failed() const { return !_problems.empty(); }
    const std::string& FirstProblem() const { return _problems.front(); }
    void Problem(std::string_view field, std::string_view message) { _reader.Problem(field, message); }

    // Reports a missing key and returns null, so callers test the pointer before they look inside.
    const Json* Need(const Json& object, std::string_view key) {
        const Json* value = ContentReader::Find(object, key);
        if (!value) Problem(key, "missing");
        return value;
    }

    // A missing or refused value comes back as the minimum. The Read functions can then go on
    // without a branch for each field, as ParseReplay throws the result of a failed line away.
    int Int(const Json& object, std::string_view key, int minimum, int maximum) {
        if (!Need(object, key)) return minimum;
        const auto value = _reader.Int(object, key, std::string(key),
                                       fmt::format("must be a whole number from {} to {}", minimum, maximum),
                                       {minimum, maximum});
        return value.value_or(minimum);
    }

    float Float(const Json& object, std::string_view key, float minimum, float maximum,
                bool minimumExcluded = false) {
        if (!Need(object, key)) return minimum;
        const auto value = _reader.Float(object, key, std::string(key),
                                         fmt::format("must be a number {} {} and at most {}",
                                                     minimumExcluded ? "above" : "from", minimum, maximum),
                                         {minimum, maximum, minimumExcluded});
        return value.value_or(minimum);
    }

    // A time in seconds, kept as the double the clock holds.
    double Seconds(const Json& object, std::string_view key) {
        const Json* value = Need(object, key);
        if (!value) return 0;
        // The type is asked first, since get<double>() throws on a text. Whole numbers pass too,
        // so 12 and 12.0 are the same time.
        if (!value->is_number() || !std::isfinite(value->get<double>()) || value->get<double>() < 0) {
            Problem(key, "must be a number of seconds, 0 or more");
            return 0;
        }
        return value->get<double>();
    }

    std::string String(const Json& object, std::string_view key) {
        if (!Need(object, key)) return {};
        return _reader.String(object, key, std::string(key), "must be text").value_or("");
    }

    // Does not go through Need, because a missing key is the usual case here and no problem.
    bool Flag(const Json& object, std::string_view key) {
        return _reader.Bool(object, key, std::string(key), "must be true or false").value_or(false);
    }

    // Neutral is both the fallback and a side a building may have. Orders and collects cannot take
    // it and refuse it themselves.
    PlayerType Side(const Json& object, std::string_view key) {
        const std::string name = String(object, key);
        PlayerType side = PlayerType::Neutral;
        if (!Failed() && !TryParsePlayerType(name, side))
            Problem(key, fmt::format("\"{}\" is no side", name));
        return side;
    }

    // Takes the value itself rather than a key, so it serves for items of a list too; field is
    // only the name shown in the problem.
    std::uint64_t Word(const Json& value, std::string_view field) {
        std::uint64_t word = 0;
        if (!value.is_string() || !ParseHex(value.get<std::string>(), word))
            Problem(field, "must be a hexadecimal number of up to 16 digits");
        return word;
    }

    // The key is looked up in the object, while field is the longer name for messages, such as
    // random.world.
    Platform::Random::State Generator(const Json& object, std::string_view key, std::string_view field) {
        Platform::Random::State state{};
        const Json* value = Need(object, key);
        if (!value) return state;
        if (!value->is_array() || value->size() != state.size()) {
            Problem(field, "must be a list of 4 hexadecimal numbers");
            return state;
        }
        for (std::size_t i = 0; i < state.size(); ++i) state[i] = Word((*value)[i], field);
        if (!Failed() && state == Platform::Random::State{}) Problem(field, "cannot be all zero");
        return state;
    }

    std::array<int, PLAYER_TYPE_COUNT> PerSide(const Json& object, std::string_view key) {
        std::array<int, PLAYER_TYPE_COUNT> values{};
        const Json* sides = Need(object, key);
        if (!sides) return values;
        if (!sides->is_object()) {
            Problem(key, "must be an object of sides");
            return values;
        }
        for (const auto& [name, count] : sides->items()) {
            PlayerType side = PlayerType::Neutral;
            // Leaving at once keeps the count of an unknown side from being filed under Neutral,
            // the value side starts with.
            if (!TryParsePlayerType(name, side)) {
                Problem(key, fmt::format("\"{}\" is no side", name));
                return values;
            }
            values[ToIndex(side)] = Int(*sides, name, 0, MAX_COUNT);
        }
        return values;
    }

private:
    // Has to stay declared before _reader: members are initialized in the order of declaration,
    // and the constructor of _reader is given this list.
    std::vector<std::string> _problems;
    ContentReader _reader;
};

// The single kind key of a record.
constexpr std::string_view KINDS[] = {"replay", "building", "order", "collect", "timeScale", "stop", "end"};

// Empty when the record has none of the names or more than one. Only the top level counts, so the
// time scale inside the header's time object is no clash; a new top-level field named like a kind
// would make its records unreadable. The view returned points into KINDS and does not depend on
// the record.
std::string_view KindOf(const Json& record) {
    std::string_view found;
    for (std::string_view kind : KINDS)
        if (record.contains(kind)) {
            if (!found.empty()) return {};
            found = kind;
        }
    return found;
}

void ReadHeader(const Json& record, LineReader& in, Replay& replay) {
    const Json* format = in.Need(record, "replay");
    // Comes before the range check of Int, so a file in a later format gets the advice to update
    // rather than a complaint about a number. The other fields are not read, as they may differ in
    // that format.
    if (format && format->is_number_integer() && format->get<long long>() > REPLAY_FORMAT) {
        in.Problem("replay",
                   fmt::format("format {} is newer than this program reads ({}); update the program",
                               format->get<long long>(), REPLAY_FORMAT));
        return;
    }
    replay.format = in.Int(record, "replay", 1, REPLAY_FORMAT);
    replay.program = in.String(record, "program");
    replay.content = in.String(record, "content");
    replay.origin = in.String(record, "origin");
    if (!in.Failed() && replay.origin != REPLAY_FROM_WINDOW && replay.origin != REPLAY_FROM_SIMULATE)
        in.Problem("origin",
                   fmt::format("must be \"{}\" or \"{}\"", REPLAY_FROM_WINDOW, REPLAY_FROM_SIMULATE));
    replay.level = in.Int(record, "level", 1, MAX_COUNT);
    replay.levelName = in.String(record, "levelName");
    replay.stage = in.Int(record, "stage", 0, MAX_COUNT);
    if (const Json* seed = in.Need(record, "seed")) {
        // The parser holds whole numbers without a minus sign as unsigned, which keeps the upper
        // half of the 64-bit range. The signed branch takes others if they are not negative; 2.5,
        // or a number too large for 64 bits, is held as floating point and refused.
        if (seed->is_number_unsigned())
            replay.seed = seed->get<std::uint64_t>();
        else if (seed->is_number_integer() && seed->get<long long>() >= 0)
            replay.seed = static_cast<std::uint64_t>(seed->get<long long>());
        else
            in.Problem("seed", "must be a whole number, 0 or more");
    }
    replay.step = in.Float(record, "step", MIN_STEP, 1.0f);
    if (const Json* upgrades = in.Need(record, "upgrades")) {
        replay.progress.startUpgrade = in.Int(*upgrades, "start", 1, MAX_UPGRADE);
        replay.progress.spawnUpgrade = in.Int(*upgrades, "spawn", 1, MAX_UPGRADE);
        replay.progress.offlineUpgrade = in.Int(*upgrades, "offline", 1, MAX_UPGRADE);
    }
    replay.progress.absoluteLevel = in.Int(record, "absoluteLevel", 1, MAX_COUNT);
    if (const Json* skins = in.Need(record, "skins")) {
        if (!skins->is_array() || skins->size() > 16) in.Problem("skins", "must be a list of skin ids");
        for (const Json& skin : *skins) {
            if (!skin.is_string()) {
                in.Problem("skins", "must be a list of skin ids");
                break;
            }
            replay.progress.skins.push_back(skin.get<std::string>());
        }
    }
    if (const Json* ladder = in.Need(record, "ladder")) {
        replay.progress.botLevel = in.Int(*ladder, "botLevel", 0, MAX_COUNT);
        replay.progress.fightsPassed = in.Int(*ladder, "fightsPassed", 0, MAX_COUNT);
        replay.progress.wins = in.Int(*ladder, "wins", 0, MAX_COUNT);
        replay.progress.loses = in.Int(*ladder, "loses", 0, MAX_COUNT);
    }
    if (record.contains("playerBot")) replay.playerBot = in.String(record, "playerBot");
    if (const Json* time = in.Need(record, "time")) {
        replay.time.gameTime = in.Seconds(*time, "game");
        replay.time.unscaledTime = in.Seconds(*time, "unscaled");
        replay.time.levelLoadTime = in.Seconds(*time, "levelLoad");
        replay.time.timeScale = in.Float(*time, "timeScale", 0.0f, 100.0f);
        replay.time.frameCount = in.Int(*time, "frame", 0, INT32_MAX);
        // The level has to be loaded by the time the clock shows: a game time of 12.5 with a level
        // load at 13 is refused.
        if (!in.Failed() && replay.time.levelLoadTime > replay.time.gameTime)
            in.Problem("levelLoad", "comes after the start");
    }
    replay.snapshotFrame = in.Int(record, "snapshotFrame", 0, 1);
    if (const Json* random = in.Need(record, "random")) {
        replay.world = in.Generator(*random, "world", "random.world");
        replay.meta = in.Generator(*random, "meta", "random.meta");
    }
}

void ReadBuilding(const Json& record, LineReader& in, Replay& replay) {
    const int index = in.Int(record, "building", 0, MAX_COUNT);
    // The index repeats what the order of lines already says and serves as a check: after two
    // buildings the next has to say 2. A lost or swapped line would otherwise shift the buildings
    // that orders name.
    if (!in.Failed() && index != static_cast<int>(replay.buildings.size()))
        in.Problem("building",
                   fmt::format("{} comes where building {} belongs", index, replay.buildings.size()));
    ReplayBuilding building;
    building.name = in.String(record, "name");
    building.owner = in.Side(record, "owner");
    building.population = in.Int(record, "population", 0, MAX_COUNT);
    building.limit = in.Int(record, "limit", 0, MAX_COUNT);
    building.rate = in.Float(record, "rate", 0.0f, 1e4f);
    if (record.contains("lastShot")) building.lastShot = in.Float(record, "lastShot", -1e9f, 1e9f);
    replay.buildings.push_back(std::move(building));
}

// Turns a number into a place in replay.buildings: with 5 buildings 0 to 4 pass and 5 is refused.
// The count is final and above zero by now, because ParseReplay takes no building after the first
// event and no event before a building. A refused value gives 0, which only a failed line ever
// holds.
int BuildingIndex(const Json& value, LineReader& in, std::string_view field, const Replay& replay) {
    const int count = static_cast<int>(replay.buildings.size());
    if (!value.is_number_integer() || value.get<long long>() < 0 || value.get<long long>() >= count) {
        in.Problem(field, fmt::format("must name one of the {} buildings (0 to {})", count, count - 1));
        return 0;
    }
    return static_cast<int>(value.get<long long>());
}

// Reads what differs from kind to kind; ParseReplay has read the frame already. It also handles
// the header, buildings and end record itself, so what passes the three branches is a stop. A new
// kind needs a branch of its own, or it would be read as one.
ReplayEvent ReadEvent(std::string_view kind, const Json& record, LineReader& in, const Replay& replay,
                      int frame) {
    if (kind == "order") {
        ReplayOrder order;
        order.frame = frame;
        order.side = in.Side(record, "order");
        if (!in.Failed() && order.side == PlayerType::Neutral)
            in.Problem("order", "nobody gives orders for Neutral");
        if (const Json* sources = in.Need(record, "sources")) {
            // An order has to leave from at least one building and cannot list more sources than
            // there are buildings.
            if (!sources->is_array() || sources->empty() || sources->size() > replay.buildings.size())
                in.Problem("sources", "must be a list of buildings");
            else
                for (const Json& source : *sources)
                    order.sources.push_back(BuildingIndex(source, in, "sources", replay));
        }
        if (const Json* target = in.Need(record, "target"))
            order.target = BuildingIndex(*target, in, "target", replay);
        order.between = in.Flag(record, "between");
        return order;
    }
    if (kind == "collect") {
        ReplayCollect collect;
        collect.frame = frame;
        collect.side = in.Side(record, "collect");
        if (!in.Failed() && collect.side == PlayerType::Neutral) in.Problem("collect", "Neutral has no bot");
        collect.after = in.Int(record, "after", 0, MAX_COUNT);
        return collect;
    }
    if (kind == "timeScale") {
        ReplayStep step;
        step.frame = frame;
        step.step = in.Float(record, "step", MIN_STEP, 1.0f);
        step.timeScale = in.Float(record, "timeScale", 0.0f, 100.0f);
        return step;
    }
    ReplayStop stop;
    stop.frame = frame;
    const std::string type = in.String(record, "stop");
    if (!TryParseStopType(type, stop.type) && !in.Failed())
        in.Problem("stop", "must be \"Win\", \"Lose\" or \"Break\"");
    stop.between = in.Flag(record, "between");
    return stop;
}

// The end may share its frame with the last event but not come before it. The battle may be
// shorter than the recording, not longer: with an end frame of 1201, 1200 battle frames pass and
// 1202 do not.
void ReadEnd(const Json& record, LineReader& in, Replay& replay, int lastFrame) {
    replay.endFrame = in.Int(record, "end", 0, MAX_FRAMES);
    if (!in.Failed() && replay.endFrame < lastFrame)
        in.Problem("end", fmt::format("frame {} comes before the last event's frame {}", replay.endFrame,
                                      lastFrame));
    BattleOutcome& outcome = replay.outcome;
    outcome.level = replay.levelName;
    outcome.frames = in.Int(record, "frames", 0, MAX_FRAMES);
    if (!in.Failed() && outcome.frames > replay.endFrame)
        in.Problem("frames",
                   fmt::format("{} battle frames do not fit in {} frames", outcome.frames, replay.endFrame));
    outcome.stopType = in.String(record, "stopType");
    StopType stopped;
    // "None" is let through by name next to the texts that TryParseStopType knows. The outcome
    // keeps the text; the parsed value serves only for the check.
    if (!in.Failed() && outcome.stopType != "None" && !TryParseStopType(outcome.stopType, stopped))
        in.Problem("stopType", "must be \"Win\", \"Lose\", \"Break\" or \"None\"");
    outcome.winner = in.String(record, "winner");
    outcome.preset = in.String(record, "preset");
    outcome.duration = in.Float(record, "duration", 0.0f, 1e9f);
    outcome.captures = in.PerSide(record, "captures");
    outcome.sends = in.PerSide(record, "sends");
    if (const Json* hash = in.Need(record, "hash")) outcome.endStateHash = in.Word(*hash, "hash");
}

// Refuses anything nested deeper than a record can be, before it is built.
Json ParseLine(std::string_view line) {
    // The record itself has depth 0, and the deepest value of a replay has 3: record, random,
    // world, word. Anything at depth 4 throws, and ParseReplay reports that with the line like any
    // other parse error.
    return Json::parse(line, [](int depth, Json::parse_event_t, Json&) {
        if (depth > MAX_DEPTH) throw std::runtime_error("nested deeper than a replay record");
        return true;
    });
}

}  // namespace

// One lambda serves all event types, so each of them needs a member named frame.
int FrameOf(const ReplayEvent& event) {
    return std::visit([](const auto& e) { return e.frame; }, event);
}

// ParseReplay depends on this order. Without an indent dump() writes no line breaks, and it
// escapes those inside texts, so each record takes exactly one line.
std::string WriteReplay(const Replay& replay) {
    std::string text = HeaderRecord(replay).dump() + "\n";
    for (std::size_t i = 0; i < replay.buildings.size(); ++i)
        text += BuildingRecord(static_cast<int>(i), replay.buildings[i]).dump() + "\n";
    for (const ReplayEvent& event : replay.events) text += std::visit(EventRecord{}, event).dump() + "\n";
    text += EndRecord(replay).dump() + "\n";
    return text;
}

// Keeps its place in three variables: started once the header is read, ended after the end record,
// and lastFrame for the latest event. The name appears only in messages. The replay is handed out
// at the very end, so a text that was cut short gives an error and no partial battle.
ReplayReadResult ParseReplay(std::string_view text, const std::string& name) {
    ReplayReadResult result;
    Replay replay;
    bool started = false, ended = false;
    int lastFrame = 0, lineNumber = 0;
    auto fail = [&](std::string message) {
        result.error = std::move(message);
        return result;
    };

    std::size_t at = 0;
    while (at < text.size()) {
        const std::size_t newline = text.find('\n', at);
        // A last line without a line break runs to the end of the text.
        std::string_view line =
            text.substr(at, newline == std::string_view::npos ? text.size() - at : newline - at);
        at = newline == std::string_view::npos ? text.size() : newline + 1;
        // Counted before blank lines are skipped, so the numbers in messages agree with those of a
        // text editor.
        ++lineNumber;
        // Left over where lines end in CRLF.
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (line.find_first_not_of(" \t") == std::string_view::npos) continue;

        Json record;
        try {
            record = ParseLine(line);
        } catch (const std::exception& error) {
            return fail(fmt::format("{}: line {}: not a JSON record ({})", name, lineNumber, error.what()));
        }
        if (!record.is_object())
            return fail(fmt::format("{}: line {}: a record must be a JSON object", name, lineNumber));
        const std::string_view kind = KindOf(record);
        if (kind.empty())
            return fail(
                fmt::format("{}: line {}: a record must have exactly one of \"replay\", \"building\", "
                            "\"order\", \"collect\", \"timeScale\", \"stop\" or \"end\"",
                            name, lineNumber));
        // This test and the two after it allow one header, which comes first, and one end record,
        // which comes last.
        if (ended) return fail(fmt::format("{}: line {}: a record after the end record", name, lineNumber));
        if (!started && kind != "replay")
            return fail(fmt::format("{}: line {}: not a replay (it must start with a \"replay\" record)",
                                    name, lineNumber));
        if (started && kind == "replay")
            return fail(fmt::format("{}: line {}: a second \"replay\" record", name, lineNumber));

        // A new reader for each line, as its messages carry the line number and its list of
        // problems has to start empty.
        LineReader in(name, lineNumber);
        if (kind == "replay") {
            ReadHeader(record, in, replay);
            started = true;
        } else if (kind == "building") {
            if (!replay.events.empty()) in.Problem("building", "must come before the first event");
            ReadBuilding(record, in, replay);
        } else if (replay.buildings.empty()) {
            // An end record without buildings lands here too, so a replay has at least one.
            in.Problem(kind, "comes before any building");
        } else if (kind == "end") {
            ReadEnd(record, in, replay, lastFrame);
            ended = true;
        } else {
            const int frame = in.Int(record, "frame", 0, MAX_FRAMES);
            // Events may share a frame: 10, 10, 12 passes, and an 11 after that is refused.
            if (!in.Failed() && frame < lastFrame)
                in.Problem("frame",
                           fmt::format("{} comes before frame {} of an earlier record", frame, lastFrame));
            ReplayEvent event = ReadEvent(kind, record, in, replay, frame);
            lastFrame = std::max(lastFrame, frame);
            replay.events.push_back(std::move(event));
        }
        // Asked after each record, so the next one builds only on lines that passed.
        if (in.Failed()) return fail(in.FirstProblem());
    }
    // Any line that is not blank either starts the replay or returns from the loop, so the text
    // had nothing but blank lines.
    if (!started) return fail(fmt::format("{}: the file is empty", name));
    if (!ended)
        return fail(fmt::format("{}: line {}: the file ends without its end record (it was cut short)", name,
                                lineNumber));
    result.replay = std::move(replay);
    return result;
}

// Failures to open or read come back as a message in the result; with an error code passed in,
// file_size does not throw for a missing file.
ReplayReadResult ReadReplayFile(const std::filesystem::path& file) {
    ReplayReadResult result;
    const std::string name = file.string();
    std::error_code code;
    const std::uintmax_t size = std::filesystem::file_size(file, code);
    if (code) {
        result.error = fmt::format("{}: cannot be read ({})", name, code.message());
        return result;
    }
    // The limit is 64 * 1048576 = 67108864 bytes, and a file of just that size passes. Shifting
    // back by 20 gives the 64 for the message.
    if (size > MAX_FILE_BYTES) {
        result.error = fmt::format("{}: {} bytes is more than a replay can be ({} MB at most)", name, size,
                                   MAX_FILE_BYTES >> 20);
        return result;
    }
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    // A file that did not open ends up here as well: its stream has the fail bit set but not the
    // end-of-file bit.
    if (!in.good() && !in.eof()) {
        result.error = fmt::format("{}: cannot be read", name);
        return result;
    }
    return ParseReplay(text.str(), name);
}

// Writes next to the target and renames at the end, so a failed write leaves an earlier file of
// that name as it was. On false, error holds the reason.
bool SaveReplayFile(const Replay& replay, const std::filesystem::path& file, std::string& error) {
    // Added to the whole name, a.b becomes a.b.part in the same folder. A rename needs both names
    // on one file system, which a general temporary folder might not share.
    const std::filesystem::path temporary = file.string() + ".part";
    {
        // The block around the stream closes it before the rename, as Windows may refuse to rename
        // an open file.
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out << WriteReplay(replay);
        // Buffered data is pushed out before the test, so that a full disk shows up here.
        out.flush();
        if (!out) {
            error = fmt::format("{}: cannot be written", temporary.string());
            std::error_code ignored;
            std::filesystem::remove(temporary, ignored);
            return false;
        }
    }
    std::error_code code;
    std::filesystem::rename(temporary, file, code);
    if (code) {
        // The message comes first, because remove puts its own result into the same code.
        error = fmt::format("{}: cannot be written ({})", file.string(), code.message());
        std::filesystem::remove(temporary, code);
        return false;
    }
    return true;
}

}  // namespace App

#pragma once
// How a fighter that falls in combat looks as it goes: a burst of sparks in its
// side's colour, thrown out from where it stood. Read from
// content/effects/fighter_death.json; the constructor gives the defaults, and a
// bad field is reported as "file: field: problem" and keeps its default.
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

struct DeathEffectSettings {
    static constexpr const char* REFERENCE = "effects/fighter_death.json";

    int count = 7;          // sparks per death; 0 shows nothing
    float minSpeed = 1.2f;  // world units per second at fighter scale 1
    float maxSpeed = 3.2f;
    float lifetime = 0.4f;    // seconds of game time
    float size = 0.075f;      // start radius, world units at scale 1
    float drag = 4.0f;        // share of its speed a spark loses per second
    float whiten = 0.45f;     // share of white mixed into the side's fighter colour
    float flashSize = 0.22f;  // radius of the still flash where it fell; 0 shows none
    float flashLifetime = 0.18f;
    std::string sprite;  // art name under content/art; empty draws round sparks

    // Reads what `json` holds over the defaults; problems are appended.
    static DeathEffectSettings FromJson(const nlohmann::json& json, const std::string& file,
                                        std::vector<std::string>& problems);
};

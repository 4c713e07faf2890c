/*
 * Plays one side from the live field alone: Tick paces Decide, and Decide prices each active
 * building the side does not own by calling Need for one source after another. The cheapest growth
 * wins and its sources send in the same call. Between decisions only the clock and the send count
 * are kept, so an unfinished attack is not remembered.
 */
#include "app/GreedyPlayer.h"

#include <algorithm>
#include <glm/glm.hpp>

#include "battlefield/Building.h"
#include "battlefield/Fighter.h"
#include "platform/Transform.h"

namespace App {

namespace {

glm::vec2 Where(const Building& building) {
    const glm::vec3 p = building.GetTransform().Position();
    return {p.x, p.y};
}

// Live fighters walk at the normal speed times the size of the building they left.
float WalkSpeed(const Building& source) {
    return Fighter::NORMAL_SPEED * std::max(source.GetTransform().LocalScale().x, 0.25f);
}

}  // namespace

GreedyPlayer::GreedyPlayer(PlayerType side, std::vector<Building*> buildings)
    : _side(side), _buildings(std::move(buildings)) {}

void GreedyPlayer::Tick(float now) {
    if (now < _next) return;
    // Counted from the actual time, so a late frame shifts the rhythm instead of causing catch-up
    // decisions: a look at 1.3 leads to the next at 2.3.
    _next = now + PERIOD;
    Decide();
}

float GreedyPlayer::Need(const Building& source, const Building& target) {
    const float seconds = glm::distance(Where(source), Where(target)) / WalkSpeed(source);
    const Building::StateInfo growth = target.CurrentStateInfo();
    // Growth during the walk stops at the spawn limit, but a building already above it keeps its
    // surplus: with a limit of 20, 30 defenders stay 30 and the result is 30 * 1.2 + 1 = 37.
    const float defenders = std::min(target.CurrentPopulation() + growth.SpawnRate * seconds,
                                     std::max(growth.SpawnLimit, target.CurrentPopulation()));
    return defenders * (1 + MARGIN) + 1;
}

void GreedyPlayer::Decide() {
    std::vector<Building*> mine;
    for (Building* building : _buildings)
        if (building && building->Owner() == _side && !building->IsInactive() &&
            building->CurrentPopulation() >= 1)
            mine.push_back(building);
    if (mine.empty()) return;

    struct Plan {
        Building* target = nullptr;
        std::vector<Building*> sources;
        float value = -1;
    } best;
    for (Building* target : _buildings) {
        if (!target || target->Owner() == _side || target->IsInactive()) continue;
        // Nearest sources first, until together they hold what the target needs.
        std::vector<Building*> sources = mine;
        std::sort(sources.begin(), sources.end(), [&](const Building* a, const Building* b) {
            return glm::distance(Where(*a), Where(*target)) < glm::distance(Where(*b), Where(*target));
        });
        float held = 0, need = 0;
        std::vector<Building*> chosen;
        for (Building* source : sources) {
            chosen.push_back(source);
            held += source->CurrentPopulation();
            // A farther source arrives later and may meet more defenders, so the largest need
            // among the chosen sources counts for the whole force.
            need = std::max(need, Need(*source, *target));
            if (held >= need) break;
        }
        if (held < need) continue;
        // Growth gained per unit it should cost.
        const float value = (target->AttackedStateInfo(_side).SpawnRate + 0.01f) / need;
        // Strictly greater, so on a tie the building listed first is kept.
        if (value > best.value) best = {target, chosen, value};
    }
    if (!best.target) return;
    for (Building* source : best.sources) {
        source->SendTo(*best.target);
        ++_sends;
    }
}

}  // namespace App

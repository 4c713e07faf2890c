#pragma once
// The balance lab's yardstick that is not a bot: a side played by a plain greedy
// rule with no prediction at all. Once a second it picks the building worth most
// for what taking it should cost (its growth for the new owner per expected
// defender at arrival) and sends from its own nearest buildings that together
// hold enough. It sees only the live battlefield.
#include <vector>

#include "battlefield/PlayerType.h"

class Building;

namespace App {

class GreedyPlayer {
public:
    static constexpr float PERIOD = 1.0f;  // s between two looks at the field
    // A sent force must beat the expected defenders by this share and one unit.
    static constexpr float MARGIN = 0.2f;

    GreedyPlayer(PlayerType side, std::vector<Building*> buildings);

    // Call once a frame with the battle's game time.
    void Tick(float now);
    PlayerType Side() const { return _side; }
    int SendCount() const { return _sends; }

    // Units needed to take `target` from `source` (defenders when they arrive, plus the margin).
    static float Need(const Building& source, const Building& target);

private:
    void Decide();

    PlayerType _side;
    std::vector<Building*> _buildings;
    float _next = PERIOD;
    int _sends = 0;
};

}  // namespace App

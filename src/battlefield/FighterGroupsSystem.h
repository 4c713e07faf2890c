#pragma once
// The process-wide registry of fighter groups: 100 slots reused in rotation, so
// the bots always see the recent send orders. Main thread only.
#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include <glm/glm.hpp>

#include "battlefield/FighterGroup.h"

class FighterGroupsSystem {
public:
    static constexpr int GROUP_SLOTS = 100;

    // Puts a new group in the next slot (replacing what was there), then removes
    // every finished group. Returns the slot id.
    static int CreateNewGroup(std::vector<glm::vec3> path, float speed, PlayerType owner, Building* target,
                              Building* source, float now);
    // Does nothing for an empty slot.
    static void AddFighterToGroup(int group, Fighter& fighter, float now);
    static void RemoveGroup(int id);
    // Removes the groups that are finished at `now`.
    static void Check(float now);
    // Groups of all non-empty slots, in slot order.
    static std::vector<const FighterGroup*> GetActiveGroups();
    static FighterGroup* GetGroup(int id);
    // Empties every slot; the rotation goes on where it was.
    static void Clear();
    static int LastIndex() { return _lastIndex; }

private:
    friend class FighterGroup;
    // A member fighter's life ended; ignored when the slot holds another group by now.
    static void OnFighterDied(int id, std::uint64_t serial);

    static std::array<std::unique_ptr<FighterGroup>, GROUP_SLOTS> _groups;
    static int _lastIndex;
    static std::uint64_t _nextSerial;
};

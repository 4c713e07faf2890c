#pragma once
// The fighters of one send order, as the bots read them: how many are alive, who
// sent them where, along which path and since when.
#include <cstdint>
#include <memory>
#include <vector>

#include <glm/glm.hpp>

#include "battlefield/PlayerType.h"
#include "platform/Ref.h"

class Building;
class Fighter;

class FighterGroup {
public:
    FighterGroup(int id, std::vector<glm::vec3> path, float speed, PlayerType owner, Building* target,
                 Building* source, float now);

    int Id() const { return _id; }
    // Live fighters of the group.
    int Amount() const { return _amount; }
    PlayerType Owner() const { return _owner; }
    // Midpoints of the path's nodes, source to target.
    const std::vector<glm::vec3>& Path() const { return *_path; }
    // The same points, never changed once the group is made: a bot's snapshot
    // shares them with its worker instead of copying them on the main thread.
    const std::shared_ptr<const std::vector<glm::vec3>>& SharedPath() const { return _path; }
    // Game time of creation, then of the latest fighter added.
    float StartTimestamp() const { return _startTimestamp; }
    float Speed() const { return _speed; }
    Building* Target() const { return _target.Get(); }
    Building* Source() const { return _source.Get(); }
    // Identifies this group among every group ever made (slots are reused).
    std::uint64_t Serial() const { return _serial; }

    // Counts the fighter until its current life ends.
    void AddFighter(Fighter& fighter, float now);
    float GetPathLen() const;
    // True when the last fighter would have walked the whole path by `now` and
    // none is left alive: the group can leave the registry.
    bool Check(float now) const;
    // Width and delay of the source's waves; 0 once the source is gone.
    float BurstWidth() const;
    float BurstDelay() const;

private:
    friend class FighterGroupsSystem;

    int _id;
    std::shared_ptr<const std::vector<glm::vec3>> _path;
    float _speed;
    PlayerType _owner;
    Platform::Ref<Building> _target;
    Platform::Ref<Building> _source;
    float _startTimestamp;
    int _amount = 0;
    std::uint64_t _serial;
};

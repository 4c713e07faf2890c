/*
 * Tallies the live fighters of one send order and tells when the order is over. AddFighter raises
 * the count, the registry's death handler lowers it, and Check weighs it against the walking time.
 */
#include "battlefield/FighterGroup.h"

#include "battlefield/Building.h"
#include "battlefield/Fighter.h"
#include "battlefield/FighterGroupsSystem.h"

// The serial stays 0 until CreateNewGroup sets it, which must happen before AddFighter copies it
// into a death handler.
FighterGroup::FighterGroup(int id, std::vector<glm::vec3> path, float speed, PlayerType owner, Building* target,
                           Building* source, float now)
    : _id(id),
      _path(std::make_shared<const std::vector<glm::vec3>>(std::move(path))),
      _speed(speed),
      _owner(owner),
      _target(target),
      _source(source),
      _startTimestamp(now),
      _serial(0) {}

void FighterGroup::AddFighter(Fighter& fighter, float now) {
    ++_amount;
    _startTimestamp = now;
    // The handler holds the slot and serial, not the group: the group may leave
    // the registry while its fighters still walk.
    const int id = _id;
    const std::uint64_t serial = _serial;
    fighter.Died().Subscribe([id, serial] { FighterGroupsSystem::OnFighterDied(id, serial); });
}

float FighterGroup::GetPathLen() const {
    float length = 0.0f;
    const std::vector<glm::vec3>& path = *_path;
    for (std::size_t i = 1; i < path.size(); ++i) length += glm::distance(path[i - 1], path[i]);
    return length;
}

// With a path of 30 and a speed of 5, a group without live fighters stays at 4 after the latest
// AddFighter (20 / 30 < 1) and is finished at 6.
bool FighterGroup::Check(float now) const {
    const float pathLength = GetPathLen();
    const float walked = (now - _startTimestamp) * _speed;
    // A path of no length is walked at once.
    const bool walkedAll = pathLength > 0.0f ? walked / pathLength >= 1.0f : true;
    return walkedAll && _amount <= 0;
}

float FighterGroup::BurstWidth() const {
    const Building* source = _source.Get();
    return source ? source->BurstWidth() : 0.0f;
}

float FighterGroup::BurstDelay() const {
    const Building* source = _source.Get();
    return source ? source->BurstDelay() : 0.0f;
}

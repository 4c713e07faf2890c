/*
 * Hands out group slots in rotation and steers fighters' deaths to their own group. CreateNewGroup
 * stamps a serial, AddFighter binds it with the slot into the death handler, and OnFighterDied
 * checks it before lowering the count.
 */
#include "battlefield/FighterGroupsSystem.h"

#include "battlefield/Fighter.h"

std::array<std::unique_ptr<FighterGroup>, FighterGroupsSystem::GROUP_SLOTS> FighterGroupsSystem::_groups;
int FighterGroupsSystem::_lastIndex = -1;
std::uint64_t FighterGroupsSystem::_nextSerial = 0;

int FighterGroupsSystem::CreateNewGroup(std::vector<glm::vec3> path, float speed, PlayerType owner,
                                        Building* target, Building* source, float now) {
    _lastIndex = (_lastIndex + 1) % GROUP_SLOTS;
    auto group = std::make_unique<FighterGroup>(_lastIndex, std::move(path), speed, owner, target, source, now);
    group->_serial = ++_nextSerial;
    _groups[static_cast<std::size_t>(_lastIndex)] = std::move(group);
    // The new group has no fighters yet and stays because it has walked 0 of its path; with a path
    // of no length it goes at once, and the returned id names an empty slot.
    Check(now);
    return _lastIndex;
}

void FighterGroupsSystem::Check(float now) {
    for (auto& slot : _groups)
        if (slot && slot->Check(now)) slot.reset();
}

void FighterGroupsSystem::AddFighterToGroup(int group, Fighter& fighter, float now) {
    if (FighterGroup* target = GetGroup(group)) target->AddFighter(fighter, now);
}

void FighterGroupsSystem::RemoveGroup(int id) {
    if (id >= 0 && id < GROUP_SLOTS) _groups[static_cast<std::size_t>(id)].reset();
}

FighterGroup* FighterGroupsSystem::GetGroup(int id) {
    if (id < 0 || id >= GROUP_SLOTS) return nullptr;
    return _groups[static_cast<std::size_t>(id)].get();
}

std::vector<const FighterGroup*> FighterGroupsSystem::GetActiveGroups() {
    std::vector<const FighterGroup*> active;
    for (const auto& slot : _groups)
        if (slot) active.push_back(slot.get());
    return active;
}

void FighterGroupsSystem::Clear() {
    for (auto& slot : _groups) slot.reset();
}

void FighterGroupsSystem::OnFighterDied(int id, std::uint64_t serial) {
    FighterGroup* group = GetGroup(id);
    // Slot 2 first holds serial 3 and, 100 groups later, serial 103: a late death carrying 3
    // leaves the new count alone.
    if (group && group->_serial == serial) --group->_amount;
}

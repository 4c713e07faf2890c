/*
 * Keeps a list of delayed calls and runs the due ones from Tick. Invoke appends an entry and the
 * Cancel overloads only clear its live flag; Tick alone removes entries, so an action may schedule
 * or cancel while the list is walked.
 */
#include "platform/Invoker.h"

#include "platform/Component.h"
#include "platform/Time.h"

namespace Platform {

std::uint64_t Invoker::Invoke(const Component& owner, float delay, std::function<void()> action,
                              float repeatRate) {
    const std::uint64_t id = ++_nextId;
    _entries.push_back({id, &owner, owner.GetLifetime().Watch(), _time->GameTimePrecise() + delay, repeatRate,
                        std::move(action), true});
    return id;
}

void Invoker::Cancel(const Component& owner) {
    for (auto& entry : _entries)
        if (entry.owner == &owner) entry.live = false;
}

void Invoker::Cancel(std::uint64_t id) {
    for (auto& entry : _entries)
        if (entry.id == id) entry.live = false;
}

bool Invoker::IsInvoking(const Component& owner) const {
    for (const auto& entry : _entries)
        if (entry.live && entry.owner == &owner && !entry.ownerLife.expired()) return true;
    return false;
}

size_t Invoker::Count() const {
    size_t count = 0;
    for (const auto& entry : _entries) count += entry.live && !entry.ownerLife.expired();
    return count;
}

void Invoker::Tick() {
    const double now = _time->GameTimePrecise();
    // Entries added by an action lie past this count and wait for the next Tick, even with no
    // delay.
    const size_t count = _entries.size();
    for (size_t i = 0; i < count; ++i) {
        if (!_entries[i].live || _entries[i].ownerLife.expired()) {
            _entries[i].live = false;
            continue;
        }
        if (_entries[i].due > now) continue;
        // Copy: the action may schedule more invocations and grow the vector.
        std::function<void()> action = _entries[i].action;
        // Rescheduled before the call, so the action can cancel its own repeats. Adding to the due
        // time rather than to now avoids drift: due 11 with rate 0.5, run at 11.2, is next due at
        // 11.5.
        if (_entries[i].repeatRate > 0)
            _entries[i].due += _entries[i].repeatRate;
        else
            _entries[i].live = false;
        action();
    }
    std::erase_if(_entries, [](const Entry& e) { return !e.live; });
}

}  // namespace Platform

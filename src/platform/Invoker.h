#pragma once
// Delayed invocation of a function on behalf of an owner component, in game time.
// The call is dropped when the owner is destroyed or its invocations are cancelled.
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace Platform {

class Component;
class Time;

class Invoker {
public:
    explicit Invoker(const Time& time) : _time(&time) {}

    // Calls `action` once `delay` seconds of game time have passed; with a
    // positive `repeatRate` it is called again every `repeatRate` seconds.
    std::uint64_t Invoke(const Component& owner, float delay, std::function<void()> action,
                         float repeatRate = 0);
    void Cancel(const Component& owner);
    void Cancel(std::uint64_t id);
    bool IsInvoking(const Component& owner) const;
    size_t Count() const;

    void Tick();

private:
    struct Entry {
        std::uint64_t id;
        const Component* owner;
        std::weak_ptr<char> ownerLife;
        double due;
        float repeatRate;
        std::function<void()> action;
        bool live;
    };

    const Time* _time;
    std::vector<Entry> _entries;
    std::uint64_t _nextId = 0;
    int _ticking = 0;
};

}  // namespace Platform

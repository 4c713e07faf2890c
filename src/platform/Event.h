#pragma once
// Multicast callbacks raised synchronously on the main thread. A handler may
// subscribe or unsubscribe any handler (itself included) while the event is raised:
// handlers added during a raise are first called by the next raise, handlers removed
// during a raise are not called again, even later in the same raise.
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <utility>

namespace Platform {

using EventHandle = std::uint64_t;  // 0 means "none"

template <class... Args>
class Event {
public:
    using Handler = std::function<void(Args...)>;

    Event() = default;
    Event(const Event&) = delete;
    Event& operator=(const Event&) = delete;
    ~Event() { *_alive = false; }

    EventHandle Subscribe(Handler handler) {
        const EventHandle id = ++_nextId;
        _entries.push_back({id, std::move(handler), true});
        return id;
    }

    void Unsubscribe(EventHandle id) {
        if (id == 0) return;
        for (auto& entry : _entries) {
            if (entry.id == id && entry.live) {
                entry.live = false;
                ++_dead;
                break;
            }
        }
        Compact();
    }

    void Raise(Args... args) {
        // Deque elements keep their address while others are appended, so a handler
        // that subscribes during the raise does not move the one being called.
        ++_raising;
        const size_t count = _entries.size();
        for (size_t i = 0; i < count; ++i) {
            if (_entries[i].live) _entries[i].handler(args...);
        }
        --_raising;
        Compact();
    }

    void Clear() {
        for (auto& entry : _entries) entry.live = false;
        _dead = _entries.size();
        Compact();
    }

    size_t Count() const { return _entries.size() - _dead; }
    bool Empty() const { return Count() == 0; }

    // Lets a Subscription notice that the event itself is gone.
    std::weak_ptr<bool> Lifetime() const { return _alive; }

private:
    struct Entry {
        EventHandle id;
        Handler handler;
        bool live;
    };

    void Compact() {
        if (_raising > 0 || _dead == 0) return;
        std::erase_if(_entries, [](const Entry& e) { return !e.live; });
        _dead = 0;
    }

    std::deque<Entry> _entries;
    EventHandle _nextId = 0;
    size_t _dead = 0;
    int _raising = 0;
    std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
};

// Unsubscribes when it goes out of scope; safe if the event dies first.
class Subscription {
public:
    Subscription() = default;
    template <class... Args>
    Subscription(Event<Args...>& event, typename Event<Args...>::Handler handler) {
        Reset(event, std::move(handler));
    }
    Subscription(Subscription&& other) noexcept { *this = std::move(other); }
    Subscription& operator=(Subscription&& other) noexcept {
        if (this != &other) {
            Release();
            _unsubscribe = std::move(other._unsubscribe);
            other._unsubscribe = nullptr;
        }
        return *this;
    }
    Subscription(const Subscription&) = delete;
    Subscription& operator=(const Subscription&) = delete;
    ~Subscription() { Release(); }

    template <class... Args>
    void Reset(Event<Args...>& event, typename Event<Args...>::Handler handler) {
        Release();
        const EventHandle id = event.Subscribe(std::move(handler));
        std::weak_ptr<bool> alive = event.Lifetime();
        Event<Args...>* target = &event;
        _unsubscribe = [target, id, alive] {
            if (auto lock = alive.lock(); lock && *lock) target->Unsubscribe(id);
        };
    }

    void Release() {
        if (_unsubscribe) _unsubscribe();
        _unsubscribe = nullptr;
    }
    bool Active() const { return static_cast<bool>(_unsubscribe); }

private:
    std::function<void()> _unsubscribe;
};

}  // namespace Platform

#pragma once
// The base of every behaviour in the game. The engine calls, in this order:
//   Inject     once, before the component first runs (dependency injection)
//   Awake      once, when its object is first active in the hierarchy
//   OnEnable   each time it becomes active and enabled
//   Start      once, before its first Update (never in the frame it was created in)
//   Update / LateUpdate   every frame while active and enabled
//   OnDisable  each time it stops being active and enabled (its routines stop)
//   OnDestroy  once, at the end of the frame it was destroyed in (if it was awake)
//   OnApplicationPause(bool) when the app is paused or resumed
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Ref.h"
#include "platform/Routine.h"

namespace Platform {

class Container;
class Engine;
class MemberRegistry;
class GameObject;
class Time;
class Transform;

class Component {
public:
    Component() = default;
    virtual ~Component() = default;
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;

    GameObject& GetGameObject() const { return *_gameObject; }
    Transform& GetTransform() const;
    Engine& GetEngine() const;
    const Time& GetTime() const;

    bool Enabled() const { return _enabled; }
    void SetEnabled(bool enabled);
    bool IsActiveAndEnabled() const;
    bool IsAwake() const { return _awake; }
    bool IsStarted() const { return _started; }
    bool IsDestroying() const { return _destroying; }

    template <class T>
    T* GetComponent() const;
    template <class T>
    T* GetComponentInParent() const;
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;

    // Routines stop when the component is disabled or destroyed.
    RoutineHandle StartRoutine(Routine routine);
    void StopRoutine(RoutineHandle& handle);
    void StopAllRoutines();
    bool IsRoutineRunning(RoutineHandle handle) const;

    // Delayed calls in game time; dropped when the component is destroyed.
    void Invoke(float delay, std::function<void()> action, float repeatRate = 0);
    void CancelInvoke();
    bool IsInvoking() const;

    // The class name without namespaces, as log lines print it.
    std::string ClassName() const;

    const Lifetime& GetLifetime() const { return _lifetime; }

    // Fills references to services before the component first runs.
    virtual void Inject(Container&) {}
    virtual void OnApplicationPause(bool /*paused*/) {}
    // Lists the members tools may reach by reflection (see Reflection.h); called
    // only when a tool asks.
    virtual void RegisterMembers(MemberRegistry&) {}

    // Whether the engine calls Update / LateUpdate; hot, frame-free components opt out.
    bool TicksUpdate() const { return _ticksUpdate; }
    bool TicksLateUpdate() const { return _ticksLateUpdate; }

protected:
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}

    // May be called at any time; an awake component joins or leaves the engine's
    // update list at once, keeping its place in wake order.
    void SetTicks(bool update, bool lateUpdate);

private:
    friend class GameObject;
    friend class Engine;

    void RunAwake();
    void RunEnable();
    void RunDisable();

    GameObject* _gameObject = nullptr;
    Lifetime _lifetime;
    bool _enabled = true;
    bool _awake = false;
    bool _enabledCalled = false;  // OnEnable ran and OnDisable has not yet
    bool _started = false;
    bool _startQueued = false;
    bool _destroying = false;
    bool _injected = false;
    bool _ticksUpdate = true;
    bool _ticksLateUpdate = true;
    std::uint32_t _tickSlot = UINT32_MAX;    // in the engine's list of awake components
    std::uint32_t _updateSlot = UINT32_MAX;  // in its list of components that tick
    std::uint64_t _awakeOrder = 0;           // wake order: the order of updates
};

}  // namespace Platform

#include "platform/GameObject.h"

namespace Platform {

inline bool ComponentDestroying(const Component& component) { return component.IsDestroying(); }

template <class T>
T* Component::GetComponent() const {
    return _gameObject->GetComponent<T>();
}
template <class T>
T* Component::GetComponentInParent() const {
    return _gameObject->GetComponentInParent<T>();
}
template <class T>
std::vector<T*> Component::GetComponentsInChildren(bool includeInactive) const {
    return _gameObject->GetComponentsInChildren<T>(includeInactive);
}

}  // namespace Platform

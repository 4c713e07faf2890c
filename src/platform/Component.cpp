/*
 * Runs a component's lifecycle and forwards routines, delayed calls and time to the engine through
 * its game object. Awake runs once, then enabling and disabling may alternate; _enabledCalled
 * pairs them, so OnDisable runs only after an OnEnable. Each state flag changes before its
 * callback, so a callback that calls back into these methods meets the new state.
 */
#include "platform/Component.h"

#include <cxxabi.h>

#include <cstdlib>
#include <typeindex>
#include <unordered_map>

#include "platform/Engine.h"
#include "platform/GameObject.h"

namespace Platform {

Transform& Component::GetTransform() const { return _gameObject->GetTransform(); }
Engine& Component::GetEngine() const { return _gameObject->GetEngine(); }
const Time& Component::GetTime() const { return _gameObject->GetEngine().GetTime(); }

bool Component::IsActiveAndEnabled() const {
    return _enabled && _awake && !_destroying && _gameObject->ActiveInHierarchy();
}

void Component::SetEnabled(bool enabled) {
    if (enabled == _enabled) return;
    _enabled = enabled;
    if (enabled) {
        // Before Awake, or under an inactive object, only the flag changes; a later RunEnable
        // reads it.
        if (_awake && _gameObject->ActiveInHierarchy()) RunEnable();
    } else {
        RunDisable();
    }
}

void Component::SetTicks(bool update, bool lateUpdate) {
    // The engine hears only of a change between ticking and not ticking. Going from update alone
    // to late update alone sends nothing.
    const bool was = _ticksUpdate || _ticksLateUpdate;
    _ticksUpdate = update;
    _ticksLateUpdate = lateUpdate;
    // Before Awake the engine has no list entry yet; it reads the flags when it wakes us.
    if (was != (update || lateUpdate) && _awake && !_destroying) GetEngine().OnComponentTicksChanged(*this);
}

void Component::RunAwake() {
    if (_awake || _destroying) return;
    _awake = true;
    // The engine is told before Awake runs, so a SetTicks call inside Awake can already report its
    // change.
    GetEngine().OnComponentAwake(*this);
    Awake();
}

void Component::RunEnable() {
    if (_enabledCalled || !_enabled || !_awake || _destroying || !_gameObject->ActiveInHierarchy()) return;
    _enabledCalled = true;
    OnEnable();
    GetEngine().OnComponentEnabled(*this);
}

void Component::RunDisable() {
    if (!_enabledCalled) return;
    _enabledCalled = false;
    OnDisable();
    GetEngine().OnComponentDisabled(*this);
}

RoutineHandle Component::StartRoutine(Routine routine) {
    if (!IsActiveAndEnabled()) {
        Log::Warning(ClassName(), "Routine not started: the component is not active");
        // 0 stands for no routine, and StopRoutine ignores it.
        return 0;
    }
    return GetEngine().Routines().Start(*this, std::move(routine));
}

void Component::StopRoutine(RoutineHandle& handle) {
    if (handle == 0) return;
    GetEngine().Routines().Stop(handle);
    // Clearing the caller's handle makes a second stop do nothing.
    handle = 0;
}

void Component::StopAllRoutines() { GetEngine().Routines().StopAll(*this); }

bool Component::IsRoutineRunning(RoutineHandle handle) const { return GetEngine().Routines().IsRunning(handle); }

void Component::Invoke(float delay, std::function<void()> action, float repeatRate) {
    GetEngine().Invokes().Invoke(*this, delay, std::move(action), repeatRate);
}

void Component::CancelInvoke() { GetEngine().Invokes().Cancel(*this); }

bool Component::IsInvoking() const { return GetEngine().Invokes().IsInvoking(*this); }

std::string Component::ClassName() const {
    static std::unordered_map<std::type_index, std::string> cache;  // main thread only
    const std::type_index type(typeid(*this));
    if (auto it = cache.find(type); it != cache.end()) return it->second;
    int status = 0;
    char* demangled = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
    std::string name = status == 0 && demangled ? demangled : type.name();
    // The demangler allocates with malloc, so the buffer needs free, which also accepts the null
    // left by a failure.
    std::free(demangled);
    // Template arguments may hold "::" themselves, so the search ends at the first '<':
    // A::Box<B::C> becomes Box<B::C>.
    if (const size_t template_start = name.find('<'); template_start != std::string::npos) {
        const size_t colon = name.rfind("::", template_start);
        if (colon != std::string::npos) name = name.substr(colon + 2);
    } else if (const size_t colon = name.rfind("::"); colon != std::string::npos) {
        name = name.substr(colon + 2);
    }
    return cache.emplace(type, std::move(name)).first->second;
}

}  // namespace Platform

/*
 * Owns the game objects, takes their components through their life and runs the frame. A new
 * component is injected and woken at once, or queued until the outermost EndBuild; waking enters
 * it in the lists that pause notices and updates walk. Handlers may create, disable or destroy
 * things while a list is being walked, so removed components leave null holes and queues are
 * swapped out before they run. The slot numbers kept in objects and components must match their
 * list positions, so code that moves entries renumbers them.
 */
#include "platform/Engine.h"

#include <algorithm>

#include "platform/Component.h"
#include "platform/GameObject.h"

namespace Platform {

Engine::Engine()
    : _manualClock(std::make_unique<ManualClock>()),
      _clock(_manualClock.get()),
      _time(*_clock),
      _routines(_time),
      _invoker(_time) {
    Init();
}

// The engine keeps only a pointer, so the clock must outlive it. With no manual clock, Tick leaves
// advancing the time to the clock's owner.
Engine::Engine(const Clock& clock) : _clock(&clock), _time(clock), _routines(_time), _invoker(_time) { Init(); }

void Engine::Init() {
    _scenes = std::make_unique<SceneManager>(*this);
    _container.Bind<Engine>(*this);
}

Engine::~Engine() {
    DestroyAll();
    // Services go after the objects that may still talk to them, newest first.
    while (!_services.empty()) _services.pop_back();
}

void Engine::DestroyAll() {
    _shuttingDown = true;
    // Collected up front because ReleaseObject moves the last object into each freed slot, so a
    // walk over _objects that destroyed as it went would miss some.
    std::vector<GameObject*> roots;
    for (auto& object : _objects)
        if (!object->GetTransform().Parent()) roots.push_back(object.get());
    for (GameObject* root : roots) DestroyNow(*root);
    while (!_objects.empty()) DestroyNow(*_objects.back());  // objects made during teardown
    // The awake order counter is not reset, so components made later still sort after the earlier
    // ones.
    _ticking.clear();
    _nullTicking = 0;
    _updaters.clear();
    _nullUpdaters = 0;
    _updatersUnsorted = false;
    _startQueue.clear();
    _destroyObjects.clear();
    _destroyComponents.clear();
    _shuttingDown = false;
}

size_t Engine::ObjectCount() const { return _objects.size(); }

std::vector<GameObject*> Engine::RootsOf(const Scene& scene) const {
    std::vector<GameObject*> roots;
    for (const auto& object : _objects)
        if (&object->GetScene() == &scene && !object->GetTransform().Parent() && !object->IsDestroying())
            roots.push_back(object.get());
    // Releasing objects shuffles _objects, so creation order has to be restored from the sequence
    // numbers.
    std::sort(roots.begin(), roots.end(), [](auto* a, auto* b) { return a->_sequence < b->_sequence; });
    return roots;
}

void Engine::MoveToScene(GameObject& object, Scene& scene) { object._scene = &scene; }

GameObject& Engine::CreateGameObject(std::string name, Transform* parent) {
    GameObject& object = CreateGameObjectIn(parent ? parent->GetGameObject().GetScene() : _scenes->ActiveScene(),
                                            std::move(name));
    if (parent) object.GetTransform().SetParent(parent, false);
    return object;
}

GameObject& Engine::CreateGameObjectIn(Scene& scene, std::string name) {
    auto object = std::make_unique<GameObject>(*this, scene, std::move(name));
    // The slot lets ReleaseObject find the object without a search. Objects live on the heap, so
    // the returned reference survives growth of the vector.
    object->_slot = static_cast<std::uint32_t>(_objects.size());
    object->_sequence = ++_nextSequence;
    _objects.push_back(std::move(object));
    return *_objects.back();
}

void Engine::OnComponentAttached(Component& component) {
    if (_buildDepth > 0) {
        _buildQueue.push_back(&component);
        return;
    }
    component._injected = true;
    component.Inject(_container);
    // On an inactive object the component is injected but not woken here.
    if (component.GetGameObject().ActiveInHierarchy()) {
        component.RunAwake();
        component.RunEnable();
    }
}

void Engine::BeginBuild() { ++_buildDepth; }

// Builds nest, and only the outermost end does the work: after two BeginBuild calls the first
// EndBuild lowers the depth to 1 and returns, the second reaches 0 and runs the queue. All
// components are injected before any is woken, so an Awake can rely on the others built with it
// having their services.
void Engine::EndBuild() {
    if (_buildDepth == 0 || --_buildDepth > 0) return;
    std::vector<Ref<Component>> queue;
    queue.reserve(_buildQueue.size());
    // An Inject or Awake may destroy a component further down the queue; its Ref then gives null
    // and it is skipped.
    for (Component* component : _buildQueue) queue.emplace_back(component);
    _buildQueue.clear();
    for (auto& ref : queue) {
        if (Component* component = ref.Get()) {
            component->_injected = true;
            component->Inject(_container);
        }
    }
    for (auto& ref : queue) {
        Component* component = ref.Get();
        if (!component || !component->GetGameObject().ActiveInHierarchy()) continue;
        component->RunAwake();
        component->RunEnable();
    }
}

void Engine::OnComponentAwake(Component& component) {
    component._tickSlot = static_cast<std::uint32_t>(_ticking.size());
    _ticking.push_back(&component);
    component._awakeOrder = ++_nextAwakeOrder;
    if (component._ticksUpdate || component._ticksLateUpdate) AddUpdater(component);
}

// Both kinds of update share one list entry, so turning off Update alone keeps the entry while
// LateUpdate is still wanted. A component that rejoins keeps its old wake order.
void Engine::OnComponentTicksChanged(Component& component) {
    if (component._tickSlot == UINT32_MAX) return;  // not awake, or already released
    const bool ticks = component._ticksUpdate || component._ticksLateUpdate;
    if (ticks && component._updateSlot == UINT32_MAX)
        AddUpdater(component);
    else if (!ticks && component._updateSlot != UINT32_MAX)
        RemoveUpdater(component);
}

void Engine::AddUpdater(Component& component) {
    // Appending keeps wake order unless the component woke before the last entry;
    // then the list is sorted before the next pass.
    if (component._awakeOrder < _lastUpdaterOrder)
        _updatersUnsorted = true;
    else
        _lastUpdaterOrder = component._awakeOrder;
    // If orders 1, 2 and 7 are listed and 3 rejoins, it goes to the end for now and SortUpdaters
    // later places it before 7.
    component._updateSlot = static_cast<std::uint32_t>(_updaters.size());
    _updaters.push_back(&component);
}

void Engine::RemoveUpdater(Component& component) {
    // A hole, not an erase: a pass in progress keeps its indices.
    _updaters[component._updateSlot] = nullptr;
    ++_nullUpdaters;
    component._updateSlot = UINT32_MAX;
}

// The lists hold raw pointers, so this must run before the component is freed. A second call does
// nothing, as the slots are already cleared.
void Engine::ForgetComponent(Component& component) {
    if (component._tickSlot != UINT32_MAX) {
        _ticking[component._tickSlot] = nullptr;
        ++_nullTicking;
        component._tickSlot = UINT32_MAX;
    }
    if (component._updateSlot != UINT32_MAX) RemoveUpdater(component);
}

void Engine::SortUpdaters() {
    if (!_updatersUnsorted) return;
    // The holes must go first because the comparison reads through both pointers. Moving entries
    // is possible only between passes, which walk by index.
    std::erase(_updaters, nullptr);
    // In place (no buffer); wake orders are unique, so the result is deterministic.
    std::sort(_updaters.begin(), _updaters.end(),
              [](const Component* a, const Component* b) { return a->_awakeOrder < b->_awakeOrder; });
    for (size_t i = 0; i < _updaters.size(); ++i) _updaters[i]->_updateSlot = static_cast<std::uint32_t>(i);
    _nullUpdaters = 0;
    _updatersUnsorted = false;
}

void Engine::OnComponentEnabled(Component& component) {
    // A component switched off and on again before its first Start is still queued from the first
    // time and must not be entered twice.
    if (component._started || component._startQueued) return;
    component._startQueued = true;
    _startQueue.emplace_back(&component);
}

void Engine::OnComponentDisabled(Component& component) {
    _routines.StopAll(component);
}

void Engine::RunStarts() {
    if (_startQueue.empty()) return;
    std::vector<Ref<Component>> queue;
    // Components enabled by a Start land in the fresh queue and start next frame.
    queue.swap(_startQueue);
    for (const Ref<Component>& ref : queue) {
        Component* component = ref.Get();
        if (!component) continue;  // destroyed before it could start, maybe by an earlier Start
        // Cleared even when the component is inactive now, so that its next enabling can queue it
        // again.
        component->_startQueued = false;
        if (component->_started || !component->IsActiveAndEnabled()) continue;
        component->_started = true;
        component->Start();
    }
}

void Engine::RunUpdates(bool late) {
    SortUpdaters();
    // Components woken during this pass are first updated next frame.
    const size_t count = _updaters.size();
    for (size_t i = 0; i < count; ++i) {
        Component* component = _updaters[i];
        // An object marked by Destroy exists until the end of the frame, but its own components
        // are no longer updated.
        if (!component || !component->_started || !component->_enabledCalled || component->_destroying ||
            component->_gameObject->_destroying)
            continue;
        if (late) {
            if (component->_ticksLateUpdate) component->LateUpdate();
        } else if (component->_ticksUpdate) {
            component->Update();
        }
    }
}

// The order of the steps is a contract: starts run before updates, so a component's Start precedes
// its first Update, and LateUpdate sees the results of routines, delayed calls and tweens. Queued
// destruction comes last, so objects marked during the frame still exist in its earlier phases.
void Engine::Tick(float unscaledStep) {
    _inFrame = true;
    if (_manualClock) _manualClock->Advance(unscaledStep);
    _time.BeginFrame(unscaledStep);
    Phase(FramePhase::Input).Raise();
    _scenes->Tick();
    RunStarts();
    RunUpdates(false);
    _routines.TickFrame();
    _invoker.Tick();
    Phase(FramePhase::Tweens).Raise();
    RunUpdates(true);
    Phase(FramePhase::Physics).Raise();
    Phase(FramePhase::Render).Raise();
    _routines.TickEndOfFrame();
    Phase(FramePhase::EndOfFrame).Raise();
    ProcessDestroyQueue();
    _inFrame = false;
}

void Engine::Run(int frames, float step) {
    for (int i = 0; i < frames; ++i) Tick(step);
}

// Only marks and queues the object; its components get OnDisable and OnDestroy when the queue is
// processed. The mark also makes repeated calls harmless.
void Engine::Destroy(GameObject& object) {
    if (object._destroying) return;
    object._destroying = true;
    _destroyObjects.emplace_back(&object);
}

void Engine::Destroy(Component& component) {
    if (component._destroying) return;
    component._destroying = true;
    _destroyComponents.emplace_back(&component);
}

// Bypasses the queue: the object and its whole subtree are gone on return, so references to them
// must not be used afterwards.
void Engine::DestroyImmediate(GameObject& object) { DestroyNow(object); }

void Engine::ProcessDestroyQueue() {
    // OnDestroy handlers may destroy more; keep going until nothing is left.
    while (!_destroyObjects.empty() || !_destroyComponents.empty()) {
        std::vector<Ref<Component>> components;
        components.swap(_destroyComponents);
        for (auto& ref : components)
            if (Component* component = ref.Get()) DestroyComponentNow(*component);
        std::vector<Ref<GameObject>> objects;
        objects.swap(_destroyObjects);
        for (auto& ref : objects)
            if (GameObject* object = ref.Get()) DestroyNow(*object);
    }
    // Closing holes costs a full walk, so it waits until they are more than 64 and over a quarter
    // of the list: 65 holes in 200 entries trigger it (260 > 200), 65 in 300 do not.
    if (_nullTicking > 64 && _nullTicking * 4 > _ticking.size()) {
        std::erase(_ticking, nullptr);
        for (size_t i = 0; i < _ticking.size(); ++i) _ticking[i]->_tickSlot = static_cast<std::uint32_t>(i);
        _nullTicking = 0;
    }
    if (_nullUpdaters > 64 && _nullUpdaters * 4 > _updaters.size()) {
        std::erase(_updaters, nullptr);
        for (size_t i = 0; i < _updaters.size(); ++i) _updaters[i]->_updateSlot = static_cast<std::uint32_t>(i);
        _nullUpdaters = 0;
    }
}

void Engine::DestroyComponentNow(Component& component) {
    component._destroying = true;
    component.RunDisable();
    if (component._awake) component.OnDestroy();
    // Comes after OnDestroy so that routines and delayed calls which that handler starts are
    // dropped too.
    _routines.StopAll(component);
    _invoker.Cancel(component);
    ForgetComponent(component);
    component._lifetime.End();
    auto& owned = component.GetGameObject()._components;
    // This frees the component, so nothing may touch it afterwards.
    std::erase_if(owned, [&](const auto& c) { return c.get() == &component; });
}

void Engine::DestroyNow(GameObject& root) {
    // Children first, so no object outlives its parent.
    std::vector<GameObject*> order;
    // The stack lists each parent before its children: for A holding B holding C the order is A,
    // B, C. Handlers run in that order, and the release at the end walks it backwards.
    std::vector<GameObject*> stack{&root};
    while (!stack.empty()) {
        GameObject* object = stack.back();
        stack.pop_back();
        order.push_back(object);
        for (Transform* child : object->GetTransform().Children()) stack.push_back(&child->GetGameObject());
    }
    // All handlers run before anything in the subtree is freed, so an OnDestroy can still reach
    // its parent and children.
    for (GameObject* object : order) {
        object->_destroying = true;
        // The size is read again each time because a handler may add a component.
        for (size_t i = 0; i < object->_components.size(); ++i) {
            Component& component = *object->_components[i];
            component._destroying = true;
            component.RunDisable();
            if (component._awake) component.OnDestroy();
            _routines.StopAll(component);
            _invoker.Cancel(component);
        }
    }
    // Takes the root out of its surviving parent's list, which the sweep below does not touch.
    root.GetTransform().DetachFromParent();
    // The whole subtree goes, so unlink it in one sweep: erasing each child from
    // its parent's list one at a time is quadratic for a parent of many children.
    for (GameObject* object : order) {
        Transform& transform = object->GetTransform();
        for (Transform* child : transform._children)
            if (child) child->_parent = nullptr;
        transform._children.clear();
        transform._childHoles = 0;
    }
    for (auto it = order.rbegin(); it != order.rend(); ++it) ReleaseObject(**it);
}

void Engine::ReleaseObject(GameObject& object) {
    // Ending the lifetimes before the memory goes makes outstanding Refs give null.
    for (auto& component : object._components) {
        ForgetComponent(*component);
        component->_lifetime.End();
    }
    object._lifetime.End();
    object.GetTransform().DetachFromParent();
    const std::uint32_t slot = object._slot;
    std::unique_ptr<GameObject> owned = std::move(_objects[slot]);
    // The last object fills the gap: releasing slot 1 of 5 moves slot 4 into 1 and renumbers it.
    // When the released object is itself the last, there is nothing to move.
    if (slot + 1 != _objects.size()) {
        _objects[slot] = std::move(_objects.back());
        _objects[slot]->_slot = slot;
    }
    _objects.pop_back();
    // Children were released first; nothing points at this object any more.
    owned.reset();
}

void Engine::SetApplicationPaused(bool paused) {
    _paused = paused;
    // Reaches awake components even if they are disabled. The count is fixed first, so those woken
    // by a handler are not told.
    const size_t count = _ticking.size();
    for (size_t i = 0; i < count; ++i)
        if (Component* component = _ticking[i]) component->OnApplicationPause(paused);
}

}  // namespace Platform

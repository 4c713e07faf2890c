#pragma once
// The engine: owns every game object, the clock and time, scenes, routines,
// delayed invocations, the injection container and lazily made services, and
// runs the frame loop. Tick(dt) is one frame:
//   Input hooks, scene loads, Start of new components, Update, routines,
//   delayed invocations, Tween hooks, LateUpdate, Render hooks,
//   end-of-frame routines, EndOfFrame hooks, deferred destruction.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <typeindex>
#include <vector>

#include "platform/Clock.h"
#include "platform/Container.h"
#include "platform/Event.h"
#include "platform/Invoker.h"
#include "platform/Ref.h"
#include "platform/Routine.h"
#include "platform/Scene.h"
#include "platform/Time.h"

namespace Platform {

class Component;
class GameObject;
class Transform;

enum class FramePhase { Input, Tweens, Physics, Render, EndOfFrame, Count };

class Engine {
public:
    // Uses its own manual clock (tests and headless runs).
    Engine();
    // Reads real time from `clock` (the window uses a steady clock).
    explicit Engine(const Clock& clock);
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    Time& GetTime() { return _time; }
    const Time& GetTime() const { return _time; }
    // The engine's own manual clock, or null when an outside clock drives it.
    ManualClock* GetManualClock() { return _manualClock.get(); }
    SceneManager& Scenes() { return *_scenes; }
    RoutineScheduler& Routines() { return _routines; }
    Invoker& Invokes() { return _invoker; }
    Container& GetContainer() { return _container; }

    // One frame of `unscaledStep` seconds. With the engine's own clock, real
    // time advances by the same step.
    void Tick(float unscaledStep);
    // Runs `frames` frames of a fixed step (headless mode).
    void Run(int frames, float step);
    std::int64_t FrameCount() const { return _time.FrameCount(); }
    bool InFrame() const { return _inFrame; }

    // Hooks run at fixed points of every frame.
    Event<>& Phase(FramePhase phase) { return _phases[static_cast<int>(phase)]; }

    GameObject& CreateGameObject(std::string name, Transform* parent = nullptr);
    GameObject& CreateGameObjectIn(Scene& scene, std::string name);
    // Destruction happens at the end of the current frame (at once outside a frame
    // when `immediately` is set).
    void Destroy(GameObject& object);
    void Destroy(Component& component);
    void DestroyImmediate(GameObject& object);
    // Destroys every object (used when the game closes).
    void DestroyAll();
    size_t ObjectCount() const;
    // Root objects of a scene in creation order.
    std::vector<GameObject*> RootsOf(const Scene& scene) const;
    void MoveToScene(GameObject& object, Scene& scene);

    // While a build scope is open, new components are neither injected nor woken;
    // closing the outermost scope injects them all, then wakes them in order. Scene
    // builders and pooled templates use it so references can be filled first.
    void BeginBuild();
    void EndBuild();

    void SetApplicationPaused(bool paused);
    bool IsApplicationPaused() const { return _paused; }
    bool IsPlaying() const { return !_shuttingDown; }

    // A service made on first use, constructed from the engine when it can be,
    // destroyed with the engine in reverse order of creation.
    template <class T>
    T& Service() {
        auto key = std::type_index(typeid(T));
        for (auto& entry : _services)
            if (entry.type == key) return *static_cast<T*>(entry.object.get());
        T* object;
        if constexpr (std::is_constructible_v<T, Engine&>)
            object = new T(*this);
        else
            object = new T();
        _services.push_back({key, std::unique_ptr<void, void (*)(void*)>(
                                      object, [](void* p) { delete static_cast<T*>(p); })});
        return *object;
    }
    template <class T>
    T* FindService() {
        auto key = std::type_index(typeid(T));
        for (auto& entry : _services)
            if (entry.type == key) return static_cast<T*>(entry.object.get());
        return nullptr;
    }

    // Engine-internal bookkeeping called by objects and components.
    void OnComponentAttached(Component& component);
    void OnComponentAwake(Component& component);
    void OnComponentEnabled(Component& component);
    void OnComponentDisabled(Component& component);
    void OnComponentTicksChanged(Component& component);

private:
    void Init();
    void RunStarts();
    void RunUpdates(bool late);
    void AddUpdater(Component& component);
    void RemoveUpdater(Component& component);
    void ForgetComponent(Component& component);
    void SortUpdaters();
    void ProcessDestroyQueue();
    void DestroyNow(GameObject& object);
    void DestroyComponentNow(Component& component);
    void ReleaseObject(GameObject& object);

    std::unique_ptr<ManualClock> _manualClock;
    const Clock* _clock;
    Time _time;
    RoutineScheduler _routines;
    Invoker _invoker;
    Container _container;
    std::unique_ptr<SceneManager> _scenes;
    Event<> _phases[static_cast<int>(FramePhase::Count)];

    std::vector<std::unique_ptr<GameObject>> _objects;
    std::vector<Component*> _ticking;  // awake components; null slots are compacted
    size_t _nullTicking = 0;
    // Awake components that tick Update or LateUpdate, in wake order. Most objects
    // of a crowded battle never tick, so the frame walks only these.
    std::vector<Component*> _updaters;
    size_t _nullUpdaters = 0;
    bool _updatersUnsorted = false;  // a component rejoined behind later ones
    std::uint64_t _nextAwakeOrder = 0;
    std::uint64_t _lastUpdaterOrder = 0;  // latest wake order appended
    std::vector<Ref<Component>> _startQueue;  // Refs: a destroyed component reads as null
    std::vector<Ref<GameObject>> _destroyObjects;
    std::vector<Ref<Component>> _destroyComponents;
    std::vector<Component*> _buildQueue;
    int _buildDepth = 0;
    std::uint64_t _nextSequence = 0;
    bool _inFrame = false;
    bool _paused = false;
    bool _shuttingDown = false;

    struct ServiceEntry {
        std::type_index type;
        std::unique_ptr<void, void (*)(void*)> object;
    };
    std::vector<ServiceEntry> _services;
};

// Closes a build scope when it goes out of scope.
class BuildScope {
public:
    explicit BuildScope(Engine& engine) : _engine(engine) { _engine.BeginBuild(); }
    ~BuildScope() { _engine.EndBuild(); }
    BuildScope(const BuildScope&) = delete;
    BuildScope& operator=(const BuildScope&) = delete;

private:
    Engine& _engine;
};

}  // namespace Platform

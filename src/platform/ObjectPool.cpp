#include "platform/ObjectPool.h"

#include <fmt/format.h>

#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/Scene.h"

namespace Platform {
namespace {

constexpr const char* LOG_NAME = "ObjectPool";

// A parent change keeps the scene field of the object's subtree as it was; pooled
// objects travel between scenes, so the whole subtree follows its new place.
// Recursive rather than a work list, so a warm spawn or despawn allocates nothing.
void MoveSubtreeToScene(Engine& engine, GameObject& object, Scene& scene) {
    engine.MoveToScene(object, scene);
    for (Transform* child : object.GetTransform().Children()) MoveSubtreeToScene(engine, child->GetGameObject(), scene);
}

void Place(GameObject& object, glm::vec3 position, glm::quat rotation, Transform* parent) {
    Transform& transform = object.GetTransform();
    transform.SetParent(parent, false);
    transform.SetPosition(position);
    transform.SetRotation(rotation);
}

}  // namespace

ObjectPool::ObjectPool(Engine& engine) : _engine(engine) {}

ObjectPool::~ObjectPool() {
    // The engine destroys its objects before its services; a pool that goes first
    // takes its resting objects with it.
    if (GameObject* root = _root.Get()) {
        if (_engine.InFrame())
            _engine.Destroy(*root);
        else
            _engine.DestroyImmediate(*root);
    }
}

Transform& ObjectPool::Root() {
    if (!_root) {
        GameObject& root = _engine.CreateGameObjectIn(_engine.Scenes().PersistentScene(), "ObjectPool");
        _root.Reset(&root);
    }
    return _root->GetTransform();
}

void ObjectPool::Register(const std::string& key, Factory factory) {
    if (!factory) {
        Log::Error(LOG_NAME, fmt::format("No factory given for key '{}'", key));
        return;
    }
    _factories[key] = std::move(factory);
}

bool ObjectPool::IsRegistered(const std::string& key) const { return _factories.contains(key); }

GameObject* ObjectPool::Make(const std::string& key, const Factory& factory) {
    // Inside a build scope the factory's components are injected and woken together
    // once the object is complete and parked, never half-built.
    BuildScope scope(_engine);
    GameObject& object = factory(_engine);
    object.AddComponent<PooledObject>(key);
    return &object;
}

GameObject* ObjectPool::TakeResting(const std::string& key) {
    auto it = _resting.find(key);
    if (it == _resting.end()) return nullptr;
    auto& stack = it->second;
    while (!stack.empty()) {
        GameObject* object = stack.back().Get();
        stack.pop_back();
        if (object && !object->IsDestroying()) return object;
    }
    return nullptr;
}

void ObjectPool::Prewarm(const std::string& key, int count) {
    auto factory = _factories.find(key);
    if (factory == _factories.end()) {
        Log::Error(LOG_NAME, fmt::format("Cannot prewarm unknown key '{}'", key));
        return;
    }
    // Counted once: recounting after each object made prewarming quadratic.
    for (int resting = static_cast<int>(RestingCount(key)); resting < count; ++resting) {
        BuildScope scope(_engine);  // wakes the object only once it rests, inactive
        GameObject* object = Make(key, factory->second);
        Despawn(*object);
    }
}

GameObject& ObjectPool::Spawn(const std::string& key, glm::vec3 position, glm::quat rotation, Transform* parent) {
    Scene& scene = parent ? parent->GetGameObject().GetScene() : _engine.Scenes().ActiveScene();
    auto factory = _factories.find(key);
    if (factory == _factories.end()) {
        Log::Error(LOG_NAME, fmt::format("Unknown key '{}'; spawning an empty object instead", key));
        GameObject& empty = _engine.CreateGameObjectIn(scene, key);
        Place(empty, position, rotation, parent);
        return empty;
    }
    GameObject* object = TakeResting(key);
    if (!object) {
        // A new object is placed and activated before its scope closes, so it wakes
        // already in place.
        BuildScope scope(_engine);
        object = Make(key, factory->second);
        Place(*object, position, rotation, parent);
        MoveSubtreeToScene(_engine, *object, scene);
        object->GetComponent<PooledObject>()->_resting = false;
        object->SetActive(true);
        return *object;
    }
    Place(*object, position, rotation, parent);
    MoveSubtreeToScene(_engine, *object, scene);
    object->GetComponent<PooledObject>()->_resting = false;
    object->SetActive(true);
    return *object;
}

void ObjectPool::Despawn(GameObject& object) {
    auto* marker = object.GetComponent<PooledObject>();
    if (!marker) {
        Log::Warning(LOG_NAME, fmt::format("'{}' was not made by the pool; destroying it", object.Name()));
        _engine.Destroy(object);
        return;
    }
    if (marker->_resting || object.IsDestroying()) return;
    marker->_resting = true;
    object.SetActive(false);
    Transform& root = Root();
    object.GetTransform().SetParent(&root, false);
    MoveSubtreeToScene(_engine, object, root.GetGameObject().GetScene());
    _resting[marker->Key()].emplace_back(&object);
}

bool ObjectPool::IsPooled(const GameObject& object) const { return object.GetComponent<PooledObject>() != nullptr; }

size_t ObjectPool::RestingCount(const std::string& key) const {
    auto it = _resting.find(key);
    if (it == _resting.end()) return 0;
    size_t count = 0;
    for (const auto& ref : it->second)
        if (GameObject* object = ref.Get(); object && !object->IsDestroying()) ++count;
    return count;
}

}  // namespace Platform

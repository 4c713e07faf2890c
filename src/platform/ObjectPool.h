#pragma once
// Reuses game objects made from templates. Each key has a factory that builds one
// object; Spawn hands out a resting object of that key (the most recently returned
// first) or builds a new one, Despawn disables an object and parks it under the
// pool's root, which lives in the persistent scene so scene loads never destroy
// resting objects.
//
// Objects made by a factory are injected and woken once, when they are made (the
// factory runs inside a build scope); reuse only toggles them active, so OnEnable /
// OnDisable are the hooks that see every spawn and despawn.
//
// Spawning an unregistered key logs an error and returns a fresh empty object named
// after the key, so callers always get a usable object; Despawn of such an object
// (or any object the pool did not make) destroys it.
#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/Component.h"
#include "platform/Ref.h"

namespace Platform {

class Engine;
class GameObject;
class Transform;

// Marks an object as made by the pool; holds its key and whether it is resting.
class PooledObject : public Component {
public:
    explicit PooledObject(std::string key) : _key(std::move(key)) { SetTicks(false, false); }
    const std::string& Key() const { return _key; }
    bool IsResting() const { return _resting; }

private:
    friend class ObjectPool;
    std::string _key;
    bool _resting = false;
};

class ObjectPool {
public:
    using Factory = std::function<GameObject&(Engine&)>;

    explicit ObjectPool(Engine& engine);
    ~ObjectPool();
    ObjectPool(const ObjectPool&) = delete;
    ObjectPool& operator=(const ObjectPool&) = delete;

    // Registering a key again replaces its factory; objects already made stay in use.
    void Register(const std::string& key, Factory factory);
    bool IsRegistered(const std::string& key) const;

    // Makes resting objects until `count` of the key are resting.
    void Prewarm(const std::string& key, int count);

    // Active, at the world position and rotation, child of `parent` (or a root of the
    // active scene when null).
    GameObject& Spawn(const std::string& key, glm::vec3 position, glm::quat rotation, Transform* parent = nullptr);
    // Disables the object and parks it under the pool's root. Despawning a resting
    // object again does nothing.
    void Despawn(GameObject& object);

    // Whether the pool made this object (spawned or resting).
    bool IsPooled(const GameObject& object) const;
    size_t RestingCount(const std::string& key) const;

    // The persistent object under which resting objects wait.
    Transform& Root();

private:
    GameObject* Make(const std::string& key, const Factory& factory);
    GameObject* TakeResting(const std::string& key);

    Engine& _engine;
    Ref<GameObject> _root;
    std::unordered_map<std::string, Factory> _factories;
    // Stacks of resting objects by key; objects destroyed from outside read as null
    // and are dropped when met.
    std::unordered_map<std::string, std::vector<Ref<GameObject>>> _resting;
};

}  // namespace Platform

#pragma once
// A node of the scene tree: a name, an active flag, a layer, a transform and
// components. Game objects are owned by the engine; create them through
// Engine::CreateGameObject or CreateChild and remove them with Engine::Destroy.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Ref.h"
#include "platform/Transform.h"

namespace Platform {

class Component;
class Engine;
class Scene;
// Defined with Component; lets the templates below work before Component is complete.
bool ComponentDestroying(const Component& component);

class GameObject {
public:
    GameObject(Engine& engine, Scene& scene, std::string name);
    ~GameObject();
    GameObject(const GameObject&) = delete;
    GameObject& operator=(const GameObject&) = delete;

    const std::string& Name() const { return _name; }
    void SetName(std::string name) { _name = std::move(name); }
    Transform& GetTransform() { return _transform; }
    const Transform& GetTransform() const { return _transform; }
    Engine& GetEngine() const { return *_engine; }
    Scene& GetScene() const { return *_scene; }

    bool ActiveSelf() const { return _activeSelf; }
    bool ActiveInHierarchy() const { return _activeInHierarchy; }
    void SetActive(bool active);

    // Physics layer, 0 to 31.
    int Layer() const { return _layer; }
    void SetLayer(int layer) { _layer = layer; }

    bool IsDestroying() const { return _destroying; }
    const Lifetime& GetLifetime() const { return _lifetime; }

    template <class T, class... Args>
    T& AddComponent(Args&&... args) {
        auto component = std::make_unique<T>(std::forward<Args>(args)...);
        T& ref = *component;
        Attach(std::move(component));
        return ref;
    }

    template <class T>
    T* GetComponent() const {
        for (const auto& c : _components)
            if (auto* t = dynamic_cast<T*>(c.get()); t && !ComponentDestroying(*c)) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponents() const {
        std::vector<T*> result;
        for (const auto& c : _components)
            if (auto* t = dynamic_cast<T*>(c.get()); t && !ComponentDestroying(*c)) result.push_back(t);
        return result;
    }
    // This object first, then its parents.
    template <class T>
    T* GetComponentInParent() const {
        for (const Transform* t = &_transform; t; t = t->Parent())
            if (T* found = t->GetGameObject().GetComponent<T>()) return found;
        return nullptr;
    }
    // This object and all descendants, depth first.
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> result;
        CollectInChildren<T>(result, includeInactive);
        return result;
    }

    const std::vector<std::unique_ptr<Component>>& Components() const { return _components; }

    GameObject& CreateChild(std::string name);

private:
    friend class Engine;
    friend class Transform;
    friend class Component;

    template <class T>
    void CollectInChildren(std::vector<T*>& out, bool includeInactive) const {
        if (!includeInactive && !_activeInHierarchy) return;
        for (const auto& c : _components)
            if (auto* t = dynamic_cast<T*>(c.get()); t && !ComponentDestroying(*c)) out.push_back(t);
        for (const Transform* child : _transform.Children())
            child->GetGameObject().CollectInChildren<T>(out, includeInactive);
    }

    void Attach(std::unique_ptr<Component> component);
    void OnParentChanged(bool wasActiveInHierarchy);
    void SetSubtreeScene(Scene& scene);
    void PropagateActive(bool active);
    bool ParentActive() const;

    Engine* _engine;
    Scene* _scene;
    std::string _name;
    Transform _transform;
    std::vector<std::unique_ptr<Component>> _components;
    Lifetime _lifetime;
    int _layer = 0;
    bool _activeSelf = true;
    bool _activeInHierarchy = true;
    bool _destroying = false;
    std::uint32_t _slot = 0;
    std::uint64_t _sequence = 0;
};

}  // namespace Platform

// Component is needed by the templates above wherever they are used.
#include "platform/Component.h"

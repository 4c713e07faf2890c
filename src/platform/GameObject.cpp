/*
 * Keeps a node's cached active state and scene in step with its parents, and tells its components
 * when that state changes. SetActive and OnParentChanged work out the new state, and
 * PropagateActive carries it down the tree. Components run before children, and their callbacks
 * may change the tree meanwhile.
 */
#include "platform/GameObject.h"

#include "platform/Engine.h"

namespace Platform {

GameObject::GameObject(Engine& engine, Scene& scene, std::string name)
    : _engine(&engine), _scene(&scene), _name(std::move(name)), _transform(*this) {}

// Members die in reverse order of declaration, so without this _lifetime would be gone before the
// component destructors run.
GameObject::~GameObject() { _components.clear(); }

// The owner and the list entry are set before the engine is told, so code run from there already
// finds the component on its object.
void GameObject::Attach(std::unique_ptr<Component> component) {
    component->_gameObject = this;
    Component& ref = *component;
    _components.push_back(std::move(component));
    _engine->OnComponentAttached(ref);
}

GameObject& GameObject::CreateChild(std::string name) {
    return _engine->CreateGameObject(std::move(name), &_transform);
}

bool GameObject::ParentActive() const {
    const Transform* parent = _transform.Parent();
    return !parent || parent->GetGameObject().ActiveInHierarchy();
}

void GameObject::SetActive(bool active) {
    if (active == _activeSelf) return;
    const bool was = _activeInHierarchy;
    _activeSelf = active;
    const bool now = active && ParentActive();
    // Under an inactive parent both values are false, so only the object's own flag changes and no
    // callback runs.
    if (now != was) PropagateActive(now);
}

void GameObject::OnParentChanged(bool wasActiveInHierarchy) {
    if (const Transform* parent = _transform.Parent()) {
        Scene* scene = &parent->GetGameObject().GetScene();
        if (scene != _scene) SetSubtreeScene(*scene);
    }
    const bool now = _activeSelf && ParentActive();
    if (now != wasActiveInHierarchy) PropagateActive(now);
}

void GameObject::SetSubtreeScene(Scene& scene) {
    // Recursion instead of a work list: hierarchies are shallow, and a pooled object
    // moving between scenes must not allocate.
    _scene = &scene;
    for (Transform* child : _transform.Children()) child->GetGameObject().SetSubtreeScene(scene);
}

void GameObject::PropagateActive(bool active) {
    _activeInHierarchy = active;
    // Indexes, not iterators: callbacks may add components or children.
    for (size_t i = 0; i < _components.size(); ++i) {
        Component* component = _components[i].get();
        if (!component->_injected) continue;  // still inside a build scope
        if (active) {
            component->RunAwake();
            component->RunEnable();
        } else {
            component->RunDisable();
        }
        // The nested call has already spread the newer state, so going on would undo it.
        if (_activeInHierarchy != active) return;  // a callback flipped us back
    }
    // A copy, because callbacks below may add or remove children of this object.
    const std::vector<Transform*> children = _transform.Children();
    for (Transform* child : children) {
        GameObject& object = child->GetGameObject();
        // A child switched off itself stays inactive when its parent wakes, and one already in the
        // wanted state is skipped.
        if (object._activeSelf && object._activeInHierarchy != active) object.PropagateActive(active);
    }
}

}  // namespace Platform

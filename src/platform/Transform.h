#pragma once
// Position, rotation and scale of a game object relative to its parent. World values
// are derived from the parent chain on request (no cached matrices), so the movement
// pass can write fighters' transforms from worker threads while parents stay put.
#include <string_view>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace Platform {

class GameObject;

class Transform {
public:
    explicit Transform(GameObject& owner) : _gameObject(&owner) {}
    Transform(const Transform&) = delete;
    Transform& operator=(const Transform&) = delete;

    GameObject& GetGameObject() const { return *_gameObject; }

    glm::vec3 LocalPosition() const { return _localPosition; }
    void SetLocalPosition(glm::vec3 position) { _localPosition = position; }
    glm::quat LocalRotation() const { return _localRotation; }
    void SetLocalRotation(glm::quat rotation) { _localRotation = rotation; }
    glm::vec3 LocalScale() const { return _localScale; }
    void SetLocalScale(glm::vec3 scale) { _localScale = scale; }

    glm::vec3 Position() const;
    void SetPosition(glm::vec3 position);
    glm::quat Rotation() const;
    void SetRotation(glm::quat rotation);
    glm::vec3 LossyScale() const;

    // Rotation about z in degrees, the only rotation 2D gameplay uses.
    float EulerZ() const;
    void SetEulerZ(float degrees);
    float LocalEulerZ() const;
    void SetLocalEulerZ(float degrees);

    glm::vec3 Up() const { return Rotation() * glm::vec3(0, 1, 0); }
    glm::vec3 Right() const { return Rotation() * glm::vec3(1, 0, 0); }

    glm::mat4 LocalToWorldMatrix() const;
    glm::vec3 TransformPoint(glm::vec3 local) const;
    glm::vec3 InverseTransformPoint(glm::vec3 world) const;

    Transform* Parent() const { return _parent; }
    // Keeps the world position, rotation and scale unless told otherwise.
    void SetParent(Transform* parent, bool worldPositionStays = true);
    // Children in the order they were attached. Removing a child leaves a hole that
    // these accessors close first (main thread, like every hierarchy change), so a
    // parent of many children loses one in O(1).
    const std::vector<Transform*>& Children() const {
        if (_childHoles > 0) CloseChildHoles();
        return _children;
    }
    size_t ChildCount() const { return _children.size() - _childHoles; }
    Transform* Child(size_t index) const { return Children()[index]; }
    size_t SiblingIndex() const;
    bool IsChildOf(const Transform& ancestor) const;
    Transform& Root();

    // A direct child by name, or a slash-separated path of names ("a/b/c").
    Transform* Find(std::string_view path) const;

private:
    friend class GameObject;
    friend class Engine;
    void DetachFromParent();
    void CloseChildHoles() const;

    GameObject* _gameObject;
    Transform* _parent = nullptr;
    // May hold null holes left by removed children; _siblingSlot is this
    // transform's index in its parent's list.
    mutable std::vector<Transform*> _children;
    mutable std::size_t _childHoles = 0;
    mutable std::size_t _siblingSlot = 0;
    glm::vec3 _localPosition{0.0f};
    glm::quat _localRotation{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 _localScale{1.0f};
};

// The rotation of `degrees` about z.
glm::quat RotationZ(float degrees);

}  // namespace Platform

/*
 * Computes world position, rotation and scale by walking up the parent chain, and keeps parent and
 * child links consistent. World setters convert into the parent's space and store only local
 * fields. A removed child leaves a null hole in its parent's list, so the hole count, the list and
 * each child's slot must change together, and code reading the raw list must skip nulls.
 */
#include "platform/Transform.h"

#include <algorithm>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/GameObject.h"

namespace Platform {

glm::quat RotationZ(float degrees) { return glm::angleAxis(glm::radians(degrees), glm::vec3(0, 0, 1)); }

// A pure z turn of 90 degrees has w = z = 0.7071, so siny is 1 and cosy is 0. The result lies
// between -180 and 180: a turn of 270 reads back as -90.
static float ZDegrees(glm::quat q) {
    // Angle about z of a rotation that is (mostly) about z.
    const float siny = 2.0f * (q.w * q.z + q.x * q.y);
    const float cosy = 1.0f - 2.0f * (q.y * q.y + q.z * q.z);
    return glm::degrees(std::atan2(siny, cosy));
}

glm::mat4 Transform::LocalToWorldMatrix() const {
    // Scale acts first, then rotation, then translation, the same order TransformPoint applies
    // without a matrix.
    glm::mat4 local = glm::translate(glm::mat4(1.0f), _localPosition) * glm::mat4_cast(_localRotation) *
                      glm::scale(glm::mat4(1.0f), _localScale);
    return _parent ? _parent->LocalToWorldMatrix() * local : local;
}

glm::vec3 Transform::TransformPoint(glm::vec3 local) const {
    glm::vec3 p = _localPosition + _localRotation * (_localScale * local);
    return _parent ? _parent->TransformPoint(p) : p;
}

// Undoes the outermost parent first, then each level down to this one. With position 10, no
// rotation and scale 2, world 14 gives local 2. Scale is a divisor here, so no component along the
// chain may be zero.
glm::vec3 Transform::InverseTransformPoint(glm::vec3 world) const {
    glm::vec3 p = _parent ? _parent->InverseTransformPoint(world) : world;
    p = glm::inverse(_localRotation) * (p - _localPosition);
    return p / _localScale;
}

glm::vec3 Transform::Position() const { return _parent ? _parent->TransformPoint(_localPosition) : _localPosition; }

void Transform::SetPosition(glm::vec3 position) {
    _localPosition = _parent ? _parent->InverseTransformPoint(position) : position;
}

glm::quat Transform::Rotation() const { return _parent ? _parent->Rotation() * _localRotation : _localRotation; }

void Transform::SetRotation(glm::quat rotation) {
    _localRotation = _parent ? glm::inverse(_parent->Rotation()) * rotation : rotation;
}

// Multiplies scales per axis and ignores rotation, so it is only approximate below a rotated child
// of an unevenly scaled parent.
glm::vec3 Transform::LossyScale() const { return _parent ? _parent->LossyScale() * _localScale : _localScale; }

float Transform::EulerZ() const { return ZDegrees(Rotation()); }
void Transform::SetEulerZ(float degrees) { SetRotation(RotationZ(degrees)); }
float Transform::LocalEulerZ() const { return ZDegrees(_localRotation); }
void Transform::SetLocalEulerZ(float degrees) { _localRotation = RotationZ(degrees); }

void Transform::DetachFromParent() {
    if (!_parent) return;
    Transform& parent = *_parent;
    auto& siblings = parent._children;
    // The slot is emptied rather than erased, so the siblings' stored slots stay right.
    siblings[_siblingSlot] = nullptr;
    ++parent._childHoles;
    // Holes at the end cost nothing to drop (the last child leaves first in a pool).
    while (!siblings.empty() && !siblings.back()) {
        siblings.pop_back();
        --parent._childHoles;
    }
    // Closing when holes outnumber children keeps the list at most twice its size
    // and the closing cost amortised O(1) per removal.
    if (parent._childHoles * 2 > siblings.size()) parent.CloseChildHoles();
    _parent = nullptr;
}

// Moves the children forward in order and renumbers them: in A, null, B the slot of B goes from 2
// to 1.
void Transform::CloseChildHoles() const {
    std::size_t write = 0;
    for (Transform* child : _children) {
        if (!child) continue;
        child->_siblingSlot = write;
        _children[write++] = child;
    }
    _children.resize(write);
    _childHoles = 0;
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
    if (parent == _parent || parent == this) return;
    if (parent && parent->IsChildOf(*this)) return;  // would make a cycle
    // Read before the links change, because all three values depend on the old parent chain.
    const glm::vec3 position = Position();
    const glm::quat rotation = Rotation();
    const glm::vec3 scale = LossyScale();
    const bool wasActive = _gameObject->ActiveInHierarchy();
    DetachFromParent();
    _parent = parent;
    if (parent) {
        _siblingSlot = parent->_children.size();
        parent->_children.push_back(this);
    }
    if (worldPositionStays) {
        // The setters convert through _parent, so the new parent must already be in place.
        SetPosition(position);
        SetRotation(rotation);
        const glm::vec3 parentScale = parent ? parent->LossyScale() : glm::vec3(1.0f);
        _localScale = scale / parentScale;
    }
    _gameObject->OnParentChanged(wasActive);
}

size_t Transform::SiblingIndex() const {
    // Without holes the slot equals the child's rank among its siblings.
    if (!_parent) return 0;
    if (_parent->_childHoles > 0) _parent->CloseChildHoles();
    return _siblingSlot;
}

// The walk begins at this transform, so it counts as a child of itself.
bool Transform::IsChildOf(const Transform& ancestor) const {
    for (const Transform* t = this; t; t = t->_parent)
        if (t == &ancestor) return true;
    return false;
}

Transform& Transform::Root() {
    Transform* t = this;
    while (t->_parent) t = t->_parent;
    return *t;
}

// Takes one name per round, and the first match in attach order wins. There is no going back: with
// two children named a, "a/b" looks for b only under the first. An empty path gives null.
Transform* Transform::Find(std::string_view path) const {
    const Transform* current = this;
    while (!path.empty()) {
        const size_t slash = path.find('/');
        const std::string_view name = path.substr(0, slash);
        const Transform* next = nullptr;
        for (const Transform* child : current->_children) {
            if (child && child->_gameObject->Name() == name) {
                next = child;
                break;
            }
        }
        if (!next) return nullptr;
        current = next;
        if (slash == std::string_view::npos) break;
        path.remove_prefix(slash + 1);
    }
    return current == this ? nullptr : const_cast<Transform*>(current);
}

}  // namespace Platform

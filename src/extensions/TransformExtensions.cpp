/*
 * Finds a named descendant by recursion and destroys the direct children of a transform through
 * the engine.
 */
#include "extensions/TransformExtensions.h"

#include <vector>

#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Transform.h"

namespace Tessel::Extensions {

Platform::Transform* TransformExtensions::FindDeepChild(const Platform::Transform& parent, std::string_view name) {
    if (Platform::Transform* found = parent.Find(name)) return found;
    // Each child's whole subtree is searched before the next child's, so a match deep under the
    // first child wins over a shallower one under the second.
    for (const Platform::Transform* child : parent.Children())
        if (Platform::Transform* found = FindDeepChild(*child, name)) return found;
    return nullptr;
}

void TransformExtensions::DestroyAllChildren(Platform::Transform& transform) {
    Platform::Engine& engine = transform.GetGameObject().GetEngine();
    if (!engine.IsPlaying()) return;
    // A copy: destruction is deferred, but be safe against handlers that reparent.
    const std::vector<Platform::Transform*> children = transform.Children();
    for (Platform::Transform* child : children) engine.Destroy(child->GetGameObject());
}

}  // namespace Tessel::Extensions

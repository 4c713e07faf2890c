#pragma once
// Searches and clean-ups over the scene tree.
#include <string_view>

namespace Platform {
class Transform;
}

namespace Tessel::Extensions {

class TransformExtensions {
public:
    TransformExtensions() = delete;

    // The first descendant with this name (or slash-separated path), looking at the
    // direct children before going deeper into each child in order; null if none.
    static Platform::Transform* FindDeepChild(const Platform::Transform& parent, std::string_view name);

    // Destroys the objects of all direct children at the end of the frame (they are
    // still there during the call). Does nothing while the engine shuts down.
    static void DestroyAllChildren(Platform::Transform& transform);
};

}  // namespace Tessel::Extensions

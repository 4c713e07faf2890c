#pragma once
// Builds one store tile (UIStoreElement) under a parent: the store's pages, the
// reward box and the reward-extraction screen make their tiles with it.
namespace Platform {
class GameObject;
}
class UIStoreElement;

struct UIStoreElementLayout {
    static constexpr float SIZE = 118.0f;

    // The reward screens show it bigger by scaling the parent.
    static UIStoreElement& Build(Platform::GameObject& parent);
};

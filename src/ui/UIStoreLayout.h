#pragma once
// Lays out the skin store under a view named "StoreView": the close button and
// title at the top, the animated preview, the tabs of the colour, building and
// fighter pages, the grid of tiles, the action of the selected tile, and the
// wallet with the earn-for-an-advert button at the bottom. The services the store
// uses must be bound in the engine's container before Build is called.
#include <array>

#include <glm/vec2.hpp>

namespace Platform {
class GameObject;
}
class UIButton;
class UIPageButton;
class UIPreviewer;
class UIStore;
class UIView;

struct UIStoreLayout {
    static constexpr const char* VIEW_NAME = "StoreView";

    UIView* view = nullptr;
    UIStore* store = nullptr;
    UIPreviewer* previewer = nullptr;
    std::array<UIPageButton*, 3> tabs{};
    UIButton* buyButton = nullptr;
    UIButton* adsBuyButton = nullptr;
    UIButton* addSoftButton = nullptr;
    UIButton* closeButton = nullptr;

    // `center` is the screen's centre relative to `parent`.
    static UIStoreLayout Build(Platform::GameObject& parent, glm::vec2 center);
};

#pragma once
// One tab of the store: bright while its page is shown, an alert dot while a skin
// of its page waits for an advert, and a click opens its page.
#include <glm/vec4.hpp>

#include "platform/Component.h"
#include "platform/Event.h"

class UIButton;
class UIImage;
class UIStore;

namespace Platform {
class GameObject;
}

class UIPageButton : public Platform::Component {
public:
    explicit UIPageButton(int pageIndex = 1, Platform::GameObject* alert = nullptr,
                          glm::vec4 selectedColor = glm::vec4(1.0f),
                          glm::vec4 notSelectedColor = glm::vec4(0.5f, 0.5f, 0.5f, 1.0f))
        : _selectedColor(selectedColor),
          _notSelectedColor(notSelectedColor),
          _alert(alert),
          _pageIndex(pageIndex) {
        SetTicks(false, false);
    }

    void Select(bool isSelect);
    void UpdateAlert(bool isEnabled);
    void OnButtonClick();

    int PageIndex() const { return _pageIndex; }
    bool IsAlertShown() const;

protected:
    void Awake() override;
    void OnDestroy() override { _click.Release(); }

private:
    glm::vec4 _selectedColor;
    glm::vec4 _notSelectedColor;
    Platform::GameObject* _alert;
    int _pageIndex;
    UIImage* _image = nullptr;
    UIStore* _store = nullptr;
    Platform::Subscription _click;
};

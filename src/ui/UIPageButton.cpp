/*
 * Looks up its image, button and owning store in Awake, then tints the image or toggles the alert
 * on request and passes a click to the store as its page index; whatever was not found is skipped.
 */
#include "ui/UIPageButton.h"

#include "platform/GameObject.h"
#include "ui/UIStore.h"
#include "ui/toolkit/UIButton.h"
#include "ui/toolkit/UIImage.h"

void UIPageButton::Awake() {
    _image = GetComponent<UIImage>();
    _store = GetComponentInParent<UIStore>();
    if (auto* button = GetComponent<UIButton>()) _click.Reset(button->Clicked(), [this] { OnButtonClick(); });
}

void UIPageButton::Select(bool isSelect) {
    if (_image) _image->SetColor(isSelect ? _selectedColor : _notSelectedColor);
}

void UIPageButton::UpdateAlert(bool isEnabled) {
    if (_alert) _alert->SetActive(isEnabled);
}

bool UIPageButton::IsAlertShown() const { return _alert && _alert->ActiveSelf(); }

void UIPageButton::OnButtonClick() {
    if (_store) _store->OpenPage(_pageIndex, false);
}

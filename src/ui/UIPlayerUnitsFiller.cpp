/*
 * Setup and UpdateCount only set a target; Update moves the layout element's flexible width
 * towards it each frame.
 */
#include "ui/UIPlayerUnitsFiller.h"

#include <algorithm>

#include <glm/common.hpp>

#include "platform/Engine.h"
#include "platform/Time.h"
#include "ui/toolkit/UIHorizontalLayout.h"
#include "ui/toolkit/UIImage.h"

void UIPlayerUnitsFiller::Awake() {
    _image = GetComponent<UIImage>();
    _layoutElement = GetComponent<UILayoutElement>();
}

void UIPlayerUnitsFiller::Setup(::PlayerType playerType, glm::vec4 color, float count) {
    // Setup may come before Awake has run, so the components are looked up here.
    if (!_image) Awake();
    _playerType = playerType;
    if (_image) _image->SetColor(color);
    _targetAmount = count;
}

void UIPlayerUnitsFiller::Destroy() { GetEngine().Destroy(GetGameObject()); }

float UIPlayerUnitsFiller::Width() const { return _layoutElement ? _layoutElement->FlexibleWidth() : 0.0f; }

void UIPlayerUnitsFiller::Update() {
    if (!_layoutElement) return;
    // At speed 10 a frame of 0.02 seconds covers 0.2 of the remaining distance; the cap at 1 stops
    // a long frame from overshooting.
    const float t = std::min(1.0f, _fillSpeed * GetTime().DeltaTime());
    _layoutElement->SetFlexibleWidth(glm::mix(_layoutElement->FlexibleWidth(), _targetAmount, t));
}

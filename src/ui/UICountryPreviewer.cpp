/*
 * Mixes a tint from the palette and eases the component's image to it; a new palette reapplies the
 * last intensity, and a request made before Awake has found the image only updates the stored
 * colour.
 */
#include "ui/UICountryPreviewer.h"

#include <algorithm>

#include <glm/common.hpp>

#include "platform/Engine.h"
#include "platform/Tween.h"
#include "skins/ColorPalette.h"
#include "ui/toolkit/UIImage.h"

void UICountryPreviewer::Awake() { _image = GetComponent<UIImage>(); }

void UICountryPreviewer::SetPalette(const ColorPalette& palette) {
    _baseColorMax = palette.SpawnerLevel0.Color;
    // Two fifths of the way from white to the full colour: a channel of 0.5 becomes 0.8.
    _baseColorMin = glm::mix(glm::vec4(1.0f), _baseColorMax, 0.4f);
    _currentColor = _baseColorMin;
    SetIntensity(_currentIntense);
}

void UICountryPreviewer::SetIntensity(float percent) {
    _currentIntense = percent;
    const glm::vec4 target = glm::mix(_baseColorMin, _baseColorMax, std::clamp(percent, 0.0f, 1.0f));
    _currentColor = target;
    if (!_image) return;
    auto& tweens = GetEngine().Service<Platform::TweenManager>();
    // The old easing goes first, or two tweens would set the colour at once.
    tweens.Kill(this);
    UIImage* image = _image;
    tweens.Color([image] { return image->Color(); }, [image](glm::vec4 c) { image->SetColor(c); }, target, 0.2f)
        .SetTag(this)
        .SetLink(*this);
}

void UICountryPreviewer::OnDestroy() {
    if (auto* tweens = GetEngine().FindService<Platform::TweenManager>()) tweens->Kill(this);
}

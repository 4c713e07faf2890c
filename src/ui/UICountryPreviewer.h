#pragma once
// The tinted territory picture of the store's skin preview: a colour between a
// pale and a full version of the palette's main colour.
#include <glm/vec4.hpp>

#include "platform/Component.h"

struct ColorPalette;
class UIImage;

class UICountryPreviewer : public Platform::Component {
public:
    UICountryPreviewer() { SetTicks(false, false); }

    void SetPalette(const ColorPalette& palette);
    // 0 to 1 (clamped); the image eases to the colour over 0.2 s.
    void SetIntensity(float percent);
    glm::vec4 CurrentColor() const { return _currentColor; }

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    UIImage* _image = nullptr;
    glm::vec4 _currentColor{1.0f};
    glm::vec4 _baseColorMin{1.0f};
    glm::vec4 _baseColorMax{1.0f};
    float _currentIntense = 0.0f;
};

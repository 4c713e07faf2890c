#pragma once
// Converts an orthographic size designed for a reference screen shape into the
// size that shows the same width on this screen: a narrower (taller) window gets
// a larger size, a wider one a smaller size.
#include <glm/glm.hpp>

#include "platform/Component.h"

namespace Platform {
class Camera;
}

class Camera2DScaler : public Platform::Component {
public:
    struct Settings {
        glm::ivec2 targetResolution{540, 960};
        bool setOnStart = false;
        float targetSize = 5.0f;
        float minSize = 5.0f;
        float maxSize = 5.0f;
    };

    Camera2DScaler() : Camera2DScaler(Settings{}) {}
    explicit Camera2DScaler(const Settings& settings, Platform::Camera* camera = nullptr);

    // The size that shows on this screen the width `size` shows on the reference one.
    float GetRelativeScale(float size);
    float TargetAspect() const { return _targetAspect; }
    float DefaultWidth() const { return _defaultWidth; }
    Platform::Camera* GetCamera() const { return _camera; }

protected:
    void Awake() override;

private:
    Settings _settings;
    Platform::Camera* _camera = nullptr;
    float _targetAspect;
    float _defaultWidth = 0.0f;
};

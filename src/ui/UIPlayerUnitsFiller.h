#pragma once
// One side's segment of the battle's balance bar: an image whose flexible width
// eases toward the side's total units, so the bar's layout gives each side its
// share of all units.
#include <glm/vec4.hpp>

#include "battlefield/PlayerType.h"
#include "platform/Component.h"

class UIImage;
class UILayoutElement;

class UIPlayerUnitsFiller : public Platform::Component {
public:
    explicit UIPlayerUnitsFiller(float fillSpeed = 10.0f) : _fillSpeed(fillSpeed) {}

    void Setup(PlayerType playerType, glm::vec4 color, float count);
    void UpdateCount(float count) { _targetAmount = count; }
    // Destroys its object.
    void Destroy();

    ::PlayerType PlayerType() const { return _playerType; }
    float TargetAmount() const { return _targetAmount; }
    float Width() const;

protected:
    void Awake() override;
    void Update() override;

private:
    float _fillSpeed;
    float _targetAmount = 0.0f;
    ::PlayerType _playerType = ::PlayerType::Neutral;
    UIImage* _image = nullptr;
    UILayoutElement* _layoutElement = nullptr;
};

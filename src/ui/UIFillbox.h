#pragma once
// The reward box's progress widget: a row of segments lit one per win (the row
// with as many segments as the box needs wins, else the longest), a percentage
// caption and, when the box is full, its open button.
#include <vector>

#include "platform/Component.h"
#include "platform/Event.h"

class DividerHolderFiller;
class Fillbox;
class UIElementAnimation;
class UIText;

namespace Platform {
class GameObject;
}

class UIFillbox : public Platform::Component {
public:
    struct Row {
        Platform::GameObject* divider = nullptr;
        DividerHolderFiller* filler = nullptr;
    };
    struct Parts {
        UIText* text = nullptr;
        Platform::GameObject* openRewardButton = nullptr;
        UIElementAnimation* noThanksButton = nullptr;
        std::vector<Row> rows;  // by segment count, shortest first
    };

    UIFillbox() { SetTicks(false, false); }
    explicit UIFillbox(Parts parts, bool updateManually = false)
        : _parts(std::move(parts)), _updateManually(updateManually) {
        SetTicks(false, false);
    }

    void Initialize();
    void UpdateProgress();
    void Setup();
    void SetRawProgress(float progress);
    void ShowOpenButton();
    void OnUseClick();
    void ShowReward();
    void OnTargetProgressChanged() { UpdateProgress(); }

    DividerHolderFiller* ActiveFiller() const { return _activeFiller; }
    float ShownProgress() const { return _progress; }

    void Inject(Platform::Container& container) override;

protected:
    void OnEnable() override;
    void OnDestroy() override;

private:
    Parts _parts;
    bool _updateManually;
    Fillbox* _fillbox = nullptr;
    DividerHolderFiller* _activeFiller = nullptr;
    float _progress = 0.0f;
    bool _subscribed = false;
    Platform::Subscription _progressUpdated;
    Platform::Subscription _targetChanged;
};

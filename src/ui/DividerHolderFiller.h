#pragma once
// One row of reward-box segments: the first `progress` segments are lit.
#include <vector>

#include "platform/Component.h"

class UIImage;

class DividerHolderFiller : public Platform::Component {
public:
    explicit DividerHolderFiller(std::vector<UIImage*> fillers = {}, float fillDuration = 0.25f)
        : _fillers(std::move(fillers)), _fillDuration(fillDuration) {
        SetTicks(false, false);
    }

    void SetProgress(int progress, bool isFast);
    int SegmentCount() const { return static_cast<int>(_fillers.size()); }
    // Segments lit or lighting up.
    int LitCount() const { return _lit; }

protected:
    void OnDestroy() override;

private:
    std::vector<UIImage*> _fillers;
    float _fillDuration;
    int _lit = 0;
};

/*
 * Draws the box's progress as lit segments. Setup picks the row to show and SetRawProgress turns a
 * progress of 0 to 1 into a segment count for that row, so UpdateProgress calls them in this
 * order. Enabling redraws the widget; in between, the box's events do, except that a manually
 * updated widget does not listen for progress.
 */
#include "ui/UIFillbox.h"

#include <fmt/format.h>

#include <cmath>

#include "platform/Container.h"
#include "platform/GameObject.h"
#include "progression/Fillbox.h"
#include "ui/DividerHolderFiller.h"
#include "ui/UIElementAnimation.h"
#include "ui/toolkit/UIText.h"

void UIFillbox::Inject(Platform::Container& container) { _fillbox = container.Resolve<Fillbox>(); }

void UIFillbox::OnEnable() {
    // Enabling can happen many times, but the events are subscribed once.
    if (!_subscribed && _fillbox) {
        _subscribed = true;
        if (!_updateManually)
            _progressUpdated.Reset(_fillbox->ProgressUpdated(), [this] { UpdateProgress(); });
        _targetChanged.Reset(_fillbox->TargetProgressChanged(), [this] { OnTargetProgressChanged(); });
    }
    // The menu's widget shows the box as it is whenever it comes back.
    Initialize();
}

void UIFillbox::OnDestroy() {
    _progressUpdated.Release();
    _targetChanged.Release();
}

void UIFillbox::Initialize() {
    UpdateProgress();
    if (_parts.text && _fillbox)
        _parts.text->SetText(
            fmt::format("{}%", static_cast<int>(std::nearbyint(_fillbox->Progress() * 100.0f))));
}

void UIFillbox::UpdateProgress() {
    Setup();
    if (_fillbox) SetRawProgress(_fillbox->Progress());
}

void UIFillbox::Setup() {
    const int wins = _fillbox ? _fillbox->FillTimesToComplete() : Fillbox::DEFAULT_FILL_TIMES;
    const Row* chosen = nullptr;
    for (const Row& row : _parts.rows)
        if (row.filler && row.filler->SegmentCount() == wins) chosen = &row;
    // No row has that many segments, so the last and longest stands in: with rows of 1 to 4, a box
    // of 6 wins gets the row of 4.
    if (!chosen && !_parts.rows.empty()) chosen = &_parts.rows.back();
    for (const Row& row : _parts.rows)
        if (row.divider) row.divider->SetActive(&row == chosen);
    _activeFiller = chosen ? chosen->filler : nullptr;
    if (_parts.openRewardButton) _parts.openRewardButton->SetActive(_fillbox && _fillbox->IsFull());
}

void UIFillbox::SetRawProgress(float progress) {
    _progress = progress;
    if (!_activeFiller) return;
    const int wins = _fillbox ? _fillbox->FillTimesToComplete() : Fillbox::DEFAULT_FILL_TIMES;
    // Rounded, not truncated: 3 wins at 0.66 make 1.98, which lights 2 segments.
    _activeFiller->SetProgress(static_cast<int>(std::nearbyint(static_cast<float>(wins) * progress)), true);
}

void UIFillbox::ShowOpenButton() {
    if (!_parts.openRewardButton || !_parts.noThanksButton) return;
    _parts.noThanksButton->GetGameObject().SetActive(true);
    _parts.noThanksButton->Run();
}

void UIFillbox::OnUseClick() { ShowReward(); }

void UIFillbox::ShowReward() {
    if (_parts.openRewardButton) _parts.openRewardButton->SetActive(false);
    if (_fillbox) _fillbox->Reset();
}

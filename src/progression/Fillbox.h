#pragma once
// The reward box: it fills by one step with every won battle, one step per stage
// of the level being played, so it is full when a level's last stage is won. Its
// progress (0 to 1) lives only in the preferences store, under "fillbox_prefs".
// The rule of what it gives is read from content/rewards/fillbox.json.
#include "platform/Component.h"
#include "platform/Event.h"
#include "progression/IFillboxState.h"
#include "progression/IFillboxTarget.h"
#include "progression/RewardRule.h"

class IRewardBoxFlow;

namespace Platform {
class Preferences;
}

class Fillbox : public Platform::Component, public IFillboxState, public IFillboxTarget {
public:
    static constexpr const char* FILLBOX_PREFS = "fillbox_prefs";
    static constexpr int DEFAULT_FILL_TIMES = 5;
    static constexpr const char* OPEN_EVENT = "OpenFillbox";

    Fillbox() { SetTicks(false, false); }
    // A rule given here replaces the authored one (tests, tools).
    explicit Fillbox(RewardRule rule);

    Platform::Event<>& ProgressUpdated() { return _progressUpdated; }
    Platform::Event<>& TargetProgressChanged() { return _targetProgressChanged; }

    float Progress() const;
    void SetProgress(float value);
    // Progress in tenths, rounded.
    int ProgressPretty() const;
    bool IsFull() const override { return Progress() == 1.0f; }
    void UpdateProgress();
    void Reset() { SetProgress(0.0f); }

    int FillTimesToComplete() const { return _fillTimesToComplete; }
    void OverrideFillTimesTarget(int times) override;
    // At the start of the game: a full box asks the screens to open it.
    void InitialProgressCheck();

    const RewardRule& Rule() const { return _rewardRule; }
    // Replaces the rule of what the box gives (tests, tools).
    void SetRule(RewardRule rule) {
        _rewardRule = std::move(rule);
        _ruleGiven = true;
    }

    void Inject(Platform::Container& container) override;

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDestroy() override;

private:
    Platform::Preferences& Store() const;
    void LoadRule();
    void CheckStoredProgress();

    RewardRule _rewardRule;
    bool _ruleGiven = false;
    int _fillTimesToComplete = DEFAULT_FILL_TIMES;
    IRewardBoxFlow* _flow = nullptr;
    mutable Platform::Preferences* _preferences = nullptr;
    bool _subscribed = false;

    Platform::Event<> _progressUpdated;
    Platform::Event<> _targetProgressChanged;
    Platform::Subscription _stageWon;
};

/*
 * Moves the reward box on by one step per won battle, with the preferences store as the only copy
 * of its progress. Awake settles the rule and mends the stored value, then OnEnable ties
 * UpdateProgress to the flow's notice of a won stage. Later changes pass through SetProgress,
 * which writes the store before raising the event, so listeners already read the new value.
 */
#include "progression/Fillbox.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/AssetCatalogue.h"
#include "platform/Container.h"
#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/Preferences.h"
#include "progression/Approximately.h"
#include "progression/IRewardBoxFlow.h"

namespace {
// Sums of single-precision steps of 1/n can end just below 1 (12 and 19 steps do);
// a box this close to full after a win is full.
constexpr float FULL_TOLERANCE = 1e-4f;
// The smallest step, 1/1000, stays ten times FULL_TOLERANCE, so a box one win short is not taken
// for full.
constexpr int MAX_FILL_TIMES = 1000;
}  // namespace

// Marking the rule as given keeps Awake from loading the authored one over it.
Fillbox::Fillbox(RewardRule rule) : _rewardRule(std::move(rule)), _ruleGiven(true) { SetTicks(false, false); }

void Fillbox::Inject(Platform::Container& container) {
    _flow = container.Resolve<IRewardBoxFlow>();
    _preferences = container.Resolve<Platform::Preferences>();
}

// Falls back to the engine's service when no store has been injected, and keeps the pointer for
// later calls.
Platform::Preferences& Fillbox::Store() const {
    if (!_preferences) _preferences = &GetEngine().Service<Platform::Preferences>();
    return *_preferences;
}

void Fillbox::Awake() {
    if (!_ruleGiven) LoadRule();
    CheckStoredProgress();
}

// When the asset fails to load, the rule stays as it was constructed. Problems found while parsing
// are only logged, and the rule that FromJson returns is used.
void Fillbox::LoadRule() {
    std::string error;
    auto object = GetEngine().Service<Platform::AssetCatalogue>().Load(RewardRule::REFERENCE, error);
    if (!object) {
        Platform::Log::Error(ClassName(), error + "; the reward box gives nothing");
        return;
    }
    std::vector<std::string> problems;
    _rewardRule = RewardRule::FromJson(*object, RewardRule::REFERENCE, problems);
    for (const std::string& problem : problems) Platform::Log::Warning(ClassName(), problem);
}

// A stored progress of the wrong kind or outside 0..1 is mended once, here, with a warning.
void Fillbox::CheckStoredProgress() {
    Platform::Preferences& store = Store();
    // An absent key needs no mending, as Progress reads it as 0.
    if (!store.HasKey(FILLBOX_PREFS)) return;
    // The store never holds a non-finite float, so NaN says "not a float".
    const float stored = store.GetFloat(FILLBOX_PREFS, std::numeric_limits<float>::quiet_NaN());
    if (std::isnan(stored)) {
        Platform::Log::Warning(ClassName(),
                               fmt::format("Stored {} is not a number; the box starts empty", FILLBOX_PREFS));
        store.SetFloat(FILLBOX_PREFS, 0.0f);
    } else if (stored < 0.0f || stored > 1.0f) {
        const float mended = std::clamp(stored, 0.0f, 1.0f);
        Platform::Log::Warning(ClassName(), fmt::format("Stored {} of {} is outside 0..1; using {}",
                                                        FILLBOX_PREFS, stored, mended));
        store.SetFloat(FILLBOX_PREFS, mended);
    }
}

void Fillbox::OnEnable() {
    // Guards against a second subscription when the component is enabled again; the first lasts
    // until OnDestroy.
    if (_subscribed) return;
    _subscribed = true;
    if (_flow) _stageWon.Reset(_flow->StageWon(), [this] { UpdateProgress(); });
}

void Fillbox::OnDestroy() { _stageWon.Release(); }

float Fillbox::Progress() const { return std::clamp(Store().GetFloat(FILLBOX_PREFS, 0.0f), 0.0f, 1.0f); }

void Fillbox::SetProgress(float value) {
    if (!std::isfinite(value)) return;
    // A change within the tolerance neither writes nor raises, so a win on an already full box
    // passes silently.
    if (Approximately(value, Progress())) return;
    Store().SetFloat(FILLBOX_PREFS, std::clamp(value, 0.0f, 1.0f));
    _progressUpdated.Raise();
}

// In the default rounding mode halves go to the even number: 0.25 gives 2 and 0.75 gives 8.
int Fillbox::ProgressPretty() const { return static_cast<int>(std::nearbyint(Progress() * 10.0f)); }

void Fillbox::UpdateProgress() {
    float next = Progress() + 1.0f / static_cast<float>(_fillTimesToComplete);
    // Also catches sums above 1. The exact 1 matters because IsFull compares with ==.
    if (1.0f - next < FULL_TOLERANCE) next = 1.0f;
    SetProgress(next);
}

// Changes only the size of later steps; the progress already made stays. A count of zero would
// make the step infinite and a negative one would run the box backwards, hence the clamp.
void Fillbox::OverrideFillTimesTarget(int times) {
    if (times < 1 || times > MAX_FILL_TIMES) {
        const int mended = std::clamp(times, 1, MAX_FILL_TIMES);
        Platform::Log::Warning(ClassName(),
                               fmt::format("{} wins per box cannot be; using {}", times, mended));
        times = mended;
    }
    _fillTimesToComplete = times;
    _targetProgressChanged.Raise();
}

void Fillbox::InitialProgressCheck() {
    if (!IsFull()) return;
    Platform::Log::Info(ClassName(), "GO TO FILLBOX");
    if (_flow)
        _flow->RaiseUIEvent(OPEN_EVENT);
    else
        Platform::Log::Warning(ClassName(), "No screen flow to open the full box with");
}

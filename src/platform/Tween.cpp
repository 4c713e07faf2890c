/*
 * Animates transforms and getter/setter values over time, alone or arranged in sequences. Records
 * sit in a reused pool and are reached through handles holding an index and a generation, so a
 * handle to a freed tween resolves to null. Each frame Update moves the running top-level records
 * with Goto, which works out start, loops and completion and has Render write the value. A
 * sequence renders by sending its children to their own times, again through Goto. Callbacks can
 * kill tweens in the middle of this, so a kill only marks the record and Flush frees it later.
 */
#include "platform/Tween.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/Component.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/Random.h"
#include "platform/Transform.h"

namespace Platform {

namespace {

constexpr char COMPONENT[] = "TweenManager";
// Positions within this much of the end count as the end, so a tween of 0.5 s run
// with 30 float steps of 1/60 s ends on its 30th frame despite rounding.
constexpr double END_TOLERANCE = 1e-5;
constexpr double FOREVER = std::numeric_limits<double>::infinity();

// fmod keeps the sign and leaves less than a full turn, so one correction is enough. 350 becomes
// -10 and -270 becomes 90, while 180 and -180 stay as they are.
float Wrap180(float degrees) {
    degrees = std::fmod(degrees, 360.0f);
    if (degrees > 180) degrees -= 360;
    if (degrees < -180) degrees += 360;
    return degrees;
}

bool IsRotation(TweenProperty property) {
    return property == TweenProperty::EulerZ || property == TweenProperty::LocalEulerZ;
}

// Runs a callback held in a record; the callback may replace itself meanwhile.
void Invoke(std::function<void()>& slot) {
    // Moving the function out keeps it alive while it runs, even if it installs a successor in the
    // same slot. Meanwhile the slot is empty, so a nested firing of the same event does nothing.
    // Clearing the slot from inside has no lasting effect, because an empty slot gets the old
    // function back.
    std::function<void()> running = std::move(slot);
    slot = nullptr;
    running();
    if (!slot) slot = std::move(running);
}

// The delay counts once, before the first loop: delay 1, duration 0.5 and 4 loops give 3 seconds.
double FullLength(const TweenRecord& record) {
    if (record.loops < 0) return FOREVER;
    return record.delay + static_cast<double>(record.duration) * record.loops;
}

// Takes the time since the delay ended. The exact end belongs to the last loop, not to one past
// it: with duration 0.5 and 4 loops, both 1.9 and 2.0 give loop 3. A zero duration cannot be
// divided by and counts as loop 0.
long long LoopOf(const TweenRecord& record, double local) {
    if (record.duration <= 0) return 0;
    auto loop = static_cast<long long>(std::floor(local / record.duration));
    if (record.loops >= 0 && loop >= record.loops) loop = record.loops - 1;
    return std::max(loop, 0LL);
}

// The waypoints are offsets reached at equal intervals, starting from zero. With 4 points,
// progress 0.375 gives segment 1.5, halfway between points 0 and 1. Progress 1 gives index 4, past
// the list, and returns the last point.
glm::vec3 ShakeOffset(const TweenRecord& record, float progress) {
    const auto& points = record.waypoints;
    if (points.empty()) return glm::vec3(0);
    const float segment = std::clamp(progress, 0.0f, 1.0f) * static_cast<float>(points.size());
    const auto index = static_cast<size_t>(segment);
    if (index >= points.size()) return points.back();
    const glm::vec3 previous = index == 0 ? glm::vec3(0) : points[index - 1];
    return glm::mix(previous, points[index], segment - static_cast<float>(index));
}

// A sine of `vibrato` full waves that fades linearly to zero. With vibrato 1, progress 0.25 gives
// 0.75 of the punch. At progress 0.75 the wave is -1, and an elasticity of 0.5 makes the offset
// -0.5 * 0.25 = -0.125 of it. Elasticity 0 removes the swing to the other side.
glm::vec3 PunchOffset(const TweenRecord& record, float progress) {
    progress = std::clamp(progress, 0.0f, 1.0f);
    const float swings = static_cast<float>(std::max(record.vibrato, 1));
    float wave = std::sin(2 * std::numbers::pi_v<float> * swings * progress);
    if (wave < 0) wave *= record.elasticity;
    return record.punch * wave * (1 - progress);
}

}  // namespace

// ---------------------------------------------------------------- handle

TweenRecord* TweenHandle::Record() const { return _manager ? _manager->Resolve(_index, _generation) : nullptr; }

// A completed tween that is not killed automatically still counts as active; IsPlaying excludes
// it.
bool TweenHandle::IsActive() const {
    const TweenRecord* r = Record();
    return r && !r->killed;
}
bool TweenHandle::IsPlaying() const {
    const TweenRecord* r = Record();
    return r && !r->killed && !r->paused && !r->completed;
}
bool TweenHandle::IsSequence() const {
    const TweenRecord* r = Record();
    return r && r->kind == TweenKind::Sequence;
}
// The position includes the delay and all loops played, so it can exceed Duration(), which is the
// length of one loop.
float TweenHandle::Elapsed() const {
    const TweenRecord* r = Record();
    return r ? static_cast<float>(r->position) : 0.0f;
}
float TweenHandle::Duration() const {
    const TweenRecord* r = Record();
    return r ? r->duration : 0.0f;
}
int TweenHandle::CompletedLoops() const {
    const TweenRecord* r = Record();
    if (!r || r->position < r->delay) return 0;
    if (r->duration <= 0) return r->completed ? 1 : 0;
    // With delay 1 and duration 0.5, position 2.25 gives 1.25 / 0.5, so 2 loops. The tolerance
    // lets a position that rounding left just short of a loop's end count that loop.
    const double loops = std::floor((r->position - r->delay + END_TOLERANCE) / r->duration);
    return static_cast<int>(r->loops >= 0 ? std::min<double>(loops, r->loops) : loops);
}

namespace {
// Controls act on free-standing tweens only; inside a sequence the sequence rules.
bool Controllable(const TweenRecord* r) {
    if (!r || r->killed) return false;
    if (r->parent != UINT32_MAX) {
        Log::Warning(COMPONENT, "A tween inside a sequence is controlled through its sequence");
        return false;
    }
    return true;
}
}  // namespace

void TweenHandle::Kill(bool complete) const {
    if (!Controllable(Record())) return;
    TweenManager::Busy busy(*_manager);
    _manager->KillRecord(_index, complete);
}
void TweenHandle::Complete() const {
    TweenRecord* r = Record();
    if (!Controllable(r)) return;
    TweenManager::Busy busy(*_manager);
    _manager->CompleteRecord(_index);
    // A completion callback may already have killed the tween, hence the check before the
    // automatic kill.
    if (!r->killed && r->autoKill) _manager->KillRecord(_index, false);
}
void TweenHandle::Pause() const {
    if (TweenRecord* r = Record(); Controllable(r)) r->paused = true;
}
void TweenHandle::Play() const {
    if (TweenRecord* r = Record(); Controllable(r)) r->paused = false;
}
void TweenHandle::Restart() const {
    TweenRecord* r = Record();
    if (!Controllable(r)) return;
    TweenManager::Busy busy(*_manager);
    // Puts the start values back without firing callbacks. The delay then plays again, but OnStart
    // does not run a second time, because startFired is left set.
    _manager->Rewind(_index);
    if (r->killed) return;
    r->position = 0;
    r->completed = false;
    r->paused = false;
    r->started = false;  // the next frame enters it again (its start values stay)
}

TweenHandle TweenHandle::SetEase(Ease ease) const {
    if (TweenRecord* r = Record()) {
        r->ease = ease;
        r->customEase = false;
        r->curve = nullptr;
    }
    return *this;
}
TweenHandle TweenHandle::SetEase(EaseCurve curve) const {
    if (TweenRecord* r = Record()) {
        // An empty curve still counts as custom; Render then uses the progress as it is, which is
        // linear.
        r->curve = std::move(curve);
        r->customEase = true;
    }
    return *this;
}
TweenHandle TweenHandle::SetDelay(float seconds) const {
    // Positions are measured with the delay included, so it is fixed once the tween has started.
    if (TweenRecord* r = Record(); r && !r->started) r->delay = std::max(seconds, 0.0f);
    return *this;
}
TweenHandle TweenHandle::SetLoops(int count, LoopType type) const {
    if (TweenRecord* r = Record()) {
        // Zero becomes 1, and a negative count becomes -1; other code tests only for a count below
        // 0 to recognise an endless tween.
        if (count == 0) count = 1;
        if (count < 0) count = -1;
        if (count < 0 && r->parent != UINT32_MAX) {
            Log::Warning(COMPONENT, "A tween inside a sequence cannot loop for ever; it plays once");
            count = 1;
        }
        r->loops = count;
        r->loopType = type;
    }
    return *this;
}
TweenHandle TweenHandle::SetRelative(bool relative) const {
    // Capture works the end value into a start and a change just once, so a later switch would
    // have no effect.
    if (TweenRecord* r = Record(); r && !r->captured) r->relative = relative;
    return *this;
}
// Swaps the two ends right away instead of at the start. An object at x = 2 with an end value of
// 10 jumps to 10 now, stays there through a delay, and then moves to 2. Because the values are
// captured here, SetRelative has to be called first. Sequences, shakes and punches have no end
// value to swap and are left alone.
TweenHandle TweenHandle::From() const {
    TweenRecord* r = Record();
    if (!r || r->captured || r->killed || r->kind == TweenKind::Sequence || r->kind == TweenKind::Shake ||
        r->kind == TweenKind::Punch)
        return *this;
    if (_manager->LinkDead(*r)) return *this;
    r->from = true;
    _manager->Capture(*r);
    _manager->Write(*r, r->start);
    return *this;
}
TweenHandle TweenHandle::SetUnscaled(bool unscaled) const {
    if (TweenRecord* r = Record()) r->unscaled = unscaled;
    return *this;
}
TweenHandle TweenHandle::SetTag(const void* tag) const {
    if (TweenRecord* r = Record()) r->tag = tag;
    return *this;
}
// Replaces the transform that transform tweens get as their target, so a later Kill with that
// transform no longer finds this one unless it is also the tag.
TweenHandle TweenHandle::SetTarget(const void* target) const {
    if (TweenRecord* r = Record()) r->target = target;
    return *this;
}
TweenHandle TweenHandle::SetLink(const Component& owner) const {
    if (TweenRecord* r = Record()) {
        // When the watched owner is gone, the tween is killed without completing. This replaces
        // the link that transform tweens get to their own game object, so the new owner must not
        // outlive the transform.
        r->link = owner.GetLifetime().Watch();
        r->linked = true;
    }
    return *this;
}
TweenHandle TweenHandle::SetLink(const GameObject& owner) const {
    if (TweenRecord* r = Record()) {
        r->link = owner.GetLifetime().Watch();
        r->linked = true;
    }
    return *this;
}
TweenHandle TweenHandle::SetAutoKill(bool autoKill) const {
    if (TweenRecord* r = Record()) r->autoKill = autoKill;
    return *this;
}
TweenHandle TweenHandle::OnStart(std::function<void()> callback) const {
    if (TweenRecord* r = Record()) r->onStart = std::move(callback);
    return *this;
}
TweenHandle TweenHandle::OnUpdate(std::function<void()> callback) const {
    if (TweenRecord* r = Record()) r->onUpdate = std::move(callback);
    return *this;
}
TweenHandle TweenHandle::OnStepComplete(std::function<void()> callback) const {
    if (TweenRecord* r = Record()) r->onStepComplete = std::move(callback);
    return *this;
}
TweenHandle TweenHandle::OnComplete(std::function<void()> callback) const {
    if (TweenRecord* r = Record()) r->onComplete = std::move(callback);
    return *this;
}
TweenHandle TweenHandle::OnKill(std::function<void()> callback) const {
    if (TweenRecord* r = Record()) r->onKill = std::move(callback);
    return *this;
}

TweenHandle TweenHandle::Append(TweenHandle tween) const {
    if (TweenRecord* r = Record(); r && _manager->CanAdopt(_index, tween))
        _manager->AddItem(_index, r->duration, tween._index, nullptr);
    return *this;
}
TweenHandle TweenHandle::Join(TweenHandle tween) const {
    // lastStart is the start of the tween added last. After appending a tween of 1 s and one of 2
    // s it is 1, so a joined tween begins together with the second. Callbacks and appended
    // intervals do not move it.
    if (TweenRecord* r = Record(); r && _manager->CanAdopt(_index, tween))
        _manager->AddItem(_index, r->lastStart, tween._index, nullptr);
    return *this;
}
TweenHandle TweenHandle::Insert(float atTime, TweenHandle tween) const {
    if (Record() && _manager->CanAdopt(_index, tween)) _manager->AddItem(_index, atTime, tween._index, nullptr);
    return *this;
}
TweenHandle TweenHandle::AppendCallback(std::function<void()> callback) const {
    if (TweenRecord* r = Record()) _manager->AddItem(_index, r->duration, UINT32_MAX, std::move(callback));
    return *this;
}
TweenHandle TweenHandle::InsertCallback(float atTime, std::function<void()> callback) const {
    if (Record()) _manager->AddItem(_index, atTime, UINT32_MAX, std::move(callback));
    return *this;
}
TweenHandle TweenHandle::AppendInterval(float seconds) const {
    TweenRecord* r = Record();
    // The gap is not an item, only extra duration; the next Append starts at the new end.
    if (r && r->kind == TweenKind::Sequence && !r->started) r->duration += std::max(seconds, 0.0f);
    return *this;
}
TweenHandle TweenHandle::PrependInterval(float seconds) const {
    TweenRecord* r = Record();
    if (!r || r->kind != TweenKind::Sequence || r->started) return *this;
    seconds = std::max(seconds, 0.0f);
    // Adding the same amount to each start keeps the items sorted, which RenderSequence relies on.
    for (auto& item : r->items) item.start += seconds;
    r->lastStart += seconds;
    r->duration += seconds;
    return *this;
}

// ---------------------------------------------------------------- manager

TweenManager::TweenManager(Engine& engine) : _engine(engine) {
    _frame.Reset(engine.Phase(FramePhase::Tweens), [this] {
        const Time& time = _engine.GetTime();
        Update(time.DeltaTime(), time.UnscaledDeltaTime());
    });
}

// Callbacks are not run when the engine closes: what they would touch is gone.
TweenManager::~TweenManager() = default;

// Takes a freed slot before growing the pool; Free has already reset it, apart from its generation
// and vector storage. Sequences start out linear whatever the default ease is, so that they do not
// bend their children's time.
std::uint32_t TweenManager::Allocate(TweenKind kind, float duration) {
    std::uint32_t index;
    if (!_free.empty()) {
        index = _free.back();
        _free.pop_back();
    } else {
        index = static_cast<std::uint32_t>(_records.size());
        _records.emplace_back();
    }
    TweenRecord& r = _records[index];
    r.inUse = true;
    r.kind = kind;
    r.duration = std::max(duration, 0.0f);
    r.ease = kind == TweenKind::Sequence ? Ease::Linear : _defaultEase;
    _active.push_back(index);
    return index;
}

TweenHandle TweenManager::HandleOf(std::uint32_t index) { return TweenHandle(this, index, _records[index].generation); }

// Free changes the generation, so a handle to the slot's former tween stops matching even after
// the slot is used again.
TweenRecord* TweenManager::Resolve(std::uint32_t index, std::uint32_t generation) {
    if (index >= _records.size()) return nullptr;
    TweenRecord& r = _records[index];
    return r.inUse && r.generation == generation ? &r : nullptr;
}

TweenHandle TweenManager::CreateValue(Getter get, Setter set, glm::vec4 end, int dimensions, float duration) {
    const std::uint32_t index = Allocate(TweenKind::Value, duration);
    TweenRecord& r = _records[index];
    r.getter = std::move(get);
    r.setter = std::move(set);
    r.endValue = end;
    r.dimensions = dimensions;
    return HandleOf(index);
}

// With an axis of 0 to 2 only that component is tweened, and its end value travels in x of `end`.
// An axis of -1 means the whole vector, or the single angle of a rotation.
TweenHandle TweenManager::CreateTransform(Transform& transform, TweenProperty property, int axis, glm::vec4 end,
                                          float duration, RotateMode mode) {
    const std::uint32_t index = Allocate(TweenKind::Transform, duration);
    TweenRecord& r = _records[index];
    r.transform = &transform;
    r.property = property;
    r.axis = axis;
    r.dimensions = axis >= 0 || IsRotation(property) ? 1 : 3;
    r.endValue = end;
    r.rotateMode = mode;
    r.target = &transform;
    // The record holds a bare pointer to the transform. This link is what lets LinkDead stop the
    // tween once the game object is gone, before the pointer is used again.
    r.link = transform.GetGameObject().GetLifetime().Watch();
    r.linked = true;
    return HandleOf(index);
}

TweenHandle TweenManager::Move(Transform& transform, glm::vec3 position, float duration) {
    return CreateTransform(transform, TweenProperty::Position, -1, glm::vec4(position, 0), duration);
}
TweenHandle TweenManager::MoveLocal(Transform& transform, glm::vec3 position, float duration) {
    return CreateTransform(transform, TweenProperty::LocalPosition, -1, glm::vec4(position, 0), duration);
}
TweenHandle TweenManager::MoveLocalX(Transform& transform, float x, float duration) {
    return CreateTransform(transform, TweenProperty::LocalPosition, 0, glm::vec4(x, 0, 0, 0), duration);
}
TweenHandle TweenManager::MoveLocalY(Transform& transform, float y, float duration) {
    return CreateTransform(transform, TweenProperty::LocalPosition, 1, glm::vec4(y, 0, 0, 0), duration);
}
TweenHandle TweenManager::Scale(Transform& transform, glm::vec3 scale, float duration) {
    return CreateTransform(transform, TweenProperty::LocalScale, -1, glm::vec4(scale, 0), duration);
}
TweenHandle TweenManager::Scale(Transform& transform, float uniformScale, float duration) {
    return Scale(transform, glm::vec3(uniformScale), duration);
}
TweenHandle TweenManager::Rotate(Transform& transform, float degrees, float duration, RotateMode mode) {
    return CreateTransform(transform, TweenProperty::EulerZ, -1, glm::vec4(degrees, 0, 0, 0), duration, mode);
}
TweenHandle TweenManager::RotateLocal(Transform& transform, float degrees, float duration, RotateMode mode) {
    return CreateTransform(transform, TweenProperty::LocalEulerZ, -1, glm::vec4(degrees, 0, 0, 0), duration, mode);
}

TweenHandle TweenManager::CreateShake(Transform& transform, TweenProperty property, float duration,
                                      glm::vec3 strength, const ShakeSettings& settings) {
    const std::uint32_t index = Allocate(TweenKind::Shake, duration);
    TweenRecord& r = _records[index];
    r.transform = &transform;
    r.property = property;
    r.dimensions = IsRotation(property) ? 1 : 3;
    r.target = &transform;
    r.link = transform.GetGameObject().GetLifetime().Watch();
    r.linked = true;

    // Each direction turns roughly opposite the last one, strayed by `randomness`.
    Random& random = _engine.Service<Random>();
    // The vibrato is a number of waypoints per second: 10 over 0.5 s gives 5, and there are at
    // least 2. The path is drawn here, at creation, so each loop of the tween repeats the same
    // one.
    const int steps = std::max(2, static_cast<int>(static_cast<float>(settings.vibrato) * r.duration));
    const float randomness = std::clamp(settings.randomness, 0.0f, 180.0f);
    float angle = random.Range(0.0f, 360.0f);
    r.waypoints.clear();
    for (int i = 0; i + 1 < steps; ++i) {
        if (i > 0) angle += 180 + random.Range(-randomness, randomness);
        // With 5 steps the four drawn points fade by 1, 0.75, 0.5 and 0.25, and the zero pushed
        // after the loop completes the series.
        const float fade = settings.fadeOut ? 1 - static_cast<float>(i) / static_cast<float>(steps - 1) : 1;
        const float radians = glm::radians(angle);
        glm::vec3 offset = strength * glm::vec3(std::cos(radians), std::sin(radians), 0) * fade;
        // A rotation has only one number, so the turning direction is reduced to its cosine, a
        // swing between plus and minus the strength.
        if (IsRotation(property)) offset = glm::vec3(strength.x * std::cos(radians) * fade, 0, 0);
        if (settings.snapping) offset = glm::round(offset);
        r.waypoints.push_back(offset);
    }
    // The path ends at zero even without a fade, so an ease that ends at 1 brings the object back
    // to its start value.
    r.waypoints.push_back(glm::vec3(0));
    return HandleOf(index);
}

TweenHandle TweenManager::ShakePosition(Transform& transform, float duration, glm::vec3 strength,
                                        ShakeSettings settings) {
    return CreateShake(transform, TweenProperty::LocalPosition, duration, strength, settings);
}
TweenHandle TweenManager::ShakePosition(Transform& transform, float duration, float strength,
                                        ShakeSettings settings) {
    return ShakePosition(transform, duration, glm::vec3(strength, strength, 0), settings);
}
TweenHandle TweenManager::ShakeScale(Transform& transform, float duration, glm::vec3 strength,
                                     ShakeSettings settings) {
    // Rounding would turn a scale offset such as 0.2 into 0, so snapping does not apply to scale.
    settings.snapping = false;
    return CreateShake(transform, TweenProperty::LocalScale, duration, strength, settings);
}
TweenHandle TweenManager::ShakeRotation(Transform& transform, float duration, float degrees,
                                        ShakeSettings settings) {
    settings.snapping = false;
    return CreateShake(transform, TweenProperty::LocalEulerZ, duration, glm::vec3(degrees, 0, 0), settings);
}

TweenHandle TweenManager::CreatePunch(Transform& transform, TweenProperty property, float duration, glm::vec3 punch,
                                      int vibrato, float elasticity) {
    const std::uint32_t index = Allocate(TweenKind::Punch, duration);
    TweenRecord& r = _records[index];
    r.transform = &transform;
    r.property = property;
    r.dimensions = IsRotation(property) ? 1 : 3;
    r.target = &transform;
    r.link = transform.GetGameObject().GetLifetime().Watch();
    r.linked = true;
    r.punch = punch;
    r.vibrato = vibrato;
    r.elasticity = std::clamp(elasticity, 0.0f, 1.0f);
    return HandleOf(index);
}

TweenHandle TweenManager::PunchPosition(Transform& transform, glm::vec3 punch, float duration, int vibrato,
                                        float elasticity) {
    return CreatePunch(transform, TweenProperty::LocalPosition, duration, punch, vibrato, elasticity);
}
TweenHandle TweenManager::PunchScale(Transform& transform, glm::vec3 punch, float duration, int vibrato,
                                     float elasticity) {
    return CreatePunch(transform, TweenProperty::LocalScale, duration, punch, vibrato, elasticity);
}
TweenHandle TweenManager::PunchRotation(Transform& transform, float degrees, float duration, int vibrato,
                                        float elasticity) {
    return CreatePunch(transform, TweenProperty::LocalEulerZ, duration, glm::vec3(degrees, 0, 0), vibrato,
                       elasticity);
}

TweenHandle TweenManager::Sequence() { return HandleOf(Allocate(TweenKind::Sequence, 0)); }

// ---------------------------------------------------------------- queries and kills

namespace {
// Tweens inside a sequence never match, even by their own tag; they are reached through the
// sequence.
bool Matches(const TweenRecord& r, const void* key) {
    return r.inUse && !r.killed && r.parent == UINT32_MAX && (r.tag == key || r.target == key);
}
}  // namespace

int TweenManager::Kill(const void* tagOrTarget, bool complete) {
    if (!tagOrTarget) return 0;
    Busy busy(*this);
    int hits = 0;
    // The count is taken before any callback runs, so tweens that callbacks create during the pass
    // are not killed with the rest. Indexing also stays good when the list grows.
    const size_t count = _active.size();
    for (size_t i = 0; i < count; ++i) {
        const std::uint32_t index = _active[i];
        if (!Matches(_records[index], tagOrTarget)) continue;
        KillRecord(index, complete);
        ++hits;
    }
    return hits;
}

int TweenManager::Complete(const void* tagOrTarget) {
    if (!tagOrTarget) return 0;
    Busy busy(*this);
    int hits = 0;
    const size_t count = _active.size();
    for (size_t i = 0; i < count; ++i) {
        const std::uint32_t index = _active[i];
        TweenRecord& r = _records[index];
        if (!Matches(r, tagOrTarget)) continue;
        CompleteRecord(index);
        if (!r.killed && r.autoKill) KillRecord(index, false);
        ++hits;
    }
    return hits;
}

int TweenManager::Pause(const void* tagOrTarget) {
    int hits = 0;
    for (std::uint32_t index : _active)
        if (tagOrTarget && Matches(_records[index], tagOrTarget)) {
            _records[index].paused = true;
            ++hits;
        }
    return hits;
}

int TweenManager::Play(const void* tagOrTarget) {
    int hits = 0;
    for (std::uint32_t index : _active)
        if (tagOrTarget && Matches(_records[index], tagOrTarget)) {
            _records[index].paused = false;
            ++hits;
        }
    return hits;
}

void TweenManager::KillAll(bool complete) {
    Busy busy(*this);
    const size_t count = _active.size();
    for (size_t i = 0; i < count; ++i) {
        const std::uint32_t index = _active[i];
        const TweenRecord& r = _records[index];
        if (r.inUse && !r.killed && r.parent == NONE) KillRecord(index, complete);
    }
}

bool TweenManager::IsTweening(const void* tagOrTarget) const {
    if (!tagOrTarget) return false;
    // A paused tween still counts, but a completed one that was kept does not. ActiveCount, by
    // contrast, includes both.
    for (std::uint32_t index : _active)
        if (Matches(_records[index], tagOrTarget) && !_records[index].completed) return true;
    return false;
}

int TweenManager::ActiveCount() const {
    int count = 0;
    for (std::uint32_t index : _active) {
        const TweenRecord& r = _records[index];
        if (r.inUse && !r.killed && r.parent == NONE) ++count;
    }
    return count;
}

void TweenManager::KillRecord(std::uint32_t index, bool complete) {
    TweenRecord& r = _records[index];
    if (!r.inUse || r.killed) return;
    if (complete) {
        CompleteRecord(index);
        // Completing runs callbacks, and one of them may already have killed this record.
        if (r.killed) return;
    }
    MarkKilled(index);
}

void TweenManager::CompleteRecord(std::uint32_t index) {
    TweenRecord& r = _records[index];
    if (r.killed || r.completed) return;
    // An endless tween completes at the end of the loop it is in.
    if (r.loops < 0) r.loops = static_cast<int>(LoopOf(r, std::max(r.position - r.delay, 0.0))) + 1;
    // An endless 0.5 s tween standing at 1.2 s is in loop 2, so it gets 3 loops and goes to 1.5 s.
    // The way there is played through Goto, so the step and completion callbacks fire as usual.
    Goto(index, FullLength(r));
}

// Leaves the record and its contents in place, so that callers further up the stack can still read
// `killed` and stop. The flag is set before any callback runs, which makes a second kill from
// inside onKill return at once. Children are marked before the sequence's own onKill runs. That
// callback does not go through Fire, so a silent rewind does not mute it.
void TweenManager::MarkKilled(std::uint32_t index) {
    TweenRecord& r = _records[index];
    if (r.killed) return;
    r.killed = true;
    _dirty = true;
    for (const auto& item : r.items)
        if (item.child != NONE) MarkKilled(item.child);
    if (r.onKill) Invoke(r.onKill);
}

std::uint32_t TweenManager::RootOf(std::uint32_t index) const {
    while (_records[index].parent != NONE) index = _records[index].parent;
    return index;
}

void TweenManager::Flush() {
    if (!_dirty) return;
    _dirty = false;
    // Two passes: a freed sequence frees its children, whose stale entries may still
    // be further down the list.
    _doomed.clear();
    size_t kept = 0;
    for (std::uint32_t index : _active) {
        const TweenRecord& r = _records[index];
        // A tween adopted by a sequence leaves the list here but keeps its record, which is freed
        // together with the sequence.
        if (!r.inUse || r.parent != NONE) continue;
        if (r.killed) {
            _doomed.push_back(index);
            continue;
        }
        _active[kept++] = index;
    }
    _active.resize(kept);
    for (std::uint32_t index : _doomed) Free(index);
}

void TweenManager::Free(std::uint32_t index) {
    TweenRecord& r = _records[index];
    for (const auto& item : r.items)
        if (item.child != NONE) Free(item.child);
    // Keep the vectors' storage, so a warm pool does not allocate.
    auto waypoints = std::move(r.waypoints);
    auto items = std::move(r.items);
    waypoints.clear();
    items.clear();
    // Old handles stop resolving from here on. After the largest value the count goes to 1,
    // skipping 0.
    std::uint32_t generation = r.generation + 1;
    if (generation == 0) generation = 1;
    // Also destroys the callbacks and whatever they captured.
    r = TweenRecord{};
    r.generation = generation;
    r.waypoints = std::move(waypoints);
    r.items = std::move(items);
    _free.push_back(index);
}

// ---------------------------------------------------------------- sequences

bool TweenManager::CanAdopt(std::uint32_t sequence, const TweenHandle& child) const {
    const TweenRecord& s = _records[sequence];
    const TweenRecord* c = child._manager == this ? const_cast<TweenManager*>(this)->Resolve(child._index, child._generation) : nullptr;
    const char* problem = nullptr;
    if (s.kind != TweenKind::Sequence)
        problem = "Only a sequence takes tweens";
    else if (!c || c->killed)
        problem = "A sequence was given a tween that has ended";
    else if (c->parent != NONE)
        problem = "A tween can be in one sequence only";
    else if (c->started)
        problem = "A tween that has started cannot join a sequence";
    else {
        // Walks from this sequence out through its holders. Finding the child among them would
        // make a cycle, on which RootOf and the growing of durations would never end.
        for (std::uint32_t at = sequence; at != NONE; at = _records[at].parent)
            if (at == child._index) problem = "A sequence cannot contain itself";
    }
    if (problem) Log::Warning(COMPONENT, problem);
    return !problem;
}

void TweenManager::AddItem(std::uint32_t sequence, double atTime, std::uint32_t child,
                           std::function<void()> callback) {
    TweenRecord& s = _records[sequence];
    if (s.kind != TweenKind::Sequence) {
        Log::Warning(COMPONENT, "Only a sequence takes callbacks");
        return;
    }
    // The outermost sequence is checked too, since a nested one may not have been reached yet
    // while its holder is already playing.
    if (s.started || _records[RootOf(sequence)].started) {
        Log::Warning(COMPONENT, "A sequence cannot change once it has started");
        return;
    }
    atTime = std::max(atTime, 0.0);
    double end = atTime;
    if (child != NONE) {
        TweenRecord& c = _records[child];
        c.parent = sequence;
        if (c.loops < 0) {
            Log::Warning(COMPONENT, "A tween inside a sequence cannot loop for ever; it plays once");
            c.loops = 1;
        }
        // The child's delay and loops are part of its length: inserted at 1 with delay 0.2,
        // duration 0.5 and 2 loops, it ends at 2.2.
        end += FullLength(c);
        s.lastStart = atTime;
        _dirty = true;  // leaves the top-level list at the next flush
    }
    // Keeps the items sorted by start. upper_bound places a new item after those with an equal
    // start, so at the same moment they play in the order they were added.
    const auto at = std::upper_bound(s.items.begin(), s.items.end(), atTime,
                                     [](double time, const TweenSequenceItem& item) { return time < item.start; });
    s.items.insert(at, TweenSequenceItem{atTime, child, std::move(callback)});

    // Grow this sequence and every sequence that holds it.
    s.duration = std::max(s.duration, static_cast<float>(end));
    // Goes from the inside out, because each holder's end depends on the length just updated below
    // it. If an inner sequence placed at 1 grows from 2 to 3 seconds, its holder becomes at least
    // 4 long.
    for (std::uint32_t inner = sequence, outer = s.parent; outer != NONE; inner = outer, outer = _records[outer].parent) {
        TweenRecord& o = _records[outer];
        for (const auto& item : o.items)
            if (item.child == inner)
                o.duration = std::max(o.duration, static_cast<float>(item.start + FullLength(_records[inner])));
    }
    // Otherwise the child's entry stays in the list until a later Flush; Update skips it meanwhile
    // because its parent is set.
    if (_depth == 0) Flush();
}

// ---------------------------------------------------------------- playback

void TweenManager::Update(float deltaTime, float unscaledDeltaTime) {
    Busy busy(*this);
    // Tweens made by callbacks during this pass first move next frame.
    const size_t count = _active.size();
    for (size_t i = 0; i < count; ++i) {
        const std::uint32_t index = _active[i];
        TweenRecord& r = _records[index];
        // Tested for each entry as it is reached, because a callback earlier in the pass may have
        // killed, paused or adopted it.
        if (!r.inUse || r.killed || r.parent != NONE || r.paused || r.completed) continue;
        if (LinkDead(r)) {
            // Killed without completing, so no end value is written to an object that is gone.
            // onKill still runs.
            KillRecord(index, false);
            continue;
        }
        Goto(index, r.position + (r.unscaled ? unscaledDeltaTime : deltaTime));
        if (!r.killed && r.completed && r.autoKill) KillRecord(index, false);
    }
}

bool TweenManager::LinkDead(const TweenRecord& record) const { return record.linked && record.link.expired(); }

// Returns whether the tween is still alive after the callback; on false the caller has to stop
// playing it. While _silent is above 0 the callback is skipped, but the answer is still given.
bool TweenManager::Fire(std::uint32_t index, std::function<void()>& callback) {
    if (callback && _silent == 0) Invoke(callback);
    return !_records[index].killed;
}

glm::vec4 TweenManager::Read(const TweenRecord& r) const {
    if (r.kind == TweenKind::Value) return r.getter ? r.getter() : glm::vec4(0);
    const Transform& t = *r.transform;
    glm::vec4 value(0);
    switch (r.property) {
        case TweenProperty::Position: value = glm::vec4(t.Position(), 0); break;
        case TweenProperty::LocalPosition: value = glm::vec4(t.LocalPosition(), 0); break;
        case TweenProperty::LocalScale: value = glm::vec4(t.LocalScale(), 0); break;
        case TweenProperty::EulerZ: value = glm::vec4(t.EulerZ(), 0, 0, 0); break;
        case TweenProperty::LocalEulerZ: value = glm::vec4(t.LocalEulerZ(), 0, 0, 0); break;
    }
    // A single axis is moved into x, so that Capture and Render can treat it as a plain number.
    // For axis 1, (3, 7, 0) becomes 7 in x, and Write puts it back in y.
    return r.axis >= 0 ? glm::vec4(value[r.axis], 0, 0, 0) : value;
}

void TweenManager::Write(TweenRecord& r, const glm::vec4& value) {
    if (r.kind == TweenKind::Value) {
        if (r.setter) r.setter(value);
        return;
    }
    Transform& t = *r.transform;
    // The other two components are read again at each write, so one tween on x and another on y
    // can run on the same transform without undoing each other.
    auto merge = [&](glm::vec3 current) {
        if (r.axis < 0) return glm::vec3(value);
        current[r.axis] = value.x;
        return current;
    };
    switch (r.property) {
        case TweenProperty::Position: t.SetPosition(merge(t.Position())); break;
        case TweenProperty::LocalPosition: t.SetLocalPosition(merge(t.LocalPosition())); break;
        case TweenProperty::LocalScale: t.SetLocalScale(merge(t.LocalScale())); break;
        case TweenProperty::EulerZ: t.SetEulerZ(value.x); break;
        case TweenProperty::LocalEulerZ: t.SetLocalEulerZ(value.x); break;
    }
}

// Normally runs when the tween starts, not when it is made, so the tween sets out from wherever
// the object is by then. Shakes and punches need only the start value, to which their offsets are
// added.
void TweenManager::Capture(TweenRecord& r) {
    r.captured = true;
    if (r.kind == TweenKind::Sequence) return;
    const glm::vec4 current = Read(r);
    r.start = current;
    if (r.kind != TweenKind::Value && r.kind != TweenKind::Transform) return;
    glm::vec4 goal = r.relative ? current + r.endValue : r.endValue;
    // Going from 170 to -170 is a difference of -340, which wraps to 20. The goal becomes 190, and
    // the object turns 20 degrees instead of 340 the other way.
    if (r.kind == TweenKind::Transform && IsRotation(r.property) && r.rotateMode == RotateMode::Shortest &&
        !r.relative)
        goal.x = current.x + Wrap180(goal.x - current.x);
    r.start = r.from ? goal : current;
    r.change = r.from ? current - goal : goal - current;
}

bool TweenManager::StartRecord(std::uint32_t index) {
    TweenRecord& r = _records[index];
    if (LinkDead(r)) {
        // If this tween is inside a sequence, the whole sequence is killed, not just the child
        // whose owner is gone.
        KillRecord(RootOf(index), false);
        return false;
    }
    r.started = true;
    if (!r.captured) Capture(r);
    // Restart clears `started` but not this flag, so OnStart runs at most once for each tween.
    if (r.startFired) return true;
    r.startFired = true;
    return Fire(index, r.onStart);
}

// Moves a tween to an absolute position, delay included, rendering the way there and firing the
// callbacks it passes. Any step may run a callback that kills the tween, so the method returns as
// soon as Render or Fire answers false.
void TweenManager::Goto(std::uint32_t index, double to) {
    TweenRecord& r = _records[index];
    const double full = FullLength(r);
    const double length = r.duration;
    to = std::max(to, 0.0);
    // Snapping to the exact length lets the completion test below compare directly. An endless
    // tween has an infinite length and never gets there.
    if (to >= full - END_TOLERANCE) to = full;
    const double from = r.position;
    // Stored before any callback runs, so Elapsed() called from a callback already gives the new
    // position.
    r.position = to;
    if (to < full) r.completed = false;
    if (to < r.delay) {
        if (r.started) Render(index, 0, 0, 0, false);  // rewound into the delay: the start values
        return;
    }
    // True when the playhead comes in from before the first loop, either fresh or out of the
    // delay. It lets a sequence fire callbacks placed at time 0.
    const bool entering = !r.started || from < r.delay;
    if (!r.started && !StartRecord(index)) return;

    if (length <= 0) {
        // Nothing to play: it ends as soon as it starts.
        r.position = r.delay;
        // Goes straight to the last loop. With Yoyo and 2 loops that is loop 1, which is mirrored,
        // so the tween ends on its start values.
        if (!Render(index, r.loops < 0 ? 0 : r.loops - 1, 0, 0, entering)) return;
        if (!Fire(index, r.onUpdate)) return;
        if (r.completed) return;
        r.completed = true;
        if (!Fire(index, r.onStepComplete)) return;
        Fire(index, r.onComplete);
        return;
    }

    const double localFrom = entering ? 0.0 : std::max(from - r.delay, 0.0);
    const double localTo = to - r.delay;
    if (localTo >= localFrom) {
        // With duration 0.5, a step from 0.4 to 1.2 plays loop 0 from 0.4 to 0.5, loop 1 from 0 to
        // 0.5, and loop 2 from 0 to 0.2. OnStepComplete fires after the first two, so a long frame
        // does not lose any.
        long long loop = LoopOf(r, localFrom);
        const long long last = LoopOf(r, localTo);
        double segmentFrom = localFrom - static_cast<double>(loop) * length;
        bool enter = entering;
        for (; loop < last; ++loop) {
            if (!Render(index, loop, segmentFrom, length, enter)) return;
            if (!Fire(index, r.onStepComplete)) return;
            enter = false;
            // A sequence that starts over needs its children back at their start values first. It
            // is then entered afresh, so that callbacks at time 0 fire on each lap. A yoyo
            // sequence simply plays back from where it is.
            if (r.kind == TweenKind::Sequence && r.loopType != LoopType::Yoyo) {
                Rewind(index);
                if (r.killed) return;
                enter = true;
            }
            segmentFrom = 0;
        }
        if (!Render(index, last, segmentFrom, localTo - static_cast<double>(last) * length, enter)) return;
    } else {
        // Going back renders only the loop it lands in and fires no OnStepComplete for loops
        // skipped over. Coming from a later loop, the segment begins at this loop's end.
        const long long loop = LoopOf(r, localTo);
        const double segmentFrom =
            LoopOf(r, localFrom) == loop ? localFrom - static_cast<double>(loop) * length : length;
        if (!Render(index, loop, segmentFrom, localTo - static_cast<double>(loop) * length, false)) return;
    }
    if (!Fire(index, r.onUpdate)) return;
    // The last loop's OnStepComplete fires here and not in the loop above, because LoopOf counts
    // the exact end as part of the last loop.
    if (to >= full && !r.completed) {
        r.completed = true;
        if (!Fire(index, r.onStepComplete)) return;
        Fire(index, r.onComplete);
    }
}

bool TweenManager::Render(std::uint32_t index, long long loop, double localFrom, double localTo, bool entering) {
    TweenRecord& r = _records[index];
    if (LinkDead(r)) {
        KillRecord(RootOf(index), false);
        return false;
    }
    const double length = r.duration;
    // Odd loops of a yoyo run backwards: 0, 2, 4 go forwards and 1, 3, 5 return.
    const bool mirrored = r.loopType == LoopType::Yoyo && loop % 2 == 1;
    if (r.kind == TweenKind::Sequence) {
        const double from = mirrored ? length - localFrom : localFrom;
        const double to = mirrored ? length - localTo : localTo;
        // On a mirrored loop the sequence's time falls: with length 2, a step from 0.5 to 0.8
        // becomes 1.5 down to 1.2. The entering flag has a meaning only going forwards.
        return RenderSequence(index, from, to, entering && !mirrored);
    }
    float progress = length > 0 ? static_cast<float>(localTo / length) : 1.0f;
    if (mirrored) progress = 1 - progress;
    const float eased = r.customEase ? (r.curve ? r.curve(progress) : progress) : EaseValue(r.ease, progress);
    glm::vec4 value;
    switch (r.kind) {
        // The offset is added to the captured start, not to the current value, so offsets do not
        // pile up from frame to frame.
        case TweenKind::Shake: value = r.start + glm::vec4(ShakeOffset(r, eased), 0); break;
        case TweenKind::Punch: value = r.start + glm::vec4(PunchOffset(r, eased), 0); break;
        default: {
            // Each finished loop adds a whole change: from 0 with a change of 10, loop 2 at half
            // its eased way gives 10 * 2.5 = 25.
            const float laps = r.loopType == LoopType::Incremental ? static_cast<float>(loop) : 0.0f;
            value = r.start + r.change * (eased + laps);
            break;
        }
    }
    Write(r, value);
    return true;
}

bool TweenManager::RenderSequence(std::uint32_t index, double from, double to, bool entering) {
    TweenRecord& s = _records[index];
    const size_t count = s.items.size();
    if (to >= from) {
        for (size_t i = 0; i < count; ++i) {
            TweenSequenceItem& item = s.items[i];
            if (item.child == NONE) {
                // A callback exactly at `from` was already fired by the step that ended there, so
                // it is left out. On entering there was no such step, and a callback at time 0
                // must be included.
                const bool crossed = (entering ? item.start >= from : item.start > from) && item.start <= to;
                if (crossed && item.callback && _silent == 0) Invoke(item.callback);
            } else if (to >= item.start) {
                // Also called for children whose time is over, so a long frame that jumps past a
                // short child still plays it to its end.
                GotoChild(item.child, to - item.start);
            }
            // A callback or a child may have killed the sequence, so this is tested after each
            // item.
            if (s.killed) return false;
        }
    } else {
        // Backwards (yoyo or rewind): later items first, so earlier ones set the values last.
        for (size_t i = count; i-- > 0;) {
            TweenSequenceItem& item = s.items[i];
            if (item.child == NONE) {
                // The range is turned round: `to` is included and `from` is not. A callback at the
                // very end fires on the way out and not again when a yoyo turns back there.
                const bool crossed = item.start >= to && item.start < from;
                if (crossed && item.callback && _silent == 0) Invoke(item.callback);
            } else if (to >= item.start) {
                GotoChild(item.child, to - item.start);
            } else if (_records[item.child].started) {
                // The playhead is now before this child, so it gets its start values back. A child
                // that never started has changed nothing and is left alone.
                GotoChild(item.child, 0);
            }
            if (s.killed) return false;
        }
    }
    return true;
}

void TweenManager::GotoChild(std::uint32_t index, double position) {
    TweenRecord& c = _records[index];
    position = std::clamp(position, 0.0, FullLength(c));
    // A child already in place is not rendered again. Without this, a move that ended at 1 s would
    // keep writing its end value while a second move of the same object plays from 1 s to 2 s. A
    // child not yet started at position 0 passes through if it has no delay, because it still has
    // to be entered.
    if (c.position == position && (c.started || position < c.delay)) return;
    Goto(index, position);
}

void TweenManager::Rewind(std::uint32_t index) {
    TweenRecord& r = _records[index];
    if (!r.started) return;
    // Putting values back is not playback, so callbacks are muted until the matching decrement.
    // The loop below breaks instead of returning, so that the decrement is always reached.
    ++_silent;
    if (r.kind == TweenKind::Sequence) {
        // Last item first: when several children change the same object, the earliest one writes
        // last and its start value remains.
        for (size_t i = r.items.size(); i-- > 0;) {
            const std::uint32_t child = r.items[i].child;
            if (child != NONE && _records[child].started) {
                _records[child].completed = false;
                Goto(child, 0);
            }
            if (r.killed) break;
        }
    } else {
        // Writes the start value but leaves the record's position alone. Restart resets that
        // itself.
        Render(index, 0, 0, 0, false);
    }
    --_silent;
}

}  // namespace Platform

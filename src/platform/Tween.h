#pragma once
// Tweens: values that move from where they are to a goal over time, driven once a
// frame by the engine's Tweens phase with game time (or unscaled time when asked).
//
//   auto& tweens = engine.Service<Platform::TweenManager>();
//   tweens.Scale(transform, 1.3f, 0.15f).SetEase(Ease::OutBack).SetTag(this);
//   tweens.Kill(this);  // in OnDestroy: anything that tweens stops its tweens
//
// Tweens, sequences and their options are reached through TweenHandle, a small value
// (index + generation) that goes stale harmlessly once its tween has ended. A tween
// reads its start value when it starts (after its delay). Tweens of a transform are
// linked to its object and die with it; other tweens can be linked with SetLink.
// Callbacks may create, kill or complete any tween, their own included.
#include <cstdint>
#include <deque>
#include <functional>
#include <limits>
#include <utility>
#include <vector>

#include <glm/glm.hpp>

#include "platform/Event.h"
#include "platform/TweenEase.h"
#include "platform/TweenRecord.h"

namespace Platform {

class Component;
class Engine;
class GameObject;
class Transform;
class TweenManager;

// What a loop does when it starts again: jump back, run backwards, or go on from
// where the last loop ended (adding the change once more).
enum class LoopType { Restart, Yoyo, Incremental };

// Shortest turns by at most 180 degrees; Beyond360 takes the end angle as given, so
// "current + 360" turns a full circle.
enum class RotateMode { Shortest, Beyond360 };

class TweenHandle {
public:
    TweenHandle() = default;

    // False once the tween was killed or completed (and is not kept by SetAutoKill).
    bool IsActive() const;
    bool IsPlaying() const;
    bool IsSequence() const;
    // Seconds played so far, delay and finished loops included.
    float Elapsed() const;
    // One loop, without the delay; for a sequence the span of its contents.
    float Duration() const;
    int CompletedLoops() const;

    // Control of a tween that is not inside a sequence (a sequence drives those).
    void Kill(bool complete = false) const;
    void Complete() const;
    void Pause() const;
    void Play() const;
    // Back to the start values and playing from the beginning (delay included).
    void Restart() const;

    // Options, chainable; they do nothing on a stale handle.
    TweenHandle SetEase(Ease ease) const;
    TweenHandle SetEase(EaseCurve curve) const;
    TweenHandle SetDelay(float seconds) const;
    // count -1 loops for ever.
    TweenHandle SetLoops(int count, LoopType type = LoopType::Restart) const;
    // The end value is an offset from the start value (set before From).
    TweenHandle SetRelative(bool relative = true) const;
    // Runs from the given end value back to the current one; the value jumps to its
    // start at once, so a pop-in never shows the rest value for a frame.
    TweenHandle From() const;
    TweenHandle SetUnscaled(bool unscaled = true) const;
    TweenHandle SetTag(const void* tag) const;
    TweenHandle SetTarget(const void* target) const;
    // Killed (without callbacks other than OnKill) as soon as the object is destroyed.
    TweenHandle SetLink(const Component& owner) const;
    TweenHandle SetLink(const GameObject& owner) const;
    // false keeps a completed tween (paused at its end) so it can be restarted.
    TweenHandle SetAutoKill(bool autoKill) const;
    TweenHandle OnStart(std::function<void()> callback) const;
    TweenHandle OnUpdate(std::function<void()> callback) const;
    TweenHandle OnStepComplete(std::function<void()> callback) const;
    TweenHandle OnComplete(std::function<void()> callback) const;
    TweenHandle OnKill(std::function<void()> callback) const;

    // Sequence building, before the sequence has started. A tween added to a sequence
    // is driven by it from then on; it must not have started or be in another one.
    TweenHandle Append(TweenHandle tween) const;
    // At the start of the last appended, joined or inserted item.
    TweenHandle Join(TweenHandle tween) const;
    TweenHandle Insert(float atTime, TweenHandle tween) const;
    TweenHandle AppendCallback(std::function<void()> callback) const;
    TweenHandle InsertCallback(float atTime, std::function<void()> callback) const;
    TweenHandle AppendInterval(float seconds) const;
    TweenHandle PrependInterval(float seconds) const;

    bool operator==(const TweenHandle& other) const = default;

private:
    friend class TweenManager;
    TweenHandle(TweenManager* manager, std::uint32_t index, std::uint32_t generation)
        : _manager(manager), _index(index), _generation(generation) {}
    TweenRecord* Record() const;

    // Handles must not outlive the engine that made them.
    TweenManager* _manager = nullptr;
    std::uint32_t _index = 0;
    std::uint32_t _generation = 0;  // 0 is never live
};

// The value types a tween can carry.
template <class T>
struct TweenValue;
template <>
struct TweenValue<float> {
    static constexpr int DIMENSIONS = 1;
    static glm::vec4 Pack(float v) { return {v, 0, 0, 0}; }
    static float Unpack(const glm::vec4& v) { return v.x; }
};
template <>
struct TweenValue<glm::vec2> {
    static constexpr int DIMENSIONS = 2;
    static glm::vec4 Pack(glm::vec2 v) { return {v, 0, 0}; }
    static glm::vec2 Unpack(const glm::vec4& v) { return {v.x, v.y}; }
};
template <>
struct TweenValue<glm::vec3> {
    static constexpr int DIMENSIONS = 3;
    static glm::vec4 Pack(glm::vec3 v) { return {v, 0}; }
    static glm::vec3 Unpack(const glm::vec4& v) { return {v.x, v.y, v.z}; }
};
template <>
struct TweenValue<glm::vec4> {
    static constexpr int DIMENSIONS = 4;
    static glm::vec4 Pack(glm::vec4 v) { return v; }
    static glm::vec4 Unpack(const glm::vec4& v) { return v; }
};

// How a shake moves. vibrato: direction changes per second; randomness: degrees
// (0 to 180) by which each new direction may stray from the opposite of the last
// one; fadeOut: the strength falls to 0 over the shake.
struct ShakeSettings {
    int vibrato = 10;
    float randomness = 90;
    bool snapping = false;  // whole units only (position)
    bool fadeOut = true;
};

class TweenManager {
public:
    using Getter = std::function<glm::vec4()>;
    using Setter = std::function<void(const glm::vec4&)>;

    explicit TweenManager(Engine& engine);
    ~TweenManager();
    TweenManager(const TweenManager&) = delete;
    TweenManager& operator=(const TweenManager&) = delete;

    // Any float / vec2 / vec3 / vec4 through a getter and a setter, or a pointer.
    template <class T, class Get, class Set>
    TweenHandle To(Get get, Set set, T end, float duration) {
        using V = TweenValue<T>;
        return CreateValue([get = std::move(get)]() { return V::Pack(get()); },
                           [set = std::move(set)](const glm::vec4& v) { set(V::Unpack(v)); }, V::Pack(end),
                           V::DIMENSIONS, duration);
    }
    template <class T>
    TweenHandle To(T* value, T end, float duration) {
        return To<T>([value] { return *value; }, [value](T v) { *value = v; }, end, duration);
    }
    // An RGBA colour, its alpha alone, or a size, through a getter and a setter.
    template <class Get, class Set>
    TweenHandle Color(Get get, Set set, glm::vec4 end, float duration) {
        return To<glm::vec4>(std::move(get), std::move(set), end, duration);
    }
    template <class Get, class Set>
    TweenHandle Fade(Get get, Set set, float alpha, float duration) {
        return CreateValue([get]() { return glm::vec4(glm::vec4(get()).a, 0, 0, 0); },
                           [get, set](const glm::vec4& v) {
                               glm::vec4 colour = get();
                               colour.a = v.x;
                               set(colour);
                           },
                           glm::vec4(alpha, 0, 0, 0), 1, duration);
    }
    template <class Get, class Set>
    TweenHandle Size(Get get, Set set, glm::vec2 end, float duration) {
        return To<glm::vec2>(std::move(get), std::move(set), end, duration);
    }

    // Transforms. The tween's target is the transform, so Kill(&transform) stops it.
    TweenHandle Move(Transform& transform, glm::vec3 position, float duration);
    TweenHandle MoveLocal(Transform& transform, glm::vec3 position, float duration);
    TweenHandle MoveLocalX(Transform& transform, float x, float duration);
    TweenHandle MoveLocalY(Transform& transform, float y, float duration);
    TweenHandle Scale(Transform& transform, glm::vec3 scale, float duration);
    TweenHandle Scale(Transform& transform, float uniformScale, float duration);
    // Angles in degrees about z.
    TweenHandle Rotate(Transform& transform, float degrees, float duration, RotateMode mode = RotateMode::Shortest);
    TweenHandle RotateLocal(Transform& transform, float degrees, float duration,
                            RotateMode mode = RotateMode::Shortest);

    // Shakes jitter the local value around where it was at the start and end there
    // (ShakeSettings above); the draws come from the engine's Random.
    TweenHandle ShakePosition(Transform& transform, float duration, glm::vec3 strength, ShakeSettings settings = {});
    TweenHandle ShakePosition(Transform& transform, float duration, float strength, ShakeSettings settings = {});
    TweenHandle ShakeScale(Transform& transform, float duration, glm::vec3 strength, ShakeSettings settings = {});
    TweenHandle ShakeRotation(Transform& transform, float duration, float degrees, ShakeSettings settings = {});
    // Punches swing out along `punch` and back, `vibrato` times, dying out; the swings
    // to the other side are scaled by elasticity (0 to 1).
    TweenHandle PunchPosition(Transform& transform, glm::vec3 punch, float duration, int vibrato = 10,
                              float elasticity = 1);
    TweenHandle PunchScale(Transform& transform, glm::vec3 punch, float duration, int vibrato = 10,
                           float elasticity = 1);
    TweenHandle PunchRotation(Transform& transform, float degrees, float duration, int vibrato = 10,
                              float elasticity = 1);

    TweenHandle Sequence();

    // By tag or target (a null key matches nothing). They return how many they hit.
    int Kill(const void* tagOrTarget, bool complete = false);
    // Jumps to the end, runs OnComplete once, then kills.
    int Complete(const void* tagOrTarget);
    int Pause(const void* tagOrTarget);
    int Play(const void* tagOrTarget);
    void KillAll(bool complete = false);
    bool IsTweening(const void* tagOrTarget) const;
    int ActiveCount() const;
    // Records ever made; it stays flat once the pool is warm.
    size_t PooledRecords() const { return _records.size(); }

    // The ease of new tweens (sequences run their contents in linear time).
    void SetDefaultEase(Ease ease) { _defaultEase = ease; }
    Ease DefaultEase() const { return _defaultEase; }

    // One frame; the engine calls it from its Tweens phase.
    void Update(float deltaTime, float unscaledDeltaTime);

private:
    friend class TweenHandle;
    static constexpr std::uint32_t NONE = std::numeric_limits<std::uint32_t>::max();

    TweenHandle CreateValue(Getter get, Setter set, glm::vec4 end, int dimensions, float duration);
    TweenHandle CreateTransform(Transform& transform, TweenProperty property, int axis, glm::vec4 end, float duration,
                                RotateMode mode = RotateMode::Shortest);
    TweenHandle CreateShake(Transform& transform, TweenProperty property, float duration, glm::vec3 strength,
                            const ShakeSettings& settings);
    TweenHandle CreatePunch(Transform& transform, TweenProperty property, float duration, glm::vec3 punch, int vibrato,
                            float elasticity);
    std::uint32_t Allocate(TweenKind kind, float duration);
    TweenHandle HandleOf(std::uint32_t index);
    TweenRecord* Resolve(std::uint32_t index, std::uint32_t generation);

    // Playback.
    void Goto(std::uint32_t index, double position);
    bool StartRecord(std::uint32_t index);
    bool Render(std::uint32_t index, long long loop, double localFrom, double localTo, bool entering);
    bool RenderSequence(std::uint32_t index, double from, double to, bool entering);
    void GotoChild(std::uint32_t index, double position);
    void Rewind(std::uint32_t index);
    bool Fire(std::uint32_t index, std::function<void()>& callback);
    void Capture(TweenRecord& record);
    glm::vec4 Read(const TweenRecord& record) const;
    void Write(TweenRecord& record, const glm::vec4& value);
    bool LinkDead(const TweenRecord& record) const;

    // Ending.
    void KillRecord(std::uint32_t index, bool complete);
    void CompleteRecord(std::uint32_t index);
    void MarkKilled(std::uint32_t index);
    std::uint32_t RootOf(std::uint32_t index) const;
    void Flush();
    void Free(std::uint32_t index);

    // Sequence building.
    void AddItem(std::uint32_t sequence, double atTime, std::uint32_t child, std::function<void()> callback);
    bool CanAdopt(std::uint32_t sequence, const TweenHandle& child) const;

    // Keeps frees off while callbacks run, so records never move or vanish under them.
    struct Busy {
        explicit Busy(TweenManager& manager) : _manager(manager) { ++_manager._depth; }
        ~Busy() {
            if (--_manager._depth == 0) _manager.Flush();
        }
        TweenManager& _manager;
    };

    Engine& _engine;
    Subscription _frame;
    std::deque<TweenRecord> _records;     // stable addresses; reused through _free
    std::vector<std::uint32_t> _free;
    std::vector<std::uint32_t> _active;   // top-level records, in creation order
    std::vector<std::uint32_t> _doomed;   // scratch of Flush
    Ease _defaultEase = Ease::OutQuad;
    int _depth = 0;
    int _silent = 0;  // rewinds run no callbacks
    bool _dirty = false;
};

}  // namespace Platform

/*
 * Checks easing curves, single tweens, loops, sequences, handles and shakes by advancing an engine
 * in fixed steps and reading the animated values at known times. The TweenManager service creates
 * each tween and returns a handle, through which the tween is set up before the next frame moves
 * it. Engine frames then drive the tweens and their callbacks, while handles and tags can pause,
 * finish or kill them. Tweens placed in a sequence are driven by that sequence instead of running
 * on their own.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/Component.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/Random.h"
#include "platform/Transform.h"
#include "platform/Tween.h"

using namespace Platform;

namespace {

// A binary fraction, so sampled times land exactly where the tests look.
constexpr float STEP = 0.125f;

// Each test gets a fresh engine with one object to animate. The order of the members matters: each
// initialiser uses one declared before it, from engine to tweens and box and on to transform.
struct TweenFixture : ::testing::Test {
    Engine engine;
    TweenManager& tweens = engine.Service<TweenManager>();
    GameObject& box = engine.CreateGameObject("box");
    Transform& transform = box.GetTransform();
    std::vector<std::string> log;

    // Turns a time into whole frames, with the added half guarding the cast against a quotient
    // just under a whole number: 0.375 s gives 3.5, cut to 3 frames. A time that is no multiple of
    // STEP is rounded to the nearest frame.
    void Seconds(float seconds) { engine.Run(static_cast<int>(seconds / STEP + 0.5f), STEP); }
    // Builds a callback that appends text to the log. It holds its own copy of the text, so it can
    // run long after the call, but it reaches the log through this and must not outlive the
    // fixture.
    std::function<void()> Note(std::string text) {
        return [this, text] { log.push_back(text); };
    }
};

// Has no behaviour of its own; it gives a tween something to be linked to that can be destroyed
// apart from its GameObject.
class Owner : public Component {};

// ---------------------------------------------------------------- eases

const Ease ALL_EASES[] = {
    Ease::Linear,     Ease::InSine,    Ease::OutSine,    Ease::InOutSine,    Ease::InQuad,    Ease::OutQuad,
    Ease::InOutQuad,  Ease::InCubic,   Ease::OutCubic,   Ease::InOutCubic,   Ease::InQuart,   Ease::OutQuart,
    Ease::InOutQuart, Ease::InQuint,   Ease::OutQuint,   Ease::InOutQuint,   Ease::InExpo,    Ease::OutExpo,
    Ease::InOutExpo,  Ease::InCirc,    Ease::OutCirc,    Ease::InOutCirc,    Ease::InBack,    Ease::OutBack,
    Ease::InOutBack,  Ease::InElastic, Ease::OutElastic, Ease::InOutElastic, Ease::InBounce,  Ease::OutBounce,
    Ease::InOutBounce,
};

TEST(TweenEase, EveryCurveStartsAtZeroEndsAtOneAndIsContinuousAtTheEnds) {
    for (Ease ease : ALL_EASES) {
        SCOPED_TRACE(static_cast<int>(ease));
        EXPECT_EQ(EaseValue(ease, 0), 0.0f);
        EXPECT_EQ(EaseValue(ease, 1), 1.0f);
        // Circ is steepest at its ends: sqrt(2e-6) is still under the tolerance.
        EXPECT_NEAR(EaseValue(ease, 1e-6f), 0.0f, 0.01f);
        EXPECT_NEAR(EaseValue(ease, 1 - 1e-6f), 1.0f, 0.01f);
        // Progress outside 0 to 1 is held at the nearer end, so overshooting time cannot carry a
        // value past its target.
        EXPECT_EQ(EaseValue(ease, -3), 0.0f);
        EXPECT_EQ(EaseValue(ease, 7), 1.0f);
    }
}

TEST(TweenEase, MidpointsMatchTheTextbookCurves) {
    // The rows check one another. An Out curve at 0.5 is one minus its In curve there, as with
    // OutBack: 1 + 0.0876975. An InOut curve at 0.25 is half its In curve at 0.5, as with
    // InOutBounce: 0.234375 / 2 = 0.1171875.
    struct Case {
        Ease ease;
        float t;
        float expected;
    };
    // Worked out by hand from the closed forms (Back overshoot 1.70158, Elastic period 0.3).
    const Case cases[] = {
        {Ease::Linear, 0.5f, 0.5f},          {Ease::InSine, 0.5f, 0.2928932f},
        {Ease::OutSine, 0.5f, 0.7071068f},   {Ease::InOutSine, 0.25f, 0.1464466f},
        {Ease::InQuad, 0.5f, 0.25f},         {Ease::OutQuad, 0.5f, 0.75f},
        {Ease::InOutQuad, 0.25f, 0.125f},    {Ease::InOutQuad, 0.75f, 0.875f},
        {Ease::InCubic, 0.5f, 0.125f},       {Ease::OutCubic, 0.5f, 0.875f},
        {Ease::InOutCubic, 0.25f, 0.0625f},  {Ease::InQuart, 0.5f, 0.0625f},
        {Ease::OutQuart, 0.5f, 0.9375f},     {Ease::InOutQuart, 0.25f, 0.03125f},
        {Ease::InQuint, 0.5f, 0.03125f},     {Ease::OutQuint, 0.5f, 0.96875f},
        {Ease::InOutQuint, 0.25f, 0.015625f}, {Ease::InExpo, 0.5f, 0.03125f},
        {Ease::OutExpo, 0.5f, 0.96875f},     {Ease::InOutExpo, 0.25f, 0.015625f},
        {Ease::InCirc, 0.5f, 0.1339746f},    {Ease::OutCirc, 0.5f, 0.8660254f},
        {Ease::InOutCirc, 0.25f, 0.0669873f}, {Ease::InBack, 0.5f, -0.0876975f},
        {Ease::OutBack, 0.5f, 1.0876975f},   {Ease::InOutBack, 0.25f, -0.0438488f},
        {Ease::InElastic, 0.5f, -0.015625f}, {Ease::OutElastic, 0.5f, 1.015625f},
        {Ease::OutBounce, 0.5f, 0.765625f},  {Ease::InBounce, 0.5f, 0.234375f},
        {Ease::InOutBounce, 0.25f, 0.1171875f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.ease));
        EXPECT_NEAR(EaseValue(c.ease, c.t), c.expected, 1e-5f);
    }
}

// ---------------------------------------------------------------- single tweens

TEST_F(TweenFixture, MoveReachesItsTargetOnTheFrameItsDurationEnds) {
    // Unlike STEP, 1/60 has no exact binary form, so thirty of them may add up to slightly more or
    // less than 0.5. The tween must still finish on frame 30, neither one early nor one late, and
    // land exactly on its target.
    constexpr float FRAME = 1.0f / 60.0f;
    int completions = 0;
    TweenHandle move = tweens.Move(transform, {3, 4, 0}, 0.5f).SetEase(Ease::Linear).OnComplete([&] { ++completions; });
    engine.Run(29, FRAME);
    EXPECT_TRUE(move.IsActive());
    EXPECT_NEAR(transform.Position().x, 3.0f * 29 / 30, 1e-4f);
    engine.Run(1, FRAME);
    EXPECT_EQ(transform.Position(), glm::vec3(3, 4, 0));
    EXPECT_FALSE(move.IsActive());
    EXPECT_EQ(completions, 1);
    // Further frames must not report the completion again.
    engine.Run(5, FRAME);
    EXPECT_EQ(completions, 1);
}

TEST_F(TweenFixture, StartValueIsReadAfterTheDelayAndRelativeAddsToIt) {
    // With SetRelative the target is an offset, so the end is not known until the start value has
    // been read.
    tweens.MoveLocal(transform, {1, 0, 0}, 0.5f).SetEase(Ease::Linear).SetRelative().SetDelay(0.25f);
    Seconds(0.125f);
    transform.SetLocalPosition({10, 0, 0});  // moved during the delay: the tween starts from here
    // The first 0.125 s uses up the rest of the delay and 0.25 s is half of the move: 10 + 0.5 =
    // 10.5.
    Seconds(0.125f + 0.25f);
    EXPECT_FLOAT_EQ(transform.LocalPosition().x, 10.5f);
    Seconds(0.25f);
    EXPECT_FLOAT_EQ(transform.LocalPosition().x, 11.0f);
}

TEST_F(TweenFixture, FromJumpsToTheGivenValueAtOnceAndEndsAtTheCurrentOne) {
    transform.SetLocalScale(glm::vec3(2));
    // From swaps the ends: the scale runs from the given 0 to the current 2. The jump to 0 happens
    // in this call, before any frame, so the object is not drawn once at its old size.
    tweens.Scale(transform, 0.0f, 0.5f).SetEase(Ease::Linear).From();
    EXPECT_EQ(transform.LocalScale(), glm::vec3(0));
    Seconds(0.25f);
    EXPECT_FLOAT_EQ(transform.LocalScale().x, 1.0f);
    Seconds(0.25f);
    EXPECT_EQ(transform.LocalScale(), glm::vec3(2));
}

TEST_F(TweenFixture, SingleAxisMoveLeavesTheOtherAxesToOthers) {
    transform.SetLocalPosition({1, 2, 3});
    tweens.MoveLocalY(transform, 0.5f, 0.5f).SetEase(Ease::Linear);
    Seconds(0.25f);
    // Changes x halfway through while y is handed back as it was. A tween that wrote the whole
    // vector would put x back to 1 in the next frame.
    transform.SetLocalPosition({7, transform.LocalPosition().y, 3});
    Seconds(0.25f);
    EXPECT_EQ(transform.LocalPosition(), glm::vec3(7, 0.5f, 3));
}

TEST_F(TweenFixture, RotationTakesTheShortWayUnlessToldToTurnBeyond) {
    transform.SetLocalEulerZ(170);
    // From 170 to -170 is 20 degrees by way of 180 but 340 by way of 0. Halfway along the short
    // way is 180, which may also read as -180, hence the absolute value below.
    tweens.RotateLocal(transform, -170, 1.0f).SetEase(Ease::Linear);
    Seconds(0.5f);
    EXPECT_NEAR(std::abs(transform.LocalEulerZ()), 180.0f, 1e-3f);  // through 180, not through 0

    GameObject& wheel = engine.CreateGameObject("wheel");
    // By the short way a turn of 360 degrees would be no turn at all. Beyond360 keeps the full
    // angle, so a quarter of the time gives 90.
    tweens.RotateLocal(wheel.GetTransform(), 360, 1.0f, RotateMode::Beyond360).SetEase(Ease::Linear);
    Seconds(0.25f);
    EXPECT_NEAR(wheel.GetTransform().LocalEulerZ(), 90.0f, 1e-3f);
}

TEST_F(TweenFixture, ValuesColoursAndAlphaTweenThroughPointersAndSetters) {
    float value = 0;
    glm::vec4 colour(1, 0, 0, 1);
    glm::vec2 size(1, 1);
    tweens.To(&value, 8.0f, 1.0f).SetEase(Ease::Linear);
    tweens.Color([&] { return colour; }, [&](glm::vec4 c) { colour = c; }, glm::vec4(0, 0, 1, 1), 1.0f)
        .SetEase(Ease::Linear);
    tweens.Size([&] { return size; }, [&](glm::vec2 s) { size = s; }, glm::vec2(3, 5), 1.0f).SetEase(Ease::Linear);
    Seconds(0.5f);
    EXPECT_FLOAT_EQ(value, 4.0f);
    EXPECT_EQ(colour, glm::vec4(0.5f, 0, 0.5f, 1));
    EXPECT_EQ(size, glm::vec2(2, 3));

    // A fade owns the alpha only: a colour set meanwhile survives it.
    tweens.Fade([&] { return colour; }, [&](glm::vec4 c) { colour = c; }, 0.0f, 0.5f).SetEase(Ease::Linear);
    // The colour tween and the fade both end in this half second. Blue comes from the first and
    // alpha 0 from the second, although the colour tween's own target has alpha 1.
    Seconds(0.5f);
    EXPECT_EQ(colour, glm::vec4(0, 0, 1, 0));
}

TEST_F(TweenFixture, AZeroLengthTweenLandsOnItsEndInTheNextFrameAlsoInsideASequence) {
    // "Fast" highlights use 0 s: they must still arrive and report completion once.
    float alpha = 1;
    float later = 0;
    int completions = 0;
    tweens.To(&alpha, 0.0f, 0).OnComplete([&] { ++completions; });
    // The zero-length tween sits at 0.25 s between two intervals, so the sequence lasts 0.5 s
    // although the tween adds nothing to it.
    tweens.Sequence().AppendInterval(0.25f).Append(tweens.To(&later, 3.0f, 0)).AppendInterval(0.25f);
    Seconds(STEP);
    EXPECT_EQ(alpha, 0.0f);
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(later, 0.0f);
    // The sequence is now at 0.375 s, past the point at 0.25 s where the tween takes effect.
    Seconds(0.25f);
    EXPECT_EQ(later, 3.0f);
    Seconds(0.25f);
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(tweens.ActiveCount(), 0);
}

TEST_F(TweenFixture, ACustomCurveShapesTheProgress) {
    float value = 0;
    tweens.To(&value, 1.0f, 1.0f).SetEase([](float t) { return t < 0.5f ? 0.0f : 1.0f; });
    // Progress 0.375 falls on the flat part at 0; the next 0.25 s brings it to 0.625, beyond the
    // step.
    Seconds(0.375f);
    EXPECT_EQ(value, 0.0f);
    Seconds(0.25f);
    EXPECT_EQ(value, 1.0f);
}

TEST_F(TweenFixture, TimeScaleZeroFreezesGameTimeTweensButNotUnscaledOnes) {
    float game = 0;
    float unscaled = 0;
    tweens.To(&game, 1.0f, 1.0f).SetEase(Ease::Linear);
    tweens.To(&unscaled, 1.0f, 1.0f).SetEase(Ease::Linear).SetUnscaled();
    engine.GetTime().SetTimeScale(0);
    Seconds(0.5f);
    EXPECT_EQ(game, 0.0f);
    EXPECT_FLOAT_EQ(unscaled, 0.5f);
    // From here 0.25 s of real time counts as 0.5 s for the game tween, while the unscaled one
    // goes from 0.5 to 0.75.
    engine.GetTime().SetTimeScale(2);
    Seconds(0.25f);
    EXPECT_FLOAT_EQ(game, 0.5f);
    EXPECT_FLOAT_EQ(unscaled, 0.75f);
}

TEST(TweenLoops, RestartYoyoAndIncrementalLoopsGiveTheRightValues) {
    // The value at a time depends on the loop it falls in. At 1.25 s Restart is a quarter into a
    // new run (0.25), while Yoyo is a quarter of the way back (0.75). Incremental starts each loop
    // where the last one ended, so 1.5 s gives 1 + 0.5. The last loop counts as a step too, and -1
    // loops never finish by themselves.
    struct Case {
        LoopType type;
        int loops;
        float at;
        float expected;
        int stepCompletes;
        bool active;
    };
    // 0 -> 1 over 1 s, linear.
    const Case cases[] = {
        {LoopType::Restart, 3, 1.25f, 0.25f, 1, true},    {LoopType::Restart, 3, 3.0f, 1.0f, 3, false},
        {LoopType::Yoyo, 2, 0.5f, 0.5f, 0, true},         {LoopType::Yoyo, 2, 1.25f, 0.75f, 1, true},
        {LoopType::Yoyo, 2, 2.0f, 0.0f, 2, false},        {LoopType::Yoyo, -1, 5.5f, 0.5f, 5, true},
        {LoopType::Incremental, 2, 1.5f, 1.5f, 1, true},  {LoopType::Incremental, 2, 2.0f, 2.0f, 2, false},
        {LoopType::Restart, -1, 40.25f, 0.25f, 40, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << static_cast<int>(c.type) << " x" << c.loops << " at " << c.at);
        // A new engine for each case keeps the endless tweens of earlier rows from running on.
        Engine engine;
        auto& tweens = engine.Service<TweenManager>();
        float value = 0;
        int steps = 0;
        TweenHandle tween = tweens.To(&value, 1.0f, 1.0f)
                                .SetEase(Ease::Linear)
                                .SetLoops(c.loops, c.type)
                                .OnStepComplete([&] { ++steps; });
        engine.Run(static_cast<int>(c.at / STEP + 0.5f), STEP);
        EXPECT_NEAR(value, c.expected, 1e-5f);
        EXPECT_EQ(steps, c.stepCompletes);
        EXPECT_EQ(tween.IsActive(), c.active);
    }
}

// ---------------------------------------------------------------- sequences

TEST_F(TweenFixture, SequencePlacesAppendJoinInsertIntervalAndCallbacksInTime) {
    float value = 0;
    // The first move takes 0 to 1 s, with the scale joined to its start. The interval runs to 1.5
    // s, where the callback fires, and the second move ends at 2.5 s. Insert places its tween at
    // 0.25 to 0.75 s, which lies inside the existing length and so does not extend the sequence.
    TweenHandle sequence = tweens.Sequence()
                               .Append(tweens.MoveLocalX(transform, 1, 1).SetEase(Ease::Linear))
                               .Join(tweens.Scale(transform, 2.0f, 0.5f).SetEase(Ease::Linear))
                               .AppendInterval(0.5f)
                               .AppendCallback(Note("callback"))
                               .Append(tweens.MoveLocalX(transform, 0, 1).SetEase(Ease::Linear))
                               .Insert(0.25f, tweens.To(&value, 10.0f, 0.5f).SetEase(Ease::Linear))
                               .InsertCallback(0, Note("first"))
                               .OnComplete(Note("done"));
    EXPECT_FLOAT_EQ(sequence.Duration(), 2.5f);

    Seconds(0.5f);
    EXPECT_FLOAT_EQ(transform.LocalPosition().x, 0.5f);
    EXPECT_EQ(transform.LocalScale(), glm::vec3(2));
    // The inserted tween is 0.25 s into its 0.5 s, so half of 10.
    EXPECT_FLOAT_EQ(value, 5.0f);
    EXPECT_EQ(log, (std::vector<std::string>{"first"}));

    Seconds(1.0f);  // t = 1.5: the interval has passed
    EXPECT_FLOAT_EQ(transform.LocalPosition().x, 1.0f);
    EXPECT_FLOAT_EQ(value, 10.0f);
    EXPECT_EQ(log, (std::vector<std::string>{"first", "callback"}));

    Seconds(0.5f);  // the second move starts from where the first ended
    // The second move must read its start when it begins. Read while the sequence was being built,
    // x would have been 0, and the move would run from 0 to 0.
    EXPECT_FLOAT_EQ(transform.LocalPosition().x, 0.5f);
    Seconds(0.5f);
    EXPECT_FLOAT_EQ(transform.LocalPosition().x, 0.0f);
    EXPECT_EQ(log, (std::vector<std::string>{"first", "callback", "done"}));
    EXPECT_FALSE(sequence.IsActive());
}

TEST_F(TweenFixture, PrependIntervalHoldsEverythingBack) {
    // The interval goes in front although it is added last: the move shifts from starting at 0 to
    // starting at 0.5 s.
    tweens.Sequence().Append(tweens.MoveLocalX(transform, 1, 0.5f).SetEase(Ease::Linear)).PrependInterval(0.5f);
    Seconds(0.5f);
    EXPECT_EQ(transform.LocalPosition().x, 0.0f);
    Seconds(0.25f);
    EXPECT_FLOAT_EQ(transform.LocalPosition().x, 0.5f);
}

TEST_F(TweenFixture, CallbacksOfASequenceAndItsTweensRunInTimeOrder) {
    tweens.Sequence()
        .OnStart(Note("sequence start"))
        .Append(tweens.MoveLocalX(transform, 1, 0.25f).OnStart(Note("move start")).OnComplete(Note("move done")))
        .InsertCallback(0.125f, Note("middle"))
        .AppendCallback(Note("end"))
        .OnComplete(Note("sequence done"))
        .OnKill(Note("sequence killed"));
    // Two pairs share a moment, and their order is part of the contract. At 0 s the sequence
    // starts before its tween does; at 0.25 s the tween completes before the callback appended
    // behind it. The kill comes last, after completion.
    Seconds(1);
    EXPECT_EQ(log, (std::vector<std::string>{"sequence start", "move start", "middle", "move done", "end",
                                             "sequence done", "sequence killed"}));
}

TEST_F(TweenFixture, ARestartingSequenceReplaysFromItsStartValues) {
    // The plus mark of a growing building: rise and fade together, for ever.
    float alpha = 1;
    int beats = 0;
    tweens.Sequence()
        .Append(tweens.MoveLocalY(transform, 0.5f, 1).SetEase(Ease::Linear))
        .Join(tweens.To(&alpha, 0.0f, 1).SetEase(Ease::Linear))
        .AppendCallback([&] { ++beats; })
        .SetLoops(-1);
    Seconds(0.5f);
    EXPECT_FLOAT_EQ(transform.LocalPosition().y, 0.25f);
    EXPECT_FLOAT_EQ(alpha, 0.5f);
    Seconds(0.75f);  // t = 1.25: a quarter into the second loop
    // Each loop has to begin at y = 0 and alpha = 1 again. If it took the values left by the loop
    // before, y would stay at 0.5 and alpha at 0.
    EXPECT_FLOAT_EQ(transform.LocalPosition().y, 0.125f);
    EXPECT_FLOAT_EQ(alpha, 0.75f);
    EXPECT_EQ(beats, 1);
    Seconds(2);
    // At 3.25 s three loops have ended, and the callback at the end of each has run once.
    EXPECT_EQ(beats, 3);
}

TEST_F(TweenFixture, AYoyoSequenceRunsItsTweensBackwards) {
    // The way back mirrors time: 1.25 s shows what 0.75 s showed, with y half undone and x still
    // at 1, and 1.75 s shows what 0.25 s showed. The tweens must therefore unwind in reverse
    // order, the y move before the x move.
    tweens.Sequence()
        .Append(tweens.MoveLocalX(transform, 1, 0.5f).SetEase(Ease::Linear))
        .Append(tweens.MoveLocalY(transform, 1, 0.5f).SetEase(Ease::Linear))
        .SetLoops(2, LoopType::Yoyo);
    Seconds(1);
    EXPECT_EQ(transform.LocalPosition(), glm::vec3(1, 1, 0));
    Seconds(0.25f);
    EXPECT_EQ(transform.LocalPosition(), glm::vec3(1, 0.5f, 0));
    Seconds(0.5f);
    EXPECT_EQ(transform.LocalPosition(), glm::vec3(0.5f, 0, 0));
    Seconds(0.25f);
    EXPECT_EQ(transform.LocalPosition(), glm::vec3(0, 0, 0));
    EXPECT_EQ(tweens.ActiveCount(), 0);
}

TEST_F(TweenFixture, NestedSequencesAreDrivenByTheirParent) {
    TweenHandle inner = tweens.Sequence()
                            .Append(tweens.MoveLocalX(transform, 1, 0.5f).SetEase(Ease::Linear))
                            .AppendCallback(Note("inner"));
    // Handing inner over makes it part of the outer sequence, so it waits out the interval and
    // runs from 0.25 to 0.75 s. Started by itself it would have reached x = 1 by 0.5 s.
    tweens.Sequence().AppendInterval(0.25f).Append(inner).AppendCallback(Note("outer"));
    Seconds(0.5f);
    EXPECT_FLOAT_EQ(transform.LocalPosition().x, 0.5f);
    Seconds(0.25f);
    // Both callbacks fall at 0.75 s, and the nested one runs before what follows it.
    EXPECT_EQ(log, (std::vector<std::string>{"inner", "outer"}));
    EXPECT_EQ(tweens.ActiveCount(), 0);
}

TEST_F(TweenFixture, ASequenceRefusesBadContents) {
    LogCapture capture;
    TweenHandle started = tweens.MoveLocalX(transform, 1, 1);
    // One frame is enough to start the tween, after which a sequence may no longer take it over.
    Seconds(STEP);
    TweenHandle sequence = tweens.Sequence().Append(started).Append(TweenHandle{});
    // Adding a sequence to itself is the third refusal, after the started tween and the empty
    // handle. Each one logs a warning and leaves the length at 0.
    sequence.Append(sequence);
    EXPECT_EQ(capture.Count(LogLevel::Warning), 3u);
    EXPECT_TRUE(capture.Contains("[TweenManager] A tween that has started cannot join a sequence"));
    EXPECT_FLOAT_EQ(sequence.Duration(), 0);
    EXPECT_TRUE(started.IsActive());  // left running on its own
}

// ---------------------------------------------------------------- kill, complete, handles

TEST_F(TweenFixture, CompleteByTagJumpsToTheEndAndRunsOnCompleteOnce) {
    // Tags are compared by address, not by content: both integers are 0, yet they name different
    // groups.
    const int owner = 0;
    const int other = 0;
    float a = 0;
    float b = 0;
    float c = 0;
    int completions = 0;
    tweens.To(&a, 1.0f, 1).SetTag(&owner).OnComplete([&] { ++completions; });
    tweens.To(&b, 2.0f, 1).SetTag(&owner).SetDelay(5).OnComplete([&] { ++completions; });
    tweens.To(&c, 3.0f, 1).SetTag(&other).SetLoops(-1);
    Seconds(0.25f);

    // Completing skips what is left of a delay as well: b still had most of its 5 s to wait, yet
    // it lands on 2 and reports completion. The return value is the number of tweens finished.
    EXPECT_EQ(tweens.Complete(&owner), 2);
    EXPECT_EQ(a, 1.0f);
    EXPECT_EQ(b, 2.0f);
    EXPECT_EQ(completions, 2);
    EXPECT_FALSE(tweens.IsTweening(&owner));
    EXPECT_TRUE(tweens.IsTweening(&other));
    Seconds(1);
    EXPECT_EQ(completions, 2);
    EXPECT_EQ(tweens.Complete(&owner), 0);
    // A null tag matches nothing, so the untagged case cannot sweep up other tweens.
    EXPECT_EQ(tweens.Complete(nullptr), 0);

    // Completing an endless tween ends the loop it is in.
    EXPECT_EQ(tweens.Complete(&other), 1);
    EXPECT_EQ(c, 3.0f);
}

TEST_F(TweenFixture, KillByTagStopsWhereItIsWithoutCompleting) {
    float value = 0;
    int completions = 0;
    int kills = 0;
    tweens.To(&value, 1.0f, 1).SetEase(Ease::Linear).SetTag(this).OnComplete([&] { ++completions; }).OnKill([&] {
        ++kills;
    });
    Seconds(0.5f);
    EXPECT_EQ(tweens.Kill(this), 1);
    // More time passes so that a tween that was merely marked, but still moving, would be noticed.
    Seconds(1);
    EXPECT_FLOAT_EQ(value, 0.5f);
    EXPECT_EQ(completions, 0);
    EXPECT_EQ(kills, 1);
    EXPECT_EQ(tweens.ActiveCount(), 0);
}

TEST_F(TweenFixture, KillByTargetWithCompleteLeavesTheTransformAtTheEnd) {
    tweens.MoveLocal(transform, {2, 0, 0}, 1);
    tweens.Scale(transform, 3.0f, 1);
    Seconds(0.25f);
    // No tag was set here: tweens made for a transform are also found by that transform's address.
    // The true asks for completion first, so both land on their ends instead of stopping a quarter
    // of the way.
    EXPECT_EQ(tweens.Kill(&transform, true), 2);
    EXPECT_EQ(transform.LocalPosition(), glm::vec3(2, 0, 0));
    EXPECT_EQ(transform.LocalScale(), glm::vec3(3));
}

TEST_F(TweenFixture, StaleHandlesAreHarmlessEvenWhenTheirRecordIsReused) {
    float first = 0;
    float second = 0;
    TweenHandle old = tweens.To(&first, 1.0f, 0.25f);
    Seconds(0.5f);
    EXPECT_FALSE(old.IsActive());
    // Made once the old tween has ended, so it may take over the same record. None of the calls
    // through the old handle may reach it: a kill, pause or 9 s delay would keep second from
    // reaching 0.5 below.
    TweenHandle fresh = tweens.To(&second, 1.0f, 1).SetEase(Ease::Linear);
    old.Kill();
    old.Complete();
    old.Pause();
    old.SetDelay(9);
    EXPECT_EQ(old.Elapsed(), 0.0f);
    EXPECT_TRUE(fresh.IsActive());
    Seconds(0.5f);
    EXPECT_FLOAT_EQ(second, 0.5f);
    EXPECT_FALSE(TweenHandle{}.IsActive());
}

TEST_F(TweenFixture, PausePlayAndRestartThroughTheHandle) {
    float value = 0;
    // Without auto-kill a finished tween keeps its record and its handle stays good, which is what
    // makes the later Restart possible.
    TweenHandle tween = tweens.To(&value, 1.0f, 1).SetEase(Ease::Linear).SetAutoKill(false);
    Seconds(0.25f);
    tween.Pause();
    Seconds(0.5f);
    EXPECT_FLOAT_EQ(value, 0.25f);
    EXPECT_FLOAT_EQ(tween.Elapsed(), 0.25f);
    tween.Play();
    // Only 0.75 s were left, so the tween finishes and then rests at its end.
    Seconds(1);
    EXPECT_EQ(value, 1.0f);
    EXPECT_TRUE(tween.IsActive());  // kept at its end
    EXPECT_FALSE(tween.IsPlaying());
    tween.Restart();
    // Restart puts the start value back at once, without waiting for a frame.
    EXPECT_EQ(value, 0.0f);
    Seconds(0.5f);
    EXPECT_FLOAT_EQ(value, 0.5f);

    // A restarted sequence rewinds its tweens and runs its opening callback again.
    TweenHandle sequence = tweens.Sequence()
                               .InsertCallback(0, Note("opening"))
                               .Append(tweens.MoveLocalX(transform, 1, 0.5f).SetEase(Ease::Linear));
    Seconds(0.25f);
    sequence.Restart();
    EXPECT_EQ(transform.LocalPosition().x, 0.0f);
    // Drops the note from the first run, so the one found below can only come from the replay.
    log.clear();
    Seconds(0.25f);
    EXPECT_EQ(log, (std::vector<std::string>{"opening"}));
    EXPECT_FLOAT_EQ(transform.LocalPosition().x, 0.5f);
}

TEST_F(TweenFixture, ACallbackMayReplaceItselfWhileItRuns) {
    float value = 0;
    int calls = 0;
    TweenHandle tween = tweens.To(&value, 1.0f, 1);
    // The handle is captured by value, so the callback keeps its own copy. Setting OnUpdate from
    // inside replaces the very function that is running, so the manager must keep that function
    // alive until it returns.
    tween.OnUpdate([&, tween] {
        ++calls;
        std::string padding(64, 'x');  // a capture too big to be stored in place
        tween.OnUpdate([&, padding] { calls += 100; });
    });
    Seconds(STEP);
    Seconds(STEP);
    // The first frame adds 1 through the original callback and the second adds 100 through its
    // replacement.
    EXPECT_EQ(calls, 101);
}

// ---------------------------------------------------------------- liveness and re-entrancy

TEST_F(TweenFixture, ATweenWhoseTargetIsDestroyedIsKilled) {
    GameObject& doomed = engine.CreateGameObject("doomed");
    Owner& owner = box.AddComponent<Owner>();
    float value = 0;
    int kills = 0;
    TweenHandle move = tweens.Move(doomed.GetTransform(), {5, 0, 0}, 1).OnKill([&] { ++kills; });
    // The sequence itself has no target; only the tween inside it does, and that one is not due
    // until 0.5 s. Losing the transform must still end the whole sequence.
    TweenHandle inSequence =
        tweens.Sequence().AppendInterval(0.5f).Append(tweens.Scale(doomed.GetTransform(), 2.0f, 1)).OnKill([&] {
            ++kills;
        });
    TweenHandle linked = tweens.To(&value, 1.0f, 1).SetLink(owner);
    Seconds(0.25f);
    engine.Destroy(doomed);
    // Only the component goes, while box lives on, so the link has to watch the component itself.
    engine.Destroy(owner);
    Seconds(STEP);  // destruction happens at the end of the frame
    Seconds(1);
    EXPECT_FALSE(move.IsActive());
    EXPECT_FALSE(inSequence.IsActive());
    EXPECT_FALSE(linked.IsActive());
    // The linked tween has no OnKill, so the two counted are the move and the sequence, once each.
    EXPECT_EQ(kills, 2);
    EXPECT_EQ(tweens.ActiveCount(), 0);
}

TEST_F(TweenFixture, CallbacksMayKillAndCreateTweensDuringTheUpdate) {
    float a = 0;
    float b = 0;
    float c = 0;
    // Declared ahead of the first tween because its callback refers to both handles before they
    // are assigned.
    TweenHandle second;
    TweenHandle made;
    // This tween is made first and updated first, so its callback kills second before that one has
    // moved b. The check on IsActive makes the swap happen once, as second stays inactive
    // afterwards.
    tweens.To(&a, 1.0f, 1).SetEase(Ease::Linear).OnUpdate([&] {
        if (second.IsActive()) {
            second.Kill();
            made = tweens.To(&c, 1.0f, 0.5f).SetEase(Ease::Linear).OnComplete([&] { tweens.KillAll(); });
        }
    });
    second = tweens.To(&b, 1.0f, 1).SetEase(Ease::Linear);
    TweenHandle self = tweens.To(&b, 1.0f, 1);
    self.OnStart([self] { self.Kill(); });

    Seconds(STEP);
    EXPECT_EQ(b, 0.0f);  // killed before it moved, by another tween and by itself
    EXPECT_EQ(c, 0.0f);  // made during the pass: moves from the next frame
    Seconds(0.5f);
    EXPECT_EQ(c, 1.0f);
    EXPECT_FALSE(made.IsActive());
    EXPECT_EQ(tweens.ActiveCount(), 0);  // its OnComplete killed the rest
    // Five frames of 0.125 s: in the last one this tween still moves before c completes and kills
    // it.
    EXPECT_FLOAT_EQ(a, 0.625f);
}

TEST_F(TweenFixture, AWarmPoolMakesNoNewRecords) {
    float value = 0;
    // One burst makes four tweens: the sequence, the two inside it and a separate one. Each ends
    // after 0.25 s, so the half second that follows gives them all time to finish and release
    // their records.
    auto burst = [&] {
        tweens.Sequence().Append(tweens.To(&value, 1.0f, 0.25f)).Join(tweens.ShakePosition(transform, 0.25f, 1.0f));
        tweens.To(&value, 2.0f, 0.25f);
    };
    burst();
    Seconds(0.5f);
    // Taken after the first burst, when the pool has grown to what one burst needs; twenty more
    // must get by with the same records.
    const size_t warm = tweens.PooledRecords();
    for (int i = 0; i < 20; ++i) {
        burst();
        Seconds(0.5f);
    }
    EXPECT_EQ(tweens.PooledRecords(), warm);
}

// ---------------------------------------------------------------- shakes and punches

std::vector<glm::vec3> ShakePath(std::uint64_t seed, glm::vec3 start) {
    Engine engine;
    // The seed is set before the shake is made, and each call has an engine of its own, so two
    // calls with one seed start from the same state.
    engine.Service<Random>().SetSeed(seed);
    auto& tweens = engine.Service<TweenManager>();
    Transform& transform = engine.CreateGameObject("shaken").GetTransform();
    transform.SetLocalPosition(start);
    ShakeSettings settings;
    settings.vibrato = 20;
    tweens.ShakePosition(transform, 1.0f, 0.5f, settings).SetEase(Ease::Linear);
    std::vector<glm::vec3> path;
    // Eight steps of 0.125 s cover the full second, so the last entry is the position after the
    // shake has ended.
    for (int i = 0; i < 8; ++i) {
        engine.Run(1, STEP);
        path.push_back(transform.LocalPosition());
    }
    return path;
}

TEST(TweenShake, ShakesAreDeterministicForASeedStayWithinStrengthAndReturnToTheStart) {
    const glm::vec3 start(2, 3, 0);
    const auto path = ShakePath(42, start);
    EXPECT_EQ(path, ShakePath(42, start));
    EXPECT_NE(path, ShakePath(43, start));
    EXPECT_EQ(path.back(), start);
    // Guards the other checks: a shake that never moved would be within its strength and end at
    // the start as well.
    bool moved = false;
    // Leaves out the last point, which is compared with the start exactly, and allows a little
    // rounding beyond the strength of 0.5.
    for (size_t i = 0; i + 1 < path.size(); ++i) {
        EXPECT_LE(glm::length(glm::vec2(path[i] - start)), 0.5f + 1e-4f);
        EXPECT_EQ(path[i].z, 0.0f);
        moved = moved || path[i] != start;
    }
    EXPECT_TRUE(moved);
}

TEST_F(TweenFixture, AHitShakeWithoutVibratoStillEndsAtTheStart) {
    transform.SetLocalPosition({1, 1, 0});
    ShakeSettings hit;
    hit.vibrato = 0;
    hit.fadeOut = true;
    TweenHandle shake = tweens.ShakePosition(transform, 0.1f, 0.07f, hit);
    // Half of the 0.1 s duration. Even with a vibrato of 0 the transform must be off its place
    // here, and the next frame must bring it back exactly.
    engine.Run(1, 0.05f);
    EXPECT_NE(transform.LocalPosition(), glm::vec3(1, 1, 0));
    engine.Run(1, 0.05f);
    EXPECT_EQ(transform.LocalPosition(), glm::vec3(1, 1, 0));
    EXPECT_FALSE(shake.IsActive());
}

TEST_F(TweenFixture, PunchesAndRotationShakesSettleBackWhereTheyStarted) {
    transform.SetLocalScale(glm::vec3(1));
    transform.SetLocalEulerZ(30);
    tweens.PunchScale(transform, glm::vec3(0.3f), 0.5f, 3, 0.5f).SetEase(Ease::Linear);
    tweens.ShakeRotation(transform, 0.5f, 15);
    float largest = 0;
    float smallest = 0;
    bool turned = false;
    // Four steps of 0.125 s span the 0.5 s of both tweens, so the values after the loop are the
    // settled ones.
    for (int i = 0; i < 4; ++i) {
        engine.Run(1, STEP);
        // Offsets are measured from the resting scale of 1. The outward swing may reach the punch
        // of 0.3, and the opposite one 0.3 * 0.5 = 0.15.
        largest = std::max(largest, transform.LocalScale().x - 1);
        smallest = std::min(smallest, transform.LocalScale().x - 1);
        turned = turned || std::abs(transform.LocalEulerZ() - 30) > 1e-3f;
    }
    EXPECT_GT(largest, 0.0f);
    EXPECT_LE(largest, 0.3f);
    EXPECT_LT(smallest, 0.0f);
    EXPECT_GE(smallest, -0.15f);  // the swing back is halved by the elasticity
    EXPECT_TRUE(turned);
    EXPECT_EQ(transform.LocalScale(), glm::vec3(1));
    EXPECT_NEAR(transform.LocalEulerZ(), 30.0f, 1e-3f);
}

}  // namespace

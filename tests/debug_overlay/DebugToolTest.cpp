/*
 * Runs the debug panel against a real engine and checks how its widgets come about and what they
 * do. Widgets reach the full view from three sides: annotated members found by scanning
 * components, records handed over by binders, and the static Create calls. The tests then work the
 * widgets directly and look at the component, the recorded calls or the captured log. The panel is
 * reached through one static instance, so what a test finds there depends on which tool was made
 * first and whether it still lives.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "debug_overlay/CommonBinder.h"
#include "debug_overlay/DebugTool.h"
#include "debug_overlay/DebugToolAttribute.h"
#include "debug_overlay/DebugToolRig.h"
#include "debug_overlay/FullView.h"
#include "debug_overlay/SingleBinder.h"
#include "debug_overlay/Window.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/Preferences.h"
#include "platform/Reflection.h"
#include "platform/Scene.h"
#include "progression/TempPrefsDir.h"

using namespace Tessel::DebugTool;

namespace {

// Every kind of member the scan meets, two of them annotated wrongly.
class Annotated : public Platform::Component {
public:
    int resets = 0;
    std::vector<float> angles;
    bool fast = false;
    float volume = 0.0f;
    bool muted = false;
    int count = 0;
    bool lights = false;
    float speed = 0.0f;

    // The methods leave a trace of each call, so a test can tell a call made during set-up from
    // one made by a widget.
    void Reset() { ++resets; }
    void Rotate(float angle) { angles.push_back(angle); }
    void SetFast(bool on) { fast = on; }
    // Takes a float, which a button cannot supply; it is there to be refused.
    void Jump(float) {}

    void RegisterMembers(Platform::MemberRegistry& members) override {
        members
            .Property<bool>(
                "Lights", [this] { return lights; }, [this](bool on) { lights = on; })
            .With(DTToggle("Lights"));
        // The default of true differs from the member's initial false, which shows that set-up
        // writes the default back.
        members.Field("muted", *this, &Annotated::muted).With(DTToggle("Muted", true));
        // A range works on float and this member is an int, so the scan logs an error and makes no
        // widget.
        members.Field("count", *this, &Annotated::count).With(DTRange("Count"));
        // With an empty description the widget takes the member's name, "volume". The range starts
        // at 0.5, runs from 0 to 2, stays off the main view and prints one decimal.
        members.Field("volume", *this, &Annotated::volume).With(DTRange("", 0.5f, 0.0f, 2.0f, false, "%.1f"));
        // Registered without an attribute, so it gets neither a widget nor an error.
        members.Field("speed", *this, &Annotated::speed);
        members.Method("SetFast", *this, &Annotated::SetFast).With(DTToggle("Fast", false, false));
        members.Method("Jump", *this, &Annotated::Jump).With(DTButton("Jump"));
        members.Method("Rotate", *this, &Annotated::Rotate).With(DTRange("Rotate X", 0.0f, 0.0f, 90.0f));
        members.Method("Reset", *this, &Annotated::Reset).With(DTButton());
    }
};

class DebugToolTest : public ::testing::Test {
protected:
    // The preferences are bound before a test can make a tool, so they are in the container when
    // the tool is built.
    DebugToolTest() : _preferences(_folder.Path()) { _engine.GetContainer().Bind(_preferences); }

    // The scan covers components that exist by now, so tests add theirs before calling this. The
    // optional callback receives the common binder and can give it records.
    DebugTool& MakeTool(const std::function<void(CommonBinder&)>& configure = {}) {
        return DebugToolRig::Create(_engine.Scenes().ActiveScene(), configure);
    }

    // The pointers do not own the widgets, and the list is a snapshot: collect it again after
    // adding a widget.
    static std::vector<Widget*> Widgets(const DebugTool& tool) {
        std::vector<Widget*> widgets;
        for (const auto& wrapper : tool.GetFullView().Wrappers()) widgets.push_back(&wrapper->GetWidget());
        return widgets;
    }

    // Declaration order matters. The store needs the folder's path, and members are destroyed in
    // reverse, so the engine goes before the preferences bound to it and the folder goes last.
    TempPrefsDir _folder;
    Platform::Preferences _preferences;
    Platform::Engine _engine;
};

struct Expected {
    const char* description;
    WidgetKind kind;
    bool pinned;
};

TEST_F(DebugToolTest, EachAnnotatedMemberGetsItsWidgetInScanOrder) {
    Annotated& component = _engine.CreateGameObject("Annotated").AddComponent<Annotated>();
    Platform::LogCapture log;
    DebugTool& tool = MakeTool();

    // Buttons, then ranges, then toggles; methods before fields before properties.
    const Expected expected[] = {{"Reset", WidgetKind::Button, true},  {"Rotate X", WidgetKind::Range, true},
                                 {"volume", WidgetKind::Range, false}, {"Fast", WidgetKind::Toggle, false},
                                 {"Muted", WidgetKind::Toggle, true},  {"Lights", WidgetKind::Toggle, true}};
    // Eight members carry an attribute and two are refused, which leaves six. "Lights" is
    // registered first yet comes last, because the order follows widget kind and then member kind.
    const auto& wrappers = tool.GetFullView().Wrappers();
    ASSERT_EQ(wrappers.size(), std::size(expected));
    for (std::size_t i = 0; i < wrappers.size(); ++i) {
        EXPECT_EQ(wrappers[i]->GetWidget().Description(), expected[i].description) << i;
        EXPECT_EQ(wrappers[i]->GetWidget().Kind(), expected[i].kind) << expected[i].description;
        EXPECT_EQ(wrappers[i]->IsOnMain(), expected[i].pinned) << expected[i].description;
    }
    EXPECT_TRUE(
        log.Contains(Platform::LogLevel::Error,
                     "[DebugToolAttributesLoader] Exception in method: 'Jump' of 'Annotated. a button needs "
                     "nothing, the member has float'"));
    EXPECT_TRUE(
        log.Contains(Platform::LogLevel::Error,
                     "[DebugToolAttributesLoader] Exception in field: 'count' of 'Annotated'. a range needs "
                     "float, the member has int"));

    // Set-up told the members their defaults: the toggle always, the slider too.
    EXPECT_TRUE(component.muted);
    // Both the 0.5 here and the single 0 in the angles come from set-up; no widget has been
    // touched yet.
    EXPECT_FLOAT_EQ(component.volume, 0.5f);
    EXPECT_EQ(component.angles, std::vector<float>{0.0f});

    // The indexes follow the expected table, and the casts below rely on the kinds checked against
    // it.
    const std::vector<Widget*> widgets = Widgets(tool);
    static_cast<ButtonWidget*>(widgets[0])->Click();
    EXPECT_EQ(component.resets, 1);
    static_cast<RangeWidget*>(widgets[1])->SetValue(45.0f);
    EXPECT_EQ(component.angles, (std::vector<float>{0.0f, 45.0f}));
    auto* volume = static_cast<RangeWidget*>(widgets[2]);
    EXPECT_EQ(volume->MinText(), "0.0");
    EXPECT_EQ(volume->MaxText(), "2.0");
    volume->SetValue(7.0f);  // clamped to the slider's end
    EXPECT_FLOAT_EQ(component.volume, 2.0f);
    EXPECT_EQ(volume->ValueText(), "2.0");
    static_cast<ToggleWidget*>(widgets[3])->SetValue(true);
    EXPECT_TRUE(component.fast);
    static_cast<ToggleWidget*>(widgets[5])->SetValue(true);
    EXPECT_TRUE(component.lights);
    // No format was given for this range, so it prints the default two decimals, unlike the
    // volume's "2.0".
    EXPECT_EQ(static_cast<RangeWidget*>(widgets[1])->MaxText(), "90.00");
}

TEST_F(DebugToolTest, InactiveComponentsAreNotScannedAndGoneOnesAreReported) {
    Platform::GameObject& hidden = _engine.CreateGameObject("Hidden");
    hidden.AddComponent<Annotated>();
    hidden.SetActive(false);
    Platform::GameObject& shown = _engine.CreateGameObject("Shown");
    Annotated& component = shown.AddComponent<Annotated>();
    DebugTool& tool = MakeTool();
    // Two components with six usable members each would give twelve.
    ASSERT_EQ(tool.GetFullView().Wrappers().size(), 6u);  // one component's widgets

    Widget& reset = tool.GetFullView().Wrappers().front()->GetWidget();
    EXPECT_EQ(component.resets, 0);
    // Destroys the object at once while the panel keeps its widget. The component reference
    // dangles from here on, so the count is read before this line.
    _engine.DestroyImmediate(shown);
    Platform::LogCapture log;
    static_cast<ButtonWidget&>(reset).Click();
    EXPECT_TRUE(
        log.Contains(Platform::LogLevel::Error, "'Reset' belongs to a component that no longer exists"));
}

TEST_F(DebugToolTest, BindersAddTheirRecordsButtonsRangesTogglesAndRunTheirEvents) {
    std::vector<std::string> calls;
    // The records are handed over as toggles, ranges, buttons, yet the widgets come out as button,
    // range, toggle.
    DebugTool& tool = MakeTool([&](CommonBinder& binder) {
        binder.SetToggles(
            {{{[&](bool on) { calls.push_back(on ? "toggle on" : "toggle off"); }}, {"Toggle", true}, true}});
        binder.SetRanges(
            {{{[&](float v) { calls.push_back("range " + std::to_string(static_cast<int>(v))); }},
              {"Range", 3.0f, 0.0f, 5.0f},
              false}});
        binder.SetButtons(
            {{{[&] { calls.push_back("first"); }, [&] { calls.push_back("second"); }}, {"Button"}, true}});
    });
    const std::vector<Widget*> widgets = Widgets(tool);
    ASSERT_EQ(widgets.size(), 3u);
    EXPECT_EQ(widgets[0]->Description(), "Button");
    EXPECT_EQ(widgets[1]->Description(), "Range");
    EXPECT_EQ(widgets[2]->Description(), "Toggle");
    static_cast<ButtonWidget*>(widgets[0])->Click();
    // The first two entries come from set-up, which reports each default, the range before the
    // toggle. The click then runs both of the button's events in the order they were listed.
    EXPECT_EQ(calls, (std::vector<std::string>{"range 3", "toggle on", "first", "second"}));

    // A single binder made later adds its record through the common binder.
    Platform::GameObject& object = _engine.CreateGameObject("Binder");
    object.AddComponent<ButtonBinder>(ButtonBinderInfo{{[&] { calls.push_back("late"); }}, {"Late"}, false});
    ASSERT_EQ(Widgets(tool).size(), 4u);
    // The late button lands at the end of the list, behind the toggle; it is not sorted in among
    // the buttons.
    static_cast<ButtonWidget*>(Widgets(tool).back())->Click();
    EXPECT_EQ(calls.back(), "late");
}

TEST_F(DebugToolTest, ASecondToolIsDestroyedAndTheFirstKeepsWorking) {
    DebugTool& first = MakeTool();
    Platform::LogCapture log;
    MakeTool();
    EXPECT_TRUE(log.Contains(Platform::LogLevel::Error,
                             "[DebugTool] Debug tool already exist! This one will be destroyed"));
    _engine.Tick(1.0f / 60.0f);  // the duplicate goes at the end of the frame
    ASSERT_EQ(DebugTool::Instance(), &first);
    int clicks = 0;
    // The static call has no tool argument. It goes to the registered instance, which has to be
    // the first tool still.
    DebugTool::CreateButton([&] { ++clicks; }, "Added in code");
    ASSERT_EQ(first.GetFullView().Wrappers().size(), 1u);
    static_cast<ButtonWidget&>(first.GetFullView().Wrappers().front()->GetWidget()).Click();
    EXPECT_EQ(clicks, 1);
}

TEST_F(DebugToolTest, WithoutAPanelCodeAddsNothingAndIsWarned) {
    // Instance() is static, so this also needs the tools of earlier tests to have cleared it.
    ASSERT_EQ(DebugTool::Instance(), nullptr);
    Platform::LogCapture log;
    DebugTool::CreateButton([] {}, "Button");
    DebugTool::CreateToggle([](bool) {}, "Toggle");
    DebugTool::CreateRange([](float) {}, "Range");
    EXPECT_EQ(log.Count(Platform::LogLevel::Warning), 3u);
    EXPECT_TRUE(log.Contains("[DebugTool] Not initialized"));
}

// A format is handed to printf-style code with one float, so it needs exactly one float
// conversion. "%%" is literal text and does not count, while the lone "%" ending "%.2f%" spoils
// the format.
TEST(RangeFormat, OnlyOneFloatConversionIsAccepted) {
    for (const char* good : {"%.2f", "%5.1f ms", "%g", "x%.0f%%"})
        EXPECT_TRUE(RangeWidget::IsFloatFormat(good)) << good;
    for (const char* bad : {"", "%d", "%s", "%.2f %.2f", "%n", "%.2f%"})
        EXPECT_FALSE(RangeWidget::IsFloatFormat(bad)) << bad;
    RangeWidget range;
    RangeInfo info;
    info.Format = "%s";  // would read a string that is not there
    // A refused format is replaced by the default, so the range stays usable.
    range.Set([](float) {}, info);
    EXPECT_EQ(range.Format(), DTRange::DEFAULT_FORMAT);
}

}  // namespace

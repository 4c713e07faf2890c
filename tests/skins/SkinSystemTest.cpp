/*
 * Checks how the skin system keeps one selected skin per kind and carries skin state through the
 * preferences. Availability and lock are stored under keys made from the skin's id, and the
 * selection as a list of ids under current_skin. A restart is played by resetting the game and
 * calling Start on the same folder, and tests that need odd stored data write it there before
 * Start. Fallbacks and refusals are read from a log capture, which has to exist before the step
 * that logs.
 */
#include "skins/SkinSystem.h"

#include <gtest/gtest.h>

#include "extensions/PrefsExtensions.h"
#include "platform/Log.h"
#include "skins/SkinFixture.h"

using Tessel::Extensions::PrefsExtensions;
using namespace Tessel::SkinSystem;

namespace {

// Keeps the order of the input, so comparing the result with a list also checks the order unless
// the test sorts both.
std::vector<std::string> Ids(const std::vector<Skin*>& skins) {
    std::vector<std::string> ids;
    for (Skin* skin : skins) ids.push_back(skin->Id());
    return ids;
}

using SkinSystemTest = SkinTest;

TEST(SkinStateTest, SerializeAndDeserialize) {
    const SkinState state = {{"IsAvailable", "True"}, {"Level", "3"}};
    EXPECT_EQ(Skin::SerializeInfo(state), "IsAvailable#True|Level#3|");
    EXPECT_EQ(Skin::DeserializeInfo("IsAvailable#True|Level#3|"), state);
    // Pieces without exactly two parts are skipped, the rest kept.
    EXPECT_EQ(Skin::DeserializeInfo("junk|a#b#c|IsAvailable#False||x#"),
              (SkinState{{"IsAvailable", "False"}, {"x", ""}}));
    EXPECT_TRUE(Skin::DeserializeInfo("").empty());
}

TEST_F(SkinSystemTest, FreshInstallSelectsAndStoresTheDefaults) {
    auto game = Start();
    EXPECT_EQ(Ids(game->system->Current()), (std::vector<std::string>{"c0", "b0", "f0"}));
    EXPECT_EQ(PrefsExtensions::GetStringArray(*game->prefs, "current_skin"), (std::vector<std::string>{"c0", "b0", "f0"}));
    EXPECT_TRUE(game->Skin("c0")->IsAvailable());
    EXPECT_FALSE(game->Skin("c3")->IsAvailable());
    // Nothing has changed c3, so starting the game must not write a key for it.
    EXPECT_FALSE(game->prefs->HasKey("Skin_c3"));
    EXPECT_TRUE(game->system->IsNewContentAvailable());
}

TEST_F(SkinSystemTest, AvailabilityLockAndSelectionSurviveARestart) {
    auto game = Start();
    game->Skin<TesselSkin>("c3")->SetAvailable(true);
    game->Skin<TesselSkin>("c3")->SetLocked(true);
    // Availability does not touch the selection: b0 is switched off here and is still the selected
    // building after the restart.
    game->Skin<TesselSkin>("b0")->SetAvailable(false);
    // f2 is not available and c3 is locked by now, yet both are accepted, so a caller that cares
    // has to check this itself.
    game->system->SelectSkin(*game->Skin("f2"));
    game->system->SelectSkin(*game->Skin("c3"));
    EXPECT_EQ(game->prefs->GetString("Skin_c3"), "IsAvailable#True|");
    EXPECT_EQ(game->prefs->GetInt("Skin__locked_c3"), 1);
    // The old game must be gone first. Assigning Start() directly would build the new game while
    // the old one still lived on the same folder.
    game.reset();

    game = Start();
    EXPECT_TRUE(game->Skin("c3")->IsAvailable());
    EXPECT_TRUE(game->Skin<TesselSkin>("c3")->IsLocked());
    EXPECT_FALSE(game->Skin("b0")->IsAvailable());
    EXPECT_EQ(Ids(game->system->Current()), (std::vector<std::string>{"c3", "b0", "f2"}));
    // Unlocking has to reach the store too, or the 1 written earlier would lock c3 again at the
    // next start.
    game->Skin<TesselSkin>("c3")->SetLocked(false);
    game.reset();

    game = Start();
    EXPECT_FALSE(game->Skin<TesselSkin>("c3")->IsLocked());
}

TEST_F(SkinSystemTest, LiveSkinsAreCopiesOfTheAuthoredOnes) {
    auto game = Start();
    game->Skin("c5")->SetAvailable(true);
    // The fixture hands the same asset to every game it starts, so a change leaking into it would
    // alter the state the next game begins with.
    for (const auto& authored : _asset.SkinReferences) {
        if (authored->Id() == "c5") {
            EXPECT_FALSE(authored->IsAvailable());
        }
    }
}

TEST_F(SkinSystemTest, IgnorePrefsSkinKeepsItsAuthoredStateButStillWrites) {
    auto game = Start();
    // The setters write as for other skins, but loading passes over the stored values, so "ghost"
    // comes back available and locked.
    game->Skin<TesselSkin>("ghost")->SetAvailable(false);
    game->Skin<TesselSkin>("ghost")->SetLocked(false);
    EXPECT_EQ(game->prefs->GetString("Skin_ghost"), "IsAvailable#False|");
    game.reset();
    game = Start();
    EXPECT_TRUE(game->Skin("ghost")->IsAvailable());
    EXPECT_TRUE(game->Skin<TesselSkin>("ghost")->IsLocked());
}

TEST_F(SkinSystemTest, StoredAvailabilityThatIsNotABooleanKeepsTheAuthoredValue) {
    {
        Platform::Preferences prefs(_dir);
        // c0 is authored available and c4 is not. "maybe" is refused with an error naming c0,
        // which stays available, while "TRUE" is read regardless of case and switches c4 on.
        prefs.SetString("Skin_c0", "IsAvailable#maybe|");
        prefs.SetString("Skin_c4", "IsAvailable#TRUE|");
    }
    Platform::LogCapture log;
    auto game = Start();
    EXPECT_TRUE(game->Skin("c0")->IsAvailable());
    EXPECT_TRUE(game->Skin("c4")->IsAvailable());
    EXPECT_TRUE(log.Contains(Platform::LogLevel::Error, "c0"));
}

struct StoredSelection {
    const char* name;
    std::vector<std::string> stored;
    std::vector<std::string> expected;
};

TEST_F(SkinSystemTest, StoredSelectionIsRestoredOrReplacedByTheDefaults) {
    // A missing id is replaced by the default of its kind only, here b0. A list with fewer than
    // three ids is dropped whole, although c2 and b1 both exist.
    const std::vector<StoredSelection> cases = {
        {"valid", {"f1", "c2", "b1"}, {"f1", "c2", "b1"}},
        // A skin gone from the catalogue costs only its own kind's choice.
        {"removed id", {"c2", "removed", "f1"}, {"c2", "b0", "f1"}},
        {"too short", {"c2", "b1"}, {"c0", "b0", "f0"}},
        {"empty", {}, {"c0", "b0", "f0"}},
    };
    for (const auto& selection : cases) {
        SCOPED_TRACE(selection.name);
        {
            Platform::Preferences prefs(_dir);
            prefs.DeleteAll();
            if (!selection.stored.empty()) PrefsExtensions::SetStringArray(prefs, "current_skin", selection.stored);
        }
        Platform::LogCapture log;
        auto game = Start();
        // The warning is due only when something stored was replaced. An empty selection writes no
        // key and looks like a fresh install.
        if (selection.stored != selection.expected && !selection.stored.empty()) {
            EXPECT_TRUE(log.Contains(Platform::LogLevel::Warning, "Stored current_skin"));
        }
        std::vector<std::string> current = Ids(game->system->Current());
        std::vector<std::string> expected = selection.expected;
        // Both lists are sorted because the place of a filled-in default does not matter here.
        std::sort(current.begin(), current.end());
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(current, expected);
        // The repaired selection is written back, so the store holds three ids again after any of
        // the cases.
        EXPECT_EQ(PrefsExtensions::GetStringArray(*game->prefs, "current_skin").size(), 3u);
    }
}

TEST_F(SkinSystemTest, SelectingReplacesTheSkinOfTheSameKind) {
    auto game = Start();
    int raised = 0;
    Platform::Subscription sub(game->system->SkinSelected, [&](Skin&) { ++raised; });
    // c4 takes the place of c0 and c5 that of c4, while the building and the fighter keep their
    // positions in the stored list.
    game->system->SelectSkin(*game->Skin("c4"));
    game->system->SelectSkin(*game->Skin("c5"));
    EXPECT_EQ(raised, 2);
    EXPECT_TRUE(game->system->IsSelected(*game->Skin("c5")));
    EXPECT_FALSE(game->system->IsSelected(*game->Skin("c4")));
    EXPECT_EQ(PrefsExtensions::GetStringArray(*game->prefs, "current_skin"), (std::vector<std::string>{"c5", "b0", "f0"}));
}

TEST_F(SkinSystemTest, UnknownIdsAndForeignSkinsAreRefused) {
    auto game = Start();
    Platform::LogCapture log;
    EXPECT_EQ(game->system->GetSkinById("nope"), nullptr);
    ColorSkin foreign;
    // The id is known but the object is not the system's own, so a matching id is not enough. The
    // unknown id and this skin log one error each.
    foreign.SetId("c4");
    game->system->SelectSkin(foreign);
    EXPECT_EQ(Ids(game->system->Current()), (std::vector<std::string>{"c0", "b0", "f0"}));
    EXPECT_EQ(log.Count(Platform::LogLevel::Error), 2u);
}

TEST_F(SkinSystemTest, FiltersByAvailabilityGroupsAndLevel) {
    auto game = Start();
    game->progress.absoluteLevel = 2;
    // A skin must be in every listed group: all nine colours are in "color", but only c1 is in
    // "start_bot" too.
    EXPECT_EQ(Ids(game->system->GetSkins(Filter{Availability::NoMatter, {"color", "start_bot"}, false})),
              (std::vector<std::string>{"c1"}));
    EXPECT_EQ(Ids(game->system->GetSkins(Filter{Availability::Available, {"fighter"}, false})),
              (std::vector<std::string>{"f0", "ghost"}));
    // The last flag turns on the check of the player's level. At 2, b1 passes with its unlock
    // level of 2, b2 and b3 need 4 and 6, and b0 is left out as available.
    EXPECT_EQ(Ids(game->system->GetSkins(Filter{Availability::NotAvailable, {"building"}, true})),
              (std::vector<std::string>{"b1"}));
    // An empty filter lets everything through: 9 colours, 4 buildings and 4 fighters make 17.
    EXPECT_EQ(game->system->GetSkins(Filter{}).size(), 17u);
}

}  // namespace

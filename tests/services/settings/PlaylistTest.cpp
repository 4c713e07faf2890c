/*
 * Tests the background playlist in simulated time, with a null audio backend that tells volume and
 * pause state, and with songs that end when the test says so. The end of a song starts a one
 * second fade-out, then the music stays paused until thirty seconds after that end and fades in
 * again. Won or lost games and the "ToMenu" event change the volume independently of that cycle.
 * Times given to RunUntil are game seconds since the engine was opened, not durations.
 */
#include <gtest/gtest.h>

#include "flow/EventUIDispatcher.h"
#include "flow/GameplayController.h"
#include "platform/GameObject.h"
#include "services/settings/Playlist.h"
#include "services/settings/SettingsFixture.h"

namespace {

class PlaylistTest : public ::testing::Test, public SettingsFixture {
protected:
    PlaylistTest() {
        // The controller is only the source of GameStopped here; it never joins the scene.
        engine->GetContainer().Bind(controller);
        dispatcher = &engine->CreateGameObject("Dispatcher").AddComponent<EventUIDispatcher>();
        engine->GetContainer().Bind(*dispatcher);
        // Added last, so that the controller and the dispatcher it reacts to are already bound.
        playlist = &engine->CreateGameObject("Playlist").AddComponent<Playlist>();
    }
    // The base destructor would close the engine only after the controller is gone. Its own call
    // to Close then finds no engine and returns at once.
    ~PlaylistTest() override { Close(); }

    float Volume() { return Audio().PlaylistVolume(); }

    GameplayController controller;
    EventUIDispatcher* dispatcher = nullptr;
    Playlist* playlist = nullptr;
};

TEST_F(PlaylistTest, StartsTheMainPlaylistAtOnce) {
    EXPECT_EQ(Audio().CurrentPlaylist(), "Main");
    EXPECT_FALSE(Audio().IsPlaylistPaused());
    EXPECT_FLOAT_EQ(playlist->StartVolume(), 1.0f);
}

// The song ends at 2, the fade-out lasts until 3, the pause until 32 and the fade-in until 33.
TEST_F(PlaylistTest, SongsAreSeparatedByThirtySecondsOfGameTime) {
    RunUntil(2);
    Audio().EndSong();
    EXPECT_TRUE(playlist->IsWaiting());
    RunUntil(2.5f);
    EXPECT_NEAR(Volume(), 0.5f, 0.07f);  // fading out over one second
    EXPECT_FALSE(Audio().IsPlaylistPaused());
    RunUntil(3);
    EXPECT_TRUE(Audio().IsPlaylistPaused());
    // One tick before the end of the silence, which pins the resume to the tick that reaches 32.
    RunUntil(31.875f);
    EXPECT_TRUE(Audio().IsPlaylistPaused());
    RunUntil(32);
    EXPECT_FALSE(Audio().IsPlaylistPaused());
    RunUntil(33);
    EXPECT_NEAR(Volume(), 1.0f, 1e-4f);
    EXPECT_FALSE(playlist->IsWaiting());
}

TEST_F(PlaylistTest, TheSilenceFollowsTheGameClockNotTheWallClock) {
    // At half speed a silence measured in real time would be over at 15 game seconds.
    engine->GetTime().SetTimeScale(0.5f);
    Audio().EndSong();
    RunUntil(29.5f);  // 59 s of real time
    EXPECT_TRUE(Audio().IsPlaylistPaused());
    RunUntil(30);
    EXPECT_FALSE(Audio().IsPlaylistPaused());
}

TEST_F(PlaylistTest, ASongEndingDuringTheSilenceStartsNoSecondOne) {
    Audio().EndSong();
    RunUntil(10);
    // A second silence counted from here would last until 40.
    Audio().EndSong();
    RunUntil(30);
    EXPECT_FALSE(Audio().IsPlaylistPaused());  // not pushed back to 40 s
    RunUntil(31);
    EXPECT_FALSE(playlist->IsWaiting());
    Audio().EndSong();  // the next song's end starts a new silence
    EXPECT_TRUE(playlist->IsWaiting());
}

TEST_F(PlaylistTest, WinsAndLossesQuietenTheMusicUntilTheMenuABreakDoesNot) {
    struct Case {
        StopType type;
        float quiet;
    };
    for (const Case c : {Case{StopType::Win, 0.2f}, Case{StopType::Lose, 0.2f}, Case{StopType::Break, 1.0f}}) {
        // The clock runs on from case to case, so the times below are relative to this start.
        const float start = engine->GetTime().GameTime();
        controller.GameStopped().Raise(c.type);
        RunUntil(start + 0.125f);
        if (c.type != StopType::Break) {
            EXPECT_GT(Volume(), 0.2f);  // still on its way down
        }
        RunUntil(start + 0.25f);
        EXPECT_NEAR(Volume(), c.quiet, 1e-4f) << static_cast<int>(c.type);
        dispatcher->Raise("ToMenu");
        RunUntil(start + 0.5f);
        EXPECT_NEAR(Volume(), 1.0f, 1e-4f) << static_cast<int>(c.type);
    }
}

TEST_F(PlaylistTest, ABattleEndingAroundASilenceNeverLosesTheMusic) {
    // A win during the silence comes back quiet, and the menu brings the full volume.
    Audio().EndSong();
    // The silence began at 0, so the music is back at 30 and faded in by 31, before the check at
    // 32.
    RunUntil(5);
    controller.GameStopped().Raise(StopType::Win);
    RunUntil(32);
    EXPECT_NEAR(Volume(), 0.2f, 1e-4f);
    dispatcher->Raise("ToMenu");
    RunUntil(33);
    EXPECT_NEAR(Volume(), 1.0f, 1e-4f);

    // A song ending while quiet does not make the quiet volume the new normal.
    controller.GameStopped().Raise(StopType::Lose);
    // The song ends at 34 with the music at 0.2, so the silence runs until 64 and the check at 66
    // comes after the fade-in.
    RunUntil(34);
    Audio().EndSong();
    RunUntil(66);
    EXPECT_NEAR(Volume(), 0.2f, 1e-4f);
    dispatcher->Raise("ToMenu");
    RunUntil(67);
    EXPECT_NEAR(Volume(), 1.0f, 1e-4f);
}

TEST_F(PlaylistTest, PausingTheAppHoldsTheMusicWithoutEndingTheSilence) {
    playlist->OnApplicationPause(true);
    EXPECT_TRUE(Audio().IsPlaylistPaused());
    playlist->OnApplicationPause(false);
    EXPECT_FALSE(Audio().IsPlaylistPaused());

    Audio().EndSong();
    RunUntil(5);
    playlist->OnApplicationPause(true);
    // Returning to the app must not start the music, because the silence from 0 to 30 is still
    // running.
    playlist->OnApplicationPause(false);
    EXPECT_TRUE(Audio().IsPlaylistPaused());  // still between songs
    RunUntil(31);
    EXPECT_FALSE(Audio().IsPlaylistPaused());
}

TEST_F(PlaylistTest, ADisabledPlaylistDoesNotLeaveTheMusicPaused) {
    Audio().EndSong();
    RunUntil(5);
    // Falls in the middle of the silence. The pause and the wait have to end with the disabling
    // itself, as no tick runs before the checks.
    playlist->GetGameObject().SetActive(false);
    EXPECT_FALSE(Audio().IsPlaylistPaused());
    EXPECT_FALSE(playlist->IsWaiting());
}

}  // namespace

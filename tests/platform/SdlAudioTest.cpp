#include <gtest/gtest.h>

#include <SDL2/SDL.h>
#include <SDL2/SDL_mixer.h>

#include <filesystem>

#include "platform/AssetCatalogue.h"
#include "platform/Log.h"
#include "platform/SdlAudio.h"

using namespace Platform;

namespace {

std::filesystem::path AudioRoot() { return AssetCatalogue::ContentRoot() / "audio"; }

// SDL's dummy audio driver opens a device that plays into nothing, so the mixer
// paths run headless; the fixture skips if even that is unavailable.
class SdlAudioTest : public ::testing::Test {
protected:
    void SetUp() override {
        SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, "dummy", SDL_HINT_OVERRIDE);
        _backend = SdlAudio::Create(AudioRoot(), 7);
        _audio = dynamic_cast<SdlAudio*>(_backend.get());
        if (!_audio) GTEST_SKIP() << "no dummy audio device";
    }
    void TearDown() override { SDL_ResetHint(SDL_HINT_AUDIODRIVER); }

    std::unique_ptr<AudioManager> _backend;
    SdlAudio* _audio = nullptr;
};

}  // namespace

TEST_F(SdlAudioTest, EveryGameSoundLoadsAndPlays) {
    LogCapture log;
    // The device plays in real time, so on a slow run a short sound could end before
    // the count; paused channels stay counted as playing and do not advance.
    for (const char* sound : {"capture", "hit", "fly", "go", "victory", "defeat", "upgrade", "lootbox", "click"}) {
        _audio->Play(sound, {0.5f, 1.0f, 0.0f, "UiSounds"});
        Mix_Pause(-1);
    }
    EXPECT_EQ(log.Count(LogLevel::Error), 0u);
    EXPECT_EQ(_audio->PlayingSounds(), 9);
}

TEST_F(SdlAudioTest, DelayedSoundsStartAfterTheirDelay) {
    _audio->Play("click", {1.0f, 1.0f, 0.25f, "UiSounds"});
    _audio->Update(0.2f);
    EXPECT_EQ(_audio->DelayedSounds(), 1u);
    EXPECT_EQ(_audio->PlayingSounds(), 0);
    _audio->Update(0.1f);
    EXPECT_EQ(_audio->DelayedSounds(), 0u);
    EXPECT_EQ(_audio->PlayingSounds(), 1);
}

TEST_F(SdlAudioTest, PitchedCopiesPlayAndAMissingSoundIsReportedOnce) {
    LogCapture log;
    _audio->Play("hit", {1.0f, 1.5f, 0.0f, "GameplaySounds"});
    _audio->Play("hit", {1.0f, 0.5f, 0.0f, "GameplaySounds"});
    EXPECT_EQ(_audio->PlayingSounds(), 2);
    _audio->Play("no_such_sound");
    _audio->Play("no_such_sound");
    _audio->Play("../audio/hit");
    EXPECT_EQ(log.Count(LogLevel::Error), 2u);
    EXPECT_TRUE(log.Contains("no_such_sound.wav"));
}

TEST_F(SdlAudioTest, BusFadesAndMuteKeepTheirState) {
    _audio->FadeBus("GameplaySounds", 0.0f, 1.0f);
    _audio->Update(0.5f);
    EXPECT_NEAR(_audio->BusVolume("GameplaySounds"), 0.5f, 1e-4f);
    _audio->Update(0.75f);
    EXPECT_FLOAT_EQ(_audio->BusVolume("GameplaySounds"), 0.0f);
    _audio->SetBusMuted("UiSounds", true);
    EXPECT_TRUE(_audio->IsBusMuted("UiSounds"));
    EXPECT_FALSE(_audio->IsBusMuted("GameplaySounds"));
}

TEST_F(SdlAudioTest, MainPlaylistPlaysOurSongsAndMovesOnWhenOneEnds) {
    _audio->StartPlaylist("Main", false);
    EXPECT_EQ(_audio->CurrentSong(), "bright_loop");  // songs in name order without shuffling
    // A paused song is not over; a finished one hands over to the next.
    _audio->PausePlaylist(true);
    _audio->Update(0.1f);
    EXPECT_EQ(_audio->CurrentSong(), "bright_loop");
    _audio->PausePlaylist(false);
    Mix_HaltMusic();
    _audio->Update(0.1f);
    EXPECT_EQ(_audio->CurrentSong(), "calm_loop");
    _audio->SetPlaylistMuted(true);
    EXPECT_TRUE(_audio->IsPlaylistMuted());

    LogCapture log;
    _audio->StartPlaylist("Elsewhere");
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "no playlist named \"Elsewhere\""));
}

TEST(SdlAudio, FallsBackToTheNullBackendWhenNoDeviceOpens) {
    SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, "no-such-driver", SDL_HINT_OVERRIDE);
    LogCapture log;
    std::unique_ptr<AudioManager> audio = SdlAudio::Create(AudioRoot());
    SDL_ResetHint(SDL_HINT_AUDIODRIVER);
    ASSERT_NE(dynamic_cast<NullAudio*>(audio.get()), nullptr);
    EXPECT_EQ(log.Count(LogLevel::Warning), 1u);
    audio->Play("hit");  // still safe to use
    audio->Update(0.1f);
}

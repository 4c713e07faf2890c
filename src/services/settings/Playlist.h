#pragma once
// The background music: plays the playlist "Main" for the whole run, drops it to
// a quiet volume when a battle is won or lost and brings it back on the way to
// the menu, and leaves a silence of `_waitingDuration` seconds of game time
// between songs. It also holds the music while the app is paused.
#include "flow/StopType.h"
#include "platform/Component.h"
#include "platform/Event.h"
#include "platform/Routine.h"

namespace Platform {
class AudioManager;
}
class GameplayController;
class EventUIDispatcher;

class Playlist final : public Platform::Component {
public:
    static constexpr const char* PLAYLIST_NAME = "Main";
    static constexpr float BATTLE_END_FADE = 0.2f;  // seconds, to and from the quiet volume
    static constexpr float SONG_FADE = 1.0f;        // seconds, out of and back into a song

    Playlist() { SetTicks(false, false); }

    // The end-of-song handler; the audio manager's end-of-song notification calls it.
    void OnSongEnded();

    bool IsWaiting() const { return _waiting != 0; }
    float StartVolume() const { return _startVolume; }
    void SetWaitingDuration(float seconds) { _waitingDuration = seconds; }
    void SetSilentVolume(float volume) { _silentVolume = volume; }

    void Inject(Platform::Container& container) override;
    void OnApplicationPause(bool paused) override;

protected:
    void Awake() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    void OnGameStopped(StopType type);
    void OnToMenu();
    Platform::Routine WaitBetweenSongs();
    void ApplyPause();
    void StopWaiting();

    float _waitingDuration = 30;
    float _silentVolume = 0.2f;
    GameplayController* _gameplayController = nullptr;
    EventUIDispatcher* _dispatcher = nullptr;
    Platform::AudioManager* _controller = nullptr;
    Platform::RoutineHandle _waiting = 0;
    float _startVolume = 1;
    // Paused between songs and by the app; the music plays only when neither holds it.
    bool _pausedBetweenSongs = false;
    bool _pausedByApp = false;
    // Between a win or loss and the way back to the menu the music stays quiet,
    // also when a song ends meanwhile.
    bool _quiet = false;
    Platform::Subscription _gameStopped;
    Platform::Subscription _songEnded;
};

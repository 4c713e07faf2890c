#include "services/settings/Playlist.h"

#include <algorithm>

#include "flow/EventUIDispatcher.h"
#include "flow/GameplayController.h"
#include "platform/Audio.h"
#include "platform/Container.h"
#include "platform/Engine.h"
#include "platform/Log.h"

void Playlist::Inject(Platform::Container& container) {
    _gameplayController = container.Resolve<GameplayController>();
    _dispatcher = container.Resolve<EventUIDispatcher>();
}

void Playlist::Awake() {
    if (_gameplayController)
        _gameStopped.Reset(_gameplayController->GameStopped(), [this](StopType type) { OnGameStopped(type); });
    else
        Platform::Log::Warning(ClassName(), "No gameplay controller; the music will not quieten after battles");
    if (_dispatcher) _dispatcher->AddHandler("ToMenu", *this, [this] { OnToMenu(); });

    _controller = &GetEngine().Service<Platform::AudioService>().Get();
    _songEnded.Reset(_controller->SongEnded(), [this] { OnSongEnded(); });
    _controller->StartPlaylist(PLAYLIST_NAME, true);
    _startVolume = _controller->PlaylistVolume();
}

void Playlist::OnDisable() {
    // Routines stop with the component; a silence cut short must not leave the music paused.
    StopWaiting();
}

void Playlist::OnDestroy() {
    _gameStopped.Release();
    _songEnded.Release();
}

void Playlist::OnGameStopped(StopType type) {
    if (type == StopType::Break) return;
    _quiet = true;
    // During the silence between songs the current volume is the silence, not the
    // music's level; the routine comes back at the quiet volume instead.
    if (_waiting) return;
    _startVolume = _controller->PlaylistVolume();
    _controller->FadePlaylist(_silentVolume, BATTLE_END_FADE);
}

void Playlist::OnToMenu() {
    _quiet = false;
    if (_waiting) return;  // the routine fades back in at its end
    _controller->FadePlaylist(_startVolume, BATTLE_END_FADE);
}

void Playlist::OnSongEnded() {
    if (_waiting || !_controller) return;
    _waiting = StartRoutine(WaitBetweenSongs());
}

Platform::Routine Playlist::WaitBetweenSongs() {
    // While quiet, _startVolume already holds the level to return to after the battle.
    if (!_quiet) _startVolume = _controller->PlaylistVolume();
    _controller->FadePlaylist(0, SONG_FADE);
    co_await Platform::WaitForSeconds{SONG_FADE};
    _pausedBetweenSongs = true;
    ApplyPause();
    co_await Platform::WaitForSeconds{std::max(0.0f, _waitingDuration - SONG_FADE)};
    _pausedBetweenSongs = false;
    ApplyPause();
    _controller->FadePlaylist(_quiet ? _silentVolume : _startVolume, SONG_FADE);
    co_await Platform::WaitForSeconds{SONG_FADE};
    _waiting = 0;
}

void Playlist::StopWaiting() {
    if (!_waiting) return;
    StopRoutine(_waiting);
    _waiting = 0;
    if (!_controller) return;
    _pausedBetweenSongs = false;
    ApplyPause();
    _controller->FadePlaylist(_quiet ? _silentVolume : _startVolume, SONG_FADE);
}

void Playlist::OnApplicationPause(bool paused) {
    _pausedByApp = paused;
    ApplyPause();
}

void Playlist::ApplyPause() {
    if (_controller) _controller->PausePlaylist(_pausedBetweenSongs || _pausedByApp);
}

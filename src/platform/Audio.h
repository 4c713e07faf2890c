#pragma once
// The audio manager the game plays through: named sounds, buses with volume,
// fades and mute, and playlists. The backend is chosen at start-up (SDL_mixer in
// the window, the null backend in tests and headless runs).
#include <memory>
#include <string>
#include <vector>

#include "platform/Event.h"

#include "platform/Event.h"

namespace Platform {

class Engine;

struct SoundRequest {
    float volume = 1.0f;  // 0..1, multiplied by the bus volume
    float pitch = 1.0f;   // playback rate
    float delay = 0.0f;   // seconds of real time before it starts
    std::string bus = "GameplaySounds";
};

class AudioManager {
public:
    virtual ~AudioManager() = default;

    virtual void Play(const std::string& sound, const SoundRequest& request = {}) = 0;

    virtual float BusVolume(const std::string& bus) const = 0;
    virtual void SetBusVolume(const std::string& bus, float volume) = 0;
    // Moves the bus volume to `volume` over `seconds` of real time.
    virtual void FadeBus(const std::string& bus, float volume, float seconds) = 0;
    virtual void SetBusMuted(const std::string& bus, bool muted) = 0;
    virtual bool IsBusMuted(const std::string& bus) const = 0;

    virtual void StartPlaylist(const std::string& playlist, bool randomSong = true) = 0;
    virtual void FadePlaylist(float volume, float seconds) = 0;
    virtual void PausePlaylist(bool paused) = 0;
    virtual void SetPlaylistMuted(bool muted) = 0;
    virtual bool IsPlaylistMuted() const = 0;
    // The playlist volume as faded, before mute.
    virtual float PlaylistVolume() const = 0;
    // Raised when a song of the playlist has played to its end.
    Event<>& SongEnded() { return _songEnded; }

    // Advances fades and delayed sounds; called once a frame with real seconds.
    virtual void Update(float unscaledDelta) = 0;

protected:
    Event<> _songEnded;
};

// Plays nothing but keeps every volume, fade and mute so that callers and tests
// observe the same state as with a device. It also remembers what was played.
class NullAudio : public AudioManager {
public:
    struct Played {
        std::string sound;
        SoundRequest request;
    };

    void Play(const std::string& sound, const SoundRequest& request = {}) override;
    float BusVolume(const std::string& bus) const override;
    void SetBusVolume(const std::string& bus, float volume) override;
    void FadeBus(const std::string& bus, float volume, float seconds) override;
    void SetBusMuted(const std::string& bus, bool muted) override;
    bool IsBusMuted(const std::string& bus) const override;
    void StartPlaylist(const std::string& playlist, bool randomSong = true) override;
    void FadePlaylist(float volume, float seconds) override;
    void PausePlaylist(bool paused) override;
    void SetPlaylistMuted(bool muted) override;
    bool IsPlaylistMuted() const override;
    void Update(float unscaledDelta) override;

    const std::vector<Played>& History() const { return _history; }
    void ClearHistory() { _history.clear(); }
    const std::string& CurrentPlaylist() const { return _playlist; }
    bool IsPlaylistPaused() const { return _playlistPaused; }
    float PlaylistVolume() const override { return _playlistVolume; }
    // There are no songs here: tests and headless runs end one by hand.
    void EndSong() { _songEnded.Raise(); }

private:
    struct Bus {
        std::string name;
        float volume = 1.0f;
        bool muted = false;
        float fadeFrom = 1.0f;
        float fadeTo = 1.0f;
        float fadeTime = 0.0f;
        float fadeElapsed = 0.0f;
    };
    Bus& FindOrAdd(const std::string& name);
    const Bus* Find(const std::string& name) const;

    std::vector<Bus> _buses;
    std::vector<Played> _history;
    std::string _playlist;
    bool _playlistPaused = false;
    bool _playlistMuted = false;
    float _playlistVolume = 1.0f;
    float _playlistFadeFrom = 1.0f, _playlistFadeTo = 1.0f, _playlistFadeTime = 0.0f, _playlistFadeElapsed = 0.0f;
};

// The engine service holding the chosen backend (the null one until the window sets another).
// Made from the engine it advances the backend's fades and delayed sounds once a
// frame in real time, so fades also run while the game is paused.
class AudioService {
public:
    AudioService() : _backend(std::make_unique<NullAudio>()) {}
    explicit AudioService(Engine& engine);
    AudioManager& Get() { return *_backend; }
    void SetBackend(std::unique_ptr<AudioManager> backend) {
        if (backend) _backend = std::move(backend);
    }

private:
    std::unique_ptr<AudioManager> _backend;
    Subscription _frame;
};

}  // namespace Platform

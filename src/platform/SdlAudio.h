#pragma once
// The audio manager on SDL_mixer: named sounds from content/audio/<name>.wav,
// buses whose volume, fades and mute apply to every sound playing on them,
// and playlists of songs (playlist "Main" is content/audio/music/*.ogg|wav).
// Volumes, fades and mute are kept by the same bookkeeping as the null backend,
// so both behave alike; this class only turns that state into mixer volumes.
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/Audio.h"
#include "platform/Random.h"

struct Mix_Chunk;
typedef struct _Mix_Music Mix_Music;

namespace Platform {

class SdlAudio : public AudioManager {
public:
    // Opens the audio device; when none opens, returns the null backend and logs
    // one warning, so the game runs silent instead of failing.
    static std::unique_ptr<AudioManager> Create(std::filesystem::path audioRoot, std::uint64_t seed = 0x5EED);
    static std::unique_ptr<AudioManager> Create();  // the content root's audio folder

    ~SdlAudio() override;

    void Play(const std::string& sound, const SoundRequest& request = {}) override;
    float BusVolume(const std::string& bus) const override { return _state.BusVolume(bus); }
    void SetBusVolume(const std::string& bus, float volume) override;
    void FadeBus(const std::string& bus, float volume, float seconds) override;
    void SetBusMuted(const std::string& bus, bool muted) override;
    bool IsBusMuted(const std::string& bus) const override { return _state.IsBusMuted(bus); }

    void StartPlaylist(const std::string& playlist, bool randomSong = true) override;
    void FadePlaylist(float volume, float seconds) override;
    void PausePlaylist(bool paused) override;
    void SetPlaylistMuted(bool muted) override;
    bool IsPlaylistMuted() const override { return _state.IsPlaylistMuted(); }
    float PlaylistVolume() const override { return _state.PlaylistVolume(); }

    void Update(float unscaledDelta) override;

    // A playlist's songs come from this folder ("Main" is set by default).
    void SetPlaylistFolder(const std::string& playlist, std::filesystem::path folder);

    // What is going on, for tests and the developer overlay.
    int PlayingSounds() const;
    size_t DelayedSounds() const { return _delayed.size(); }
    const std::string& CurrentSong() const { return _currentSong; }

    // Pitch is approximated by resampled copies of a sound, in steps of this size.
    static constexpr float PITCH_STEP = 0.05f;

private:
    SdlAudio(std::filesystem::path audioRoot, std::uint64_t seed);

    struct Sound {
        Mix_Chunk* chunk = nullptr;
        std::vector<unsigned char> samples;  // owned data of resampled copies
    };
    struct Delayed {
        std::string sound;
        SoundRequest request;
        float remaining;
    };
    struct Channel {
        std::string bus;
        float volume = 0.0f;
    };

    Mix_Chunk* Chunk(const std::string& sound, float pitch);
    void Start(const std::string& sound, const SoundRequest& request);
    void ApplyVolumes();
    void PlayNextSong();

    std::filesystem::path _audioRoot;
    NullAudio _state;
    Random _random;
    std::map<std::string, std::unique_ptr<Sound>> _sounds;  // "name" or "name@pitch"; null chunk = failed
    std::vector<Delayed> _delayed;
    std::vector<Channel> _channels;
    std::map<std::string, std::filesystem::path> _playlistFolders;
    std::vector<std::filesystem::path> _songs;
    size_t _songIndex = 0;
    bool _randomSong = true;
    bool _playlistPaused = false;
    std::string _currentSong;
    Mix_Music* _music = nullptr;
    int _deviceFormat = 0;
    int _deviceChannels = 0;
};

}  // namespace Platform

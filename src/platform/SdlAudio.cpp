/*
 * Plays named sounds and playlists through SDL_mixer, while a NullAudio instance keeps the
 * volumes, fades and mutes. The volume setters change that state first, and ApplyVolumes then
 * turns it into mixer volumes; Update repeats this each frame, so running fades become audible. A
 * sound goes through Play, perhaps a delay, then Start, which fetches a cached chunk and takes a
 * free mixer channel. A song goes through StartPlaylist and PlayNextSong, and Update moves on once
 * the music has stopped. Fades, delays and the change of songs all stand still unless Update is
 * called.
 */
#include "platform/SdlAudio.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/AssetCatalogue.h"
#include "platform/Log.h"

namespace Platform {

namespace {

constexpr int CHANNELS = 32;
constexpr const char* MAIN_PLAYLIST = "Main";

// A sound name becomes part of a path, so separators and the dot names are refused to keep the
// file directly inside the audio folder.
bool IsSafeName(const std::string& name) {
    return !name.empty() && name.find('/') == std::string::npos && name.find('\\') == std::string::npos &&
           name != "." && name != "..";
}

// Maps 0..1 to SDL_mixer's 0..128, so 0.5 gives 64; values outside the range are clamped first.
int MixerVolume(float volume) { return static_cast<int>(std::lround(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME)); }

// A copy of signed 16-bit interleaved audio played `pitch` times faster (linear interpolation).
std::vector<unsigned char> Resample(const Mix_Chunk& chunk, int channels, float pitch) {
    // At pitch 2, 1000 frames become 500 and output frame 3 reads source position 6. At pitch 0.5,
    // frame 3 falls at 1.5 and becomes the mean of source frames 1 and 2.
    const auto* source = reinterpret_cast<const Sint16*>(chunk.abuf);
    const size_t frames = chunk.alen / sizeof(Sint16) / static_cast<size_t>(channels);
    const size_t outFrames = frames == 0 ? 0 : static_cast<size_t>(static_cast<double>(frames) / pitch);
    std::vector<unsigned char> bytes(outFrames * static_cast<size_t>(channels) * sizeof(Sint16));
    auto* out = reinterpret_cast<Sint16*>(bytes.data());
    for (size_t f = 0; f < outFrames; ++f) {
        const double position = static_cast<double>(f) * pitch;
        // Both indices stop at the last frame, so the tail repeats it in place of reading past the
        // buffer.
        const size_t i = std::min(frames - 1, static_cast<size_t>(position));
        const size_t j = std::min(frames - 1, i + 1);
        const double t = position - static_cast<double>(i);
        for (int c = 0; c < channels; ++c) {
            const double a = source[i * static_cast<size_t>(channels) + static_cast<size_t>(c)];
            const double b = source[j * static_cast<size_t>(channels) + static_cast<size_t>(c)];
            out[f * static_cast<size_t>(channels) + static_cast<size_t>(c)] = static_cast<Sint16>(a + (b - a) * t);
        }
    }
    return bytes;
}

}  // namespace

std::unique_ptr<AudioManager> SdlAudio::Create() { return Create(AssetCatalogue::ContentRoot() / "audio"); }

std::unique_ptr<AudioManager> SdlAudio::Create(std::filesystem::path audioRoot, std::uint64_t seed) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        Log::Warning("SdlAudio", std::string("no audio device (") + SDL_GetError() + "); the game runs silent");
        return std::make_unique<NullAudio>();
    }
    if (Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 1024) != 0) {
        Log::Warning("SdlAudio", std::string("no audio device (") + Mix_GetError() + "); the game runs silent");
        // Balances the SDL_InitSubSystem above, since no SdlAudio destructor runs on this path.
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return std::make_unique<NullAudio>();
    }
    return std::unique_ptr<AudioManager>(new SdlAudio(std::move(audioRoot), seed));
}

SdlAudio::SdlAudio(std::filesystem::path audioRoot, std::uint64_t seed)
    : _audioRoot(std::move(audioRoot)), _random(seed) {
    // The output format is read back because Mix_LoadWAV converts sounds to it, and Resample has
    // to know the sample layout and channel count.
    int frequency = 0, channels = 0;
    Uint16 format = 0;
    Mix_QuerySpec(&frequency, &format, &channels);
    _deviceFormat = format;
    _deviceChannels = channels;
    Mix_AllocateChannels(CHANNELS);
    _channels.resize(CHANNELS);
    _playlistFolders[MAIN_PLAYLIST] = _audioRoot / "music";
}

// Playback is halted before its data is freed, and the chunks go before the sample buffers they
// point into. All of it has to happen before the mixer closes.
SdlAudio::~SdlAudio() {
    Mix_HaltChannel(-1);
    Mix_HaltMusic();
    if (_music) Mix_FreeMusic(_music);
    for (auto& [key, sound] : _sounds)
        if (sound && sound->chunk) Mix_FreeChunk(sound->chunk);
    _sounds.clear();
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

// Returns the chunk for a sound at the nearest pitch step, loading or resampling it on first use;
// null means the base sound could not be loaded. Pitch 1.23 rounds to step 25, which is 1.25, and
// is cached under name@25. The entry is made before the load is tried, so a failed sound is logged
// once and not looked for again.
Mix_Chunk* SdlAudio::Chunk(const std::string& sound, float pitch) {
    auto& base = _sounds[sound];
    if (!base) {
        base = std::make_unique<Sound>();
        const std::filesystem::path file = _audioRoot / (sound + ".wav");
        if (!IsSafeName(sound))
            Log::Error("SdlAudio", "sound name \"" + sound + "\" is not a file name under " + _audioRoot.string());
        else if (!(base->chunk = Mix_LoadWAV(file.string().c_str())))
            Log::Error("SdlAudio", file.string() + ": cannot load the sound: " + Mix_GetError());
    }
    if (!base->chunk) return nullptr;
    // Other device formats would need their own resampler; they play at the normal pitch.
    const float step = std::round(std::clamp(pitch, 0.25f, 4.0f) / PITCH_STEP) * PITCH_STEP;
    if (std::abs(step - 1.0f) < PITCH_STEP * 0.5f || _deviceFormat != AUDIO_S16SYS) return base->chunk;
    const std::string key = sound + "@" + std::to_string(static_cast<int>(std::lround(step / PITCH_STEP)));
    // Inserting into a std::map leaves references to its other entries intact, so base is still
    // valid after this.
    auto& shifted = _sounds[key];
    if (!shifted) {
        shifted = std::make_unique<Sound>();
        shifted->samples = Resample(*base->chunk, std::max(1, _deviceChannels), step);
        // Mix_QuickLoad_RAW does not copy the data, so samples must stay unchanged for as long as
        // the chunk exists.
        if (!shifted->samples.empty())
            shifted->chunk = Mix_QuickLoad_RAW(shifted->samples.data(), static_cast<Uint32>(shifted->samples.size()));
    }
    // A sound too short to leave a single frame at this pitch plays unshifted.
    return shifted->chunk ? shifted->chunk : base->chunk;
}

void SdlAudio::Play(const std::string& sound, const SoundRequest& request) {
    if (request.delay > 0.0f) {
        _delayed.push_back({sound, request, request.delay});
        return;
    }
    Start(sound, request);
}

void SdlAudio::Start(const std::string& sound, const SoundRequest& request) {
    // The bookkeeping gets the request before the file and channel checks, so a sound that is then
    // dropped is recorded as well.
    _state.Play(sound, request);
    Mix_Chunk* chunk = Chunk(sound, request.pitch);
    if (!chunk) return;
    const int channel = Mix_PlayChannel(-1, chunk, 0);
    if (channel < 0 || channel >= CHANNELS) return;  // every channel busy: the sound is dropped
    // Kept per channel so that later bus changes can be multiplied with the sound's own volume:
    // 0.5 on a bus at 0.4 gives 0.2, or 26 of 128.
    _channels[static_cast<size_t>(channel)] = {request.bus, std::clamp(request.volume, 0.0f, 1.0f)};
    const float bus = _state.IsBusMuted(request.bus) ? 0.0f : _state.BusVolume(request.bus);
    Mix_Volume(channel, MixerVolume(_channels[static_cast<size_t>(channel)].volume * bus));
}

void SdlAudio::SetBusVolume(const std::string& bus, float volume) {
    _state.SetBusVolume(bus, volume);
    ApplyVolumes();
}

void SdlAudio::FadeBus(const std::string& bus, float volume, float seconds) {
    _state.FadeBus(bus, volume, seconds);
    ApplyVolumes();
}

void SdlAudio::SetBusMuted(const std::string& bus, bool muted) {
    _state.SetBusMuted(bus, muted);
    ApplyVolumes();
}

void SdlAudio::SetPlaylistFolder(const std::string& playlist, std::filesystem::path folder) {
    _playlistFolders[playlist] = std::move(folder);
}

void SdlAudio::StartPlaylist(const std::string& playlist, bool randomSong) {
    _state.StartPlaylist(playlist, randomSong);
    // Emptied before the early returns below, so that after a failure Update finds no song to move
    // on to.
    _songs.clear();
    _randomSong = randomSong;
    _playlistPaused = false;
    const auto folder = _playlistFolders.find(playlist);
    if (folder == _playlistFolders.end()) {
        Log::Warning("SdlAudio", "no playlist named \"" + playlist + "\"");
        return;
    }
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(folder->second, error)) {
        const auto extension = entry.path().extension();
        if (entry.is_regular_file() && (extension == ".ogg" || extension == ".wav")) _songs.push_back(entry.path());
    }
    if (error || _songs.empty()) {
        Log::Warning("SdlAudio", "playlist \"" + playlist + "\": no .ogg or .wav songs in " + folder->second.string());
        return;
    }
    std::sort(_songs.begin(), _songs.end());  // directory order differs between machines
    _songIndex = randomSong ? static_cast<size_t>(_random.Range(0, static_cast<int>(_songs.size()))) : 0;
    PlayNextSong();
}

// Replaces the current music by the song at _songIndex, then chooses the index to follow it. In
// random order an offset of 1 plus a draw is added modulo the song count: with 4 songs at index 2,
// a draw of 1 gives (2 + 1 + 1) % 4 = 0. That the same song does not come twice in a row relies on
// Range leaving out its upper bound.
void SdlAudio::PlayNextSong() {
    if (_songs.empty()) return;
    Mix_HaltMusic();
    if (_music) Mix_FreeMusic(_music);
    _music = nullptr;
    // Try each song once so one broken file does not silence the playlist.
    for (size_t attempt = 0; attempt < _songs.size() && !_music; ++attempt) {
        const auto& song = _songs[_songIndex % _songs.size()];
        _music = Mix_LoadMUS(song.string().c_str());
        if (!_music) {
            Log::Error("SdlAudio", song.string() + ": cannot load the song: " + Mix_GetError());
            _songIndex = (_songIndex + 1) % _songs.size();
            continue;
        }
        _currentSong = song.stem().string();
    }
    if (!_music) return;
    Mix_VolumeMusic(MixerVolume(_state.IsPlaylistMuted() ? 0.0f : _state.PlaylistVolume()));
    // Played once and not looped, so that Update notices the end and starts the next song.
    Mix_PlayMusic(_music, 1);
    // The next song: a different random one, or the following one in order.
    if (_randomSong && _songs.size() > 1)
        _songIndex = (_songIndex + 1 + static_cast<size_t>(_random.Range(0, static_cast<int>(_songs.size()) - 1))) %
                     _songs.size();
    else
        _songIndex = (_songIndex + 1) % _songs.size();
}

void SdlAudio::FadePlaylist(float volume, float seconds) {
    _state.FadePlaylist(volume, seconds);
    ApplyVolumes();
}

void SdlAudio::PausePlaylist(bool paused) {
    _state.PausePlaylist(paused);
    _playlistPaused = paused;
    if (paused)
        Mix_PauseMusic();
    else
        Mix_ResumeMusic();
}

void SdlAudio::SetPlaylistMuted(bool muted) {
    _state.SetPlaylistMuted(muted);
    ApplyVolumes();
}

void SdlAudio::ApplyVolumes() {
    for (int channel = 0; channel < CHANNELS; ++channel) {
        // The entry of a channel that has finished is stale until Start overwrites it.
        if (!Mix_Playing(channel)) continue;
        const Channel& playing = _channels[static_cast<size_t>(channel)];
        const float bus = _state.IsBusMuted(playing.bus) ? 0.0f : _state.BusVolume(playing.bus);
        Mix_Volume(channel, MixerVolume(playing.volume * bus));
    }
    Mix_VolumeMusic(MixerVolume(_state.IsPlaylistMuted() ? 0.0f : _state.PlaylistVolume()));
}

void SdlAudio::Update(float unscaledDelta) {
    _state.Update(unscaledDelta);
    _state.ClearHistory();  // only the bookkeeping is wanted here
    // Due sounds are taken out first and started after the loop, in the order in which they were
    // queued.
    std::vector<Delayed> due;
    for (auto it = _delayed.begin(); it != _delayed.end();) {
        it->remaining -= unscaledDelta;
        if (it->remaining <= 0.0f) {
            due.push_back(std::move(*it));
            it = _delayed.erase(it);
        } else {
            ++it;
        }
    }
    for (const Delayed& sound : due) Start(sound.sound, sound.request);
    ApplyVolumes();
    if (!_songs.empty() && !_playlistPaused && !Mix_PlayingMusic()) {
        // The next song starts first, so a listener that pauses on the end pauses that one.
        const bool ended = !_currentSong.empty();
        PlayNextSong();
        if (ended) _songEnded.Raise();
    }
}

int SdlAudio::PlayingSounds() const { return Mix_Playing(-1); }

}  // namespace Platform

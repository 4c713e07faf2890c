/*
 * Keeps the state of a mixer without a device. Writing to a bus creates it, while reading an
 * unknown one answers with defaults and adds nothing. A fade stores its start, target, length and
 * elapsed time, and Update moves the volume along that line. The service built from an engine runs
 * Update in the Tweens phase and looks up the backend on each call, so one set later is advanced
 * too.
 */
#include "platform/Audio.h"

#include <algorithm>

#include "platform/Engine.h"

namespace Platform {

namespace {
float Clamp01(float value) { return std::clamp(value, 0.0f, 1.0f); }

// Advances one fade; returns the current value.
float StepFade(float from, float to, float duration, float& elapsed, float delta) {
    if (duration <= 0.0f) return to;
    // The cap ends the ratio at exactly 1, after which Update skips the fade. Fading from 1 to 0
    // over 2 seconds, an elapsed time of 0.5 gives 0.75.
    elapsed = std::min(duration, elapsed + delta);
    return from + (to - from) * (elapsed / duration);
}
}  // namespace

void NullAudio::Play(const std::string& sound, const SoundRequest& request) { _history.push_back({sound, request}); }

NullAudio::Bus& NullAudio::FindOrAdd(const std::string& name) {
    for (auto& bus : _buses)
        if (bus.name == name) return bus;
    _buses.push_back(Bus{name});
    // The reference points into the vector, so it must be used before another bus is added.
    return _buses.back();
}

const NullAudio::Bus* NullAudio::Find(const std::string& name) const {
    for (const auto& bus : _buses)
        if (bus.name == name) return &bus;
    return nullptr;
}

float NullAudio::BusVolume(const std::string& bus) const {
    const Bus* found = Find(bus);
    return found ? found->volume : 1.0f;
}

void NullAudio::SetBusVolume(const std::string& bus, float volume) {
    Bus& found = FindOrAdd(bus);
    found.volume = found.fadeTo = Clamp01(volume);
    // A zero length makes Update pass over this bus; a fade still running would otherwise
    // overwrite the new volume.
    found.fadeTime = 0.0f;
}

void NullAudio::FadeBus(const std::string& bus, float volume, float seconds) {
    Bus& found = FindOrAdd(bus);
    // Starting from the current volume lets a fade interrupt another without a jump.
    found.fadeFrom = found.volume;
    found.fadeTo = Clamp01(volume);
    found.fadeTime = std::max(0.0f, seconds);
    found.fadeElapsed = 0.0f;
    // Update ignores fades of zero length, so the target has to be applied here.
    if (found.fadeTime == 0.0f) found.volume = found.fadeTo;
}

void NullAudio::SetBusMuted(const std::string& bus, bool muted) { FindOrAdd(bus).muted = muted; }

bool NullAudio::IsBusMuted(const std::string& bus) const {
    const Bus* found = Find(bus);
    return found && found->muted;
}

// Clears the pause but leaves volume, fade and mute as they were.
void NullAudio::StartPlaylist(const std::string& playlist, bool) {
    _playlist = playlist;
    _playlistPaused = false;
}

void NullAudio::FadePlaylist(float volume, float seconds) {
    _playlistFadeFrom = _playlistVolume;
    _playlistFadeTo = Clamp01(volume);
    _playlistFadeTime = std::max(0.0f, seconds);
    _playlistFadeElapsed = 0.0f;
    if (_playlistFadeTime == 0.0f) _playlistVolume = _playlistFadeTo;
}

void NullAudio::PausePlaylist(bool paused) { _playlistPaused = paused; }
void NullAudio::SetPlaylistMuted(bool muted) { _playlistMuted = muted; }
bool NullAudio::IsPlaylistMuted() const { return _playlistMuted; }

void NullAudio::Update(float unscaledDelta) {
    for (auto& bus : _buses)
        if (bus.fadeTime > 0.0f && bus.fadeElapsed < bus.fadeTime)
            bus.volume = StepFade(bus.fadeFrom, bus.fadeTo, bus.fadeTime, bus.fadeElapsed, unscaledDelta);
    if (_playlistFadeTime > 0.0f && _playlistFadeElapsed < _playlistFadeTime)
        _playlistVolume =
            StepFade(_playlistFadeFrom, _playlistFadeTo, _playlistFadeTime, _playlistFadeElapsed, unscaledDelta);
}

AudioService::AudioService(Engine& engine) : _backend(std::make_unique<NullAudio>()) {
    _frame.Reset(engine.Phase(FramePhase::Tweens),
                 [this, &engine] { _backend->Update(engine.GetTime().UnscaledDeltaTime()); });
}

}  // namespace Platform

/*
 * Turns peek and pop into SDL rumble pulses on one device, which Create picks and the object holds
 * open, along with the haptic subsystem, until it is destroyed.
 */
#include "services/settings/SdlHaptics.h"

#include <SDL.h>

#include <string>

#include "platform/Log.h"

namespace {
constexpr const char* COMPONENT = "SdlHaptics";
}

std::unique_ptr<Haptics> SdlHaptics::Create() {
    // SDL counts subsystem starts, so this one needs one matching quit: below when no device can
    // rumble, otherwise in the destructor.
    if (SDL_InitSubSystem(SDL_INIT_HAPTIC) != 0) {
        Platform::Log::Info(COMPONENT, std::string("no haptics: ") + SDL_GetError());
        return std::make_unique<NullHaptics>();
    }
    for (int index = 0; index < SDL_NumHaptics(); ++index) {
        SDL_Haptic* device = SDL_HapticOpen(index);
        if (!device) continue;
        if (SDL_HapticRumbleSupported(device) == SDL_TRUE && SDL_HapticRumbleInit(device) == 0)
            return std::unique_ptr<Haptics>(new SdlHaptics(device));
        // Opened but unable to rumble: closed here before the next index is tried, since no object
        // takes it over.
        SDL_HapticClose(device);
    }
    SDL_QuitSubSystem(SDL_INIT_HAPTIC);
    Platform::Log::Info(COMPONENT, "no haptic device that can rumble; vibration is silent");
    return std::make_unique<NullHaptics>();
}

SdlHaptics::~SdlHaptics() {
    // The device must be closed before its subsystem is shut down.
    SDL_HapticClose(_device);
    SDL_QuitSubSystem(SDL_INIT_HAPTIC);
}

void SdlHaptics::Peek() { Rumble(PEEK_STRENGTH, PEEK_MILLISECONDS); }
void SdlHaptics::Pop() { Rumble(POP_STRENGTH, POP_MILLISECONDS); }

void SdlHaptics::Rumble(float strength, unsigned milliseconds) {
    // A device unplugged mid-game only fails this call; losing a pulse is harmless.
    if (SDL_HapticRumblePlay(_device, strength, milliseconds) != 0)
        Platform::Log::Warning(COMPONENT, std::string("rumble failed: ") + SDL_GetError());
}

#pragma once
// Haptics through SDL rumble on the first device that supports it.
#include <memory>

#include "services/settings/Haptics.h"

struct _SDL_Haptic;
typedef struct _SDL_Haptic SDL_Haptic;

class SdlHaptics final : public Haptics {
public:
    // The rumble of the first haptic device, or the silent backend (with one
    // info line) when there is none or it cannot rumble.
    static std::unique_ptr<Haptics> Create();

    ~SdlHaptics() override;
    SdlHaptics(const SdlHaptics&) = delete;
    SdlHaptics& operator=(const SdlHaptics&) = delete;

    void Peek() override;
    void Pop() override;

    // Strength 0..1 and length in milliseconds of each pulse.
    static constexpr float PEEK_STRENGTH = 0.35f;
    static constexpr unsigned PEEK_MILLISECONDS = 20;
    static constexpr float POP_STRENGTH = 0.8f;
    static constexpr unsigned POP_MILLISECONDS = 45;

private:
    explicit SdlHaptics(SDL_Haptic* device) : _device(device) {}
    void Rumble(float strength, unsigned milliseconds);

    SDL_Haptic* _device;
};

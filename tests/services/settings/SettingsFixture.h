#pragma once
// An engine with a preferences store in a fresh folder, the audio of the null
// backend advanced every frame, and a way to close and reopen the game on the
// same store.
#include <memory>

#include "platform/Audio.h"
#include "platform/Engine.h"
#include "platform/Preferences.h"
#include "progression/TempPrefsDir.h"

class SettingsFixture {
protected:
    static constexpr float STEP = 0.125f;  // exact in binary, so game time lands on whole seconds

    SettingsFixture() { Open(); }
    virtual ~SettingsFixture() { Close(); }

    void Open() {
        engine = std::make_unique<Platform::Engine>();
        store = std::make_unique<Platform::Preferences>(dir.Path());
        engine->GetContainer().Bind(*store);
    }
    void Close() {
        if (!engine) return;
        engine->DestroyAll();
        store->Save();
        engine.reset();
        store.reset();
    }
    void Restart() {
        Close();
        Open();
    }
    void RunUntil(float seconds) {
        while (engine->GetTime().GameTime() < seconds - 1e-4f) engine->Tick(STEP);
    }
    Platform::NullAudio& Audio() {
        return static_cast<Platform::NullAudio&>(engine->Service<Platform::AudioService>().Get());
    }

    TempPrefsDir dir;
    std::unique_ptr<Platform::Engine> engine;
    std::unique_ptr<Platform::Preferences> store;

private:
};

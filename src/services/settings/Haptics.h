#pragma once
// The device's haptics as the game uses them: a short "peek" and a stronger
// "pop". The engine service holds the backend; it is the silent one until the
// window finds a device (SdlHaptics), so headless runs and tests never touch
// hardware.
#include <memory>

class Haptics {
public:
    virtual ~Haptics() = default;
    virtual void Peek() = 0;
    virtual void Pop() = 0;
};

// Does nothing but count, so callers can be checked without a device.
class NullHaptics final : public Haptics {
public:
    void Peek() override { ++_peeks; }
    void Pop() override { ++_pops; }
    int Peeks() const { return _peeks; }
    int Pops() const { return _pops; }

private:
    int _peeks = 0;
    int _pops = 0;
};

class HapticsService {
public:
    HapticsService() : _backend(std::make_unique<NullHaptics>()) {}
    Haptics& Get() { return *_backend; }
    // A null backend is ignored: there is always something to call.
    void SetBackend(std::unique_ptr<Haptics> backend) {
        if (backend) _backend = std::move(backend);
    }

private:
    std::unique_ptr<Haptics> _backend;
};

#pragma once
// A screen of the overlay: a main bar or the full view. Views animate in real
// time, so a paused game does not freeze the tool that paused it; Tick is given
// the real time in seconds.
namespace Tessel::DebugTool {

class View {
public:
    virtual ~View() = default;
    virtual int WidgetsLen() const = 0;
    virtual void ShowFull() = 0;
    virtual void ShowMinimal() = 0;
    virtual void Hide() = 0;
    virtual void Tick(double realTime) = 0;

    bool IsActive() const { return _active; }

protected:
    bool _active = false;
};

// A value moving linearly from where it is to a target over a fixed time; a new
// move replaces the one under way.
template <class T>
class Slide {
public:
    void Start(T from, T to, double now, double duration) {
        _from = from;
        _to = to;
        _start = now;
        _duration = duration;
        _running = true;
    }
    void Stop() { _running = false; }
    bool IsRunning() const { return _running; }
    // The value at `now`; the move ends once its time is up.
    T At(double now) {
        if (!_running) return _to;
        const double t = _duration > 0.0 ? (now - _start) / _duration : 1.0;
        if (t >= 1.0) {
            _running = false;
            return _to;
        }
        return _from + (_to - _from) * static_cast<float>(t < 0.0 ? 0.0 : t);
    }
    const T& Target() const { return _to; }

private:
    T _from{};
    T _to{};
    double _start = 0.0;
    double _duration = 0.0;
    bool _running = false;
};

}  // namespace Tessel::DebugTool

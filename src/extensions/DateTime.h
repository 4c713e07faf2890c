#pragma once
// A calendar instant as a count of 100-nanosecond ticks since 0001-01-01 00:00,
// tagged with its kind (unspecified, UTC or local wall-clock time). This is the form
// dates take in the preferences store, so saved dates keep their meaning across
// versions of the game.
#include <chrono>
#include <cstdint>
#include <optional>
#include <ratio>

namespace Tessel::Extensions {

enum class DateTimeKind : std::uint8_t { Unspecified = 0, Utc = 1, Local = 2 };

class DateTime {
public:
    using TickDuration = std::chrono::duration<std::int64_t, std::ratio<1, 10'000'000>>;
    // 100 ns steps reach from year 1 to 9999 without overflow, unlike nanoseconds.
    using SystemTime = std::chrono::time_point<std::chrono::system_clock, TickDuration>;

    static constexpr std::int64_t TICKS_PER_SECOND = 10'000'000;
    static constexpr std::int64_t TICKS_PER_DAY = TICKS_PER_SECOND * 86'400;
    // 9999-12-31 23:59:59.9999999
    static constexpr std::int64_t MAX_TICKS = 3'155'378'975'999'999'999;
    // 1970-01-01 00:00, the system clock's epoch.
    static constexpr std::int64_t UNIX_EPOCH_TICKS = 621'355'968'000'000'000;

    // The zero date, 0001-01-01 00:00, kind unspecified.
    constexpr DateTime() = default;
    // Ticks outside 0..MAX_TICKS are clamped into range.
    constexpr explicit DateTime(std::int64_t ticks, DateTimeKind kind = DateTimeKind::Unspecified)
        : _ticks(ticks < 0 ? 0 : (ticks > MAX_TICKS ? MAX_TICKS : ticks)), _kind(kind) {}

    constexpr std::int64_t Ticks() const { return _ticks; }
    constexpr DateTimeKind Kind() const { return _kind; }

    // A system-clock instant as UTC, or as the device's local wall-clock time.
    template <class Duration>
    static DateTime FromSystemTime(std::chrono::time_point<std::chrono::system_clock, Duration> instant,
                                   DateTimeKind kind = DateTimeKind::Utc) {
        return FromSystemTicks(std::chrono::floor<TickDuration>(instant), kind);
    }
    // The instant this date names; unspecified dates are taken as UTC.
    SystemTime ToSystemTime() const;

    static DateTime UtcNow();
    static DateTime Now();
    DateTime ToUniversalTime() const;
    DateTime ToLocalTime() const;

    // The 64-bit stored form: kind in bits 62-63, ticks below. Local dates are
    // stored with their UTC ticks so the value means the same instant anywhere.
    std::int64_t ToBinary() const;
    // Null when the value names no date.
    static std::optional<DateTime> FromBinary(std::int64_t value);

    friend constexpr bool operator==(const DateTime&, const DateTime&) = default;

private:
    static DateTime FromSystemTicks(SystemTime instant, DateTimeKind kind);

    std::int64_t _ticks = 0;
    DateTimeKind _kind = DateTimeKind::Unspecified;
};

}  // namespace Tessel::Extensions

#include "extensions/DateTime.h"

#include <ctime>

namespace Tessel::Extensions {
namespace {

// Bits 62-63 of the stored form.
constexpr std::uint64_t KIND_SHIFT = 62;
constexpr std::uint64_t TICKS_MASK = 0x3FFF'FFFF'FFFF'FFFFULL;
constexpr std::uint64_t LOCAL_MASK = 0x8000'0000'0000'0000ULL;
// One past the largest tick count the 62 bits can hold; a local date whose UTC ticks
// fall just below zero wraps around it.
constexpr std::int64_t TICKS_CEILING = 0x4000'0000'0000'0000LL;

// The device's offset from UTC, in ticks, at the given UTC instant (daylight saving
// included).
std::int64_t LocalOffsetAt(std::int64_t utcTicks) {
    const std::int64_t seconds = (utcTicks - DateTime::UNIX_EPOCH_TICKS) / DateTime::TICKS_PER_SECOND;
    const std::time_t time = static_cast<std::time_t>(seconds);
    std::tm local{};
    if (!::localtime_r(&time, &local)) return 0;
    return static_cast<std::int64_t>(local.tm_gmtoff) * DateTime::TICKS_PER_SECOND;
}

std::int64_t LocalToUtc(std::int64_t localTicks) {
    // The offset depends on the UTC instant we are looking for; one refinement
    // settles it except inside the hour a clock change skips or repeats.
    const std::int64_t guess = localTicks - LocalOffsetAt(localTicks);
    return localTicks - LocalOffsetAt(guess);
}

}  // namespace

DateTime DateTime::FromSystemTicks(SystemTime instant, DateTimeKind kind) {
    const std::int64_t utc = instant.time_since_epoch().count() + UNIX_EPOCH_TICKS;
    if (kind == DateTimeKind::Local) return DateTime(utc + LocalOffsetAt(utc), kind);
    return DateTime(utc, kind);
}

DateTime::SystemTime DateTime::ToSystemTime() const {
    const std::int64_t utc = _kind == DateTimeKind::Local ? LocalToUtc(_ticks) : _ticks;
    return SystemTime(TickDuration(utc - UNIX_EPOCH_TICKS));
}

DateTime DateTime::UtcNow() { return FromSystemTime(std::chrono::system_clock::now(), DateTimeKind::Utc); }

DateTime DateTime::Now() { return FromSystemTime(std::chrono::system_clock::now(), DateTimeKind::Local); }

DateTime DateTime::ToUniversalTime() const {
    if (_kind == DateTimeKind::Utc) return *this;
    return DateTime(_kind == DateTimeKind::Local ? LocalToUtc(_ticks) : _ticks, DateTimeKind::Utc);
}

DateTime DateTime::ToLocalTime() const {
    if (_kind == DateTimeKind::Local) return *this;
    return DateTime(_ticks + LocalOffsetAt(_ticks), DateTimeKind::Local);
}

std::int64_t DateTime::ToBinary() const {
    if (_kind == DateTimeKind::Local) {
        std::int64_t utc = LocalToUtc(_ticks);
        if (utc < 0) utc += TICKS_CEILING;
        return static_cast<std::int64_t>(static_cast<std::uint64_t>(utc) | LOCAL_MASK);
    }
    return static_cast<std::int64_t>(static_cast<std::uint64_t>(_ticks) |
                                     (static_cast<std::uint64_t>(_kind) << KIND_SHIFT));
}

std::optional<DateTime> DateTime::FromBinary(std::int64_t value) {
    const auto bits = static_cast<std::uint64_t>(value);
    std::int64_t ticks = static_cast<std::int64_t>(bits & TICKS_MASK);
    if (bits & LOCAL_MASK) {
        if (ticks > TICKS_CEILING - TICKS_PER_DAY) ticks -= TICKS_CEILING;
        const std::int64_t local = ticks + LocalOffsetAt(ticks);
        if (local < 0 || local > MAX_TICKS) return std::nullopt;
        return DateTime(local, DateTimeKind::Local);
    }
    if (ticks > MAX_TICKS) return std::nullopt;
    return DateTime(ticks, static_cast<DateTimeKind>(bits >> KIND_SHIFT));
}

}  // namespace Tessel::Extensions

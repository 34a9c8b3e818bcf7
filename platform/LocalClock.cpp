/*
 * Turns moments into local calendar fields or text and back, and supplies a clock driven by engine
 * time. Both directions go through the C library's time zone rules, so text, fields and moments
 * agree on the same offset.
 */
#include "platform/LocalClock.h"

#include <charconv>
#include <ctime>

#include "engine/core/Engine.h"

namespace longbar {

// The engine's clock may already be running, so its reading now is kept and subtracted later. Made
// at engine time 3.0 and asked at 10.5, the clock answers start plus 7.5 s.
GameTimeClock::GameTimeClock(const eng::Engine& engine, WallTime start)
    : engine_(engine), start_(start), gameTimeAtStart_(engine.Clock().time) {}

WallTime GameTimeClock::Now() {
    const std::chrono::duration<double> elapsed(engine_.Clock().time - gameTimeAtStart_);
    return start_ + std::chrono::duration_cast<WallTime::duration>(elapsed);
}

namespace {

std::tm LocalParts(WallTime moment) {
    // Floored, not cut toward zero, so a moment half a second before the epoch belongs to second
    // -1 and not to second 0.
    const std::time_t seconds =
        std::chrono::system_clock::to_time_t(std::chrono::floor<std::chrono::seconds>(moment));
    std::tm parts{};
    // The reentrant form fills our own struct and shares no static buffer with other callers.
    localtime_r(&seconds, &parts);
    return parts;
}

}  // namespace

LocalDateTime ToLocal(WallTime moment) {
    // The C struct counts years from 1900 and months from 0, so 2026 is held as 126 and December
    // as 11.
    const std::tm parts = LocalParts(moment);
    return {parts.tm_year + 1900, parts.tm_mon + 1, parts.tm_mday,
            parts.tm_hour,        parts.tm_min,     parts.tm_sec};
}

WallTime FromLocal(const LocalDateTime& local) {
    std::tm parts{};
    parts.tm_year = local.year - 1900;
    parts.tm_mon = local.month - 1;
    parts.tm_mday = local.day;
    parts.tm_hour = local.hour;
    parts.tm_min = local.minute;
    parts.tm_sec = local.second;
    // The library decides whether daylight-saving time is in force on that
    // date; a fixed guess would put every date of the other season an hour
    // off.
    parts.tm_isdst = -1;
    return std::chrono::system_clock::from_time_t(std::mktime(&parts));
}

// With a four-digit year the text takes 19 characters and the offset 6, which leaves room in the
// 32 for the terminator. An offset that isn't five characters long is left out.
size_t FormatLocal(WallTime moment, char (&out)[kFormatLocalSize]) {
    const std::tm parts = LocalParts(moment);
    char offset[8];
    size_t n = std::strftime(out, kFormatLocalSize, "%Y-%m-%dT%H:%M:%S", &parts);
    const size_t z = std::strftime(offset, sizeof offset, "%z", &parts);
    // "+0100" is written "+01:00", as ISO 8601 has it in full.
    if (z == 5 && n + 6 < kFormatLocalSize) {
        out[n++] = offset[0];
        out[n++] = offset[1];
        out[n++] = offset[2];
        out[n++] = ':';
        out[n++] = offset[3];
        out[n++] = offset[4];
    }
    out[n] = '\0';
    return n;
}

std::string FormatLocal(WallTime moment) {
    char text[kFormatLocalSize];
    return {text, FormatLocal(moment, text)};
}

// On false, `out` is left untouched.
bool ParseLocal(std::string_view text, WallTime& out) {
    // YYYY-MM-DDTHH:MM:SS, every field of its fixed width.
    if (text.size() != 19 || text[4] != '-' || text[7] != '-' || text[10] != 'T' ||
        text[13] != ':' || text[16] != ':') {
        return false;
    }
    auto number = [&](size_t at, size_t width, int& value) {
        // Checked digit by digit because from_chars alone would take a minus sign, or stop early
        // at "2x" and still report success.
        for (size_t i = at; i < at + width; ++i) {
            if (text[i] < '0' || text[i] > '9') return false;
        }
        return std::from_chars(text.data() + at, text.data() + at + width, value).ec == std::errc();
    };
    LocalDateTime local;
    if (!number(0, 4, local.year) || !number(5, 2, local.month) || !number(8, 2, local.day) ||
        !number(11, 2, local.hour) || !number(14, 2, local.minute) ||
        !number(17, 2, local.second)) {
        return false;
    }
    using namespace std::chrono;
    // Checked here because mktime would carry 30 February over into March instead of refusing it.
    const year_month_day date{year{local.year}, month{static_cast<unsigned>(local.month)},
                              day{static_cast<unsigned>(local.day)}};
    // Only upper bounds are needed, as the digit check rules out negative values.
    if (!date.ok() || local.hour > 23 || local.minute > 59 || local.second > 59) return false;
    out = FromLocal(local);
    return true;
}

}  // namespace longbar

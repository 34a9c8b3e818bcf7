#include "app/sim/SimOptions.h"

#include <charconv>
#include <cmath>

namespace longbar::sim {

namespace {

// Whole numbers and plain decimals only: no "nan", "inf" or hex, so every
// run has a finite frame count and a frame time.
template <class T>
bool ParseNumber(const std::string& text, T& out) {
    if constexpr (std::is_floating_point_v<T>) {
        const auto [ptr, ec] =
            std::from_chars(text.data(), text.data() + text.size(), out, std::chars_format::fixed);
        return ec == std::errc() && ptr == text.data() + text.size() && std::isfinite(out);
    } else {
        const auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
        return ec == std::errc() && ptr == text.data() + text.size();
    }
}

}  // namespace

std::string SimUsage() {
    return "usage: longbar-sim [--frames N] [--seconds S] [--fps F] [--data-dir DIR] [--seed N]\n"
           "                   [--input FILE] [--trace FILE|-] [--scene-list FILE]\n"
           "                   [--scene FILE] [--autopilot] [--advance] [--play-levels] "
           "[--quiet]\n";
}

SimOptions ParseSimOptions(const std::vector<std::string>& args, std::string& error) {
    SimOptions o;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        auto value = [&](std::string& out) {
            if (i + 1 >= args.size()) {
                error = a + " needs a value";
                return false;
            }
            out = args[++i];
            return true;
        };
        std::string v;
        if (a == "--frames") {
            long n = 0;
            if (!value(v) || !ParseNumber(v, n) || n < 0 || n > kMaxFrames) {
                if (error.empty()) {
                    error = "--frames needs a whole number from 0 to " +
                            std::to_string(kMaxFrames) + ", got \"" + v + "\"";
                }
                return o;
            }
            o.frames = n;
        } else if (a == "--seconds") {
            double s = 0;
            if (!value(v) || !ParseNumber(v, s) || s < 0 || s > kMaxSeconds) {
                if (error.empty()) {
                    error = "--seconds needs a number from 0 to " +
                            std::to_string(static_cast<long>(kMaxSeconds)) + ", got \"" + v + "\"";
                }
                return o;
            }
            o.seconds = s;
        } else if (a == "--fps") {
            if (!value(v) || !ParseNumber(v, o.fps) || o.fps < kMinFps || o.fps > kMaxFps) {
                if (error.empty()) {
                    error = "--fps needs a number from " +
                            std::to_string(static_cast<int>(kMinFps)) + " to " +
                            std::to_string(static_cast<int>(kMaxFps)) + ", got \"" + v + "\"";
                }
                return o;
            }
        } else if (a == "--seed") {
            if (!value(v) || !ParseNumber(v, o.seed)) {
                if (error.empty()) error = "--seed needs a whole number, got \"" + v + "\"";
                return o;
            }
        } else if (a == "--data-dir") {
            if (!value(o.dataDir)) return o;
        } else if (a == "--input") {
            if (!value(o.inputFile)) return o;
        } else if (a == "--trace") {
            if (!value(o.traceFile)) return o;
        } else if (a == "--scene-list") {
            if (!value(o.sceneList)) return o;
        } else if (a == "--scene") {
            if (!value(o.sceneFile)) return o;
        } else if (a == "--autopilot") {
            o.autopilot = true;
        } else if (a == "--advance") {
            o.advance = true;
        } else if (a == "--play-levels") {
            o.playLevels = true;
        } else if (a == "--quiet") {
            o.quiet = true;
        } else {
            error = "unknown option " + a;
            return o;
        }
    }
    return o;
}

}  // namespace longbar::sim

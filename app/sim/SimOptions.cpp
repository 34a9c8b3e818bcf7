/*
 * Turns the simulator's command line into a SimOptions, or into a one-line error message. One pass
 * goes over the arguments from left to right, and an option that needs a value takes the argument
 * after it. Numbers are parsed strictly and checked against the bounds in the header. The first
 * bad argument ends the pass, while clashes between options are looked for only once the pass is
 * over, so their order on the line does not matter.
 */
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
        // The fixed format takes no exponent: "1e3" stops at the "e", so the end check below turns
        // it down.
        const auto [ptr, ec] =
            std::from_chars(text.data(), text.data() + text.size(), out, std::chars_format::fixed);
        return ec == std::errc() && ptr == text.data() + text.size() && std::isfinite(out);
    } else {
        const auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
        // The whole text must be used up. "12x" stores 12 in out and still returns false, so a
        // caller must not use out after a failure.
        return ec == std::errc() && ptr == text.data() + text.size();
    }
}

}  // namespace

// main prints this straight after the error line and adds no newline, so the text ends with its
// own.
std::string SimUsage() {
    return "usage: longbar-sim [--frames N] [--seconds S] [--fps F] [--data-dir DIR] [--seed N]\n"
           "                   [--input FILE] [--ads FILE] [--trace FILE|-] [--scene-list FILE]\n"
           "                   [--scene FILE] [--autopilot | --bot autopilot|human] [--advance "
           "[--clicks FILE]]\n"
           "                   [--play-levels [--runs N]] [--clock YYYY-MM-DDTHH:MM:SS] "
           "[--remote URL|FILE] [--offline] [--quiet]\n";
}

// Success is told only by error staying empty. The caller must pass it in empty, because it is
// never cleared here and the checks below would keep an old message. After an error the returned
// options are partly filled and not for use.
SimOptions ParseSimOptions(const std::vector<std::string>& args, std::string& error) {
    SimOptions o;
    std::string botGiven;  // as typed, to name a clash
    bool runsGiven = false;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        auto value = [&](std::string& out) {
            if (i + 1 >= args.size()) {
                error = a + " needs a value";
                return false;
            }
            // Moves the loop's index past the value, so it is not read as an option next. The
            // reference a was bound before the step and still names the option.
            out = args[++i];
            return true;
        };
        std::string v;
        if (a == "--frames") {
            long n = 0;
            if (!value(v) || !ParseNumber(v, n) || n < 0 || n > kMaxFrames) {
                // A missing value has already set its own message, which must not be replaced by
                // one about an empty number.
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
                    // The cast drops the decimals that std::to_string would print for a double.
                    error = "--seconds needs a number from 0 to " +
                            std::to_string(static_cast<long>(kMaxSeconds)) + ", got \"" + v + "\"";
                }
                return o;
            }
            o.seconds = s;
        } else if (a == "--fps") {
            // Parsed straight into the options, so a rejected rate such as 0 stays in o.fps.
            if (!value(v) || !ParseNumber(v, o.fps) || o.fps < kMinFps || o.fps > kMaxFps) {
                if (error.empty()) {
                    error = "--fps needs a number from " +
                            std::to_string(static_cast<int>(kMinFps)) + " to " +
                            std::to_string(static_cast<int>(kMaxFps)) + ", got \"" + v + "\"";
                }
                return o;
            }
        } else if (a == "--seed") {
            // The seed is unsigned, so "-1" fails to parse instead of wrapping round to a huge
            // number.
            if (!value(v) || !ParseNumber(v, o.seed)) {
                if (error.empty()) error = "--seed needs a whole number, got \"" + v + "\"";
                return o;
            }
        } else if (a == "--data-dir") {
            if (!value(o.dataDir)) return o;
        } else if (a == "--input") {
            if (!value(o.inputFile)) return o;
        } else if (a == "--offline") {
            o.offline = true;
        } else if (a == "--ads") {
            if (!value(o.adsFile)) return o;
        } else if (a == "--trace") {
            if (!value(o.traceFile)) return o;
        } else if (a == "--scene-list") {
            if (!value(o.sceneList)) return o;
        } else if (a == "--scene") {
            if (!value(o.sceneFile)) return o;
        } else if (a == "--remote") {
            if (!value(o.remote)) return o;
        } else if (a == "--autopilot" || a == "--bot") {
            Bot bot = Bot::Autopilot;
            if (a == "--bot") {
                if (!value(v)) return o;
                if (v == "human") {
                    bot = Bot::Human;
                } else if (v != "autopilot") {
                    error = "--bot needs autopilot or human, got \"" + v + "\"";
                    return o;
                }
            }
            const std::string given = a == "--bot" ? a + " " + v : a;
            // Naming the same player twice is accepted, as in "--autopilot --bot autopilot".
            // "--autopilot --bot human" stops here, and the message quotes both as typed.
            if (o.bot && *o.bot != bot) {
                error = botGiven + " and " + given + " name two different players";
                return o;
            }
            o.bot = bot;
            botGiven = given;
        } else if (a == "--runs") {
            if (!value(v) || !ParseNumber(v, o.runs) || o.runs < 1 || o.runs > kMaxRuns) {
                if (error.empty()) {
                    error = "--runs needs a whole number from 1 to " + std::to_string(kMaxRuns) +
                            ", got \"" + v + "\"";
                }
                return o;
            }
            // Remembered separately because "--runs 1" leaves the same value as the default.
            runsGiven = true;
        } else if (a == "--advance") {
            o.advance = true;
        } else if (a == "--clicks") {
            if (!value(v)) return o;
            o.clicksFile = v;
        } else if (a == "--record") {
            if (!value(o.recordFile)) return o;
        } else if (a == "--play-levels") {
            o.playLevels = true;
        } else if (a == "--clock") {
            WallTime start;
            if (!value(v) || !ParseLocal(v, start)) {
                if (error.empty()) {
                    error =
                        "--clock needs a local date and time such as 2026-12-23T14:37:05, got \"" +
                        v + "\"";
                }
                return o;
            }
            o.clock = start;
        } else if (a == "--quiet") {
            o.quiet = true;
        } else {
            error = "unknown option " + a;
            return o;
        }
    }
    if (runsGiven && !o.playLevels) error = "--runs plays each level N times: add --play-levels";
    // With both --clock and --remote beside --play-levels, the later check overwrites this
    // message, so one reason is reported.
    if (o.clock && o.playLevels) error = "--clock sets the clock of one run: drop --play-levels";
    // The level runs start from each level scene, where no remote values are fetched.
    if (!o.remote.empty() && o.playLevels) {
        error = "--remote points one run from the boot scene at a document: drop --play-levels";
    }
    return o;
}

}  // namespace longbar::sim

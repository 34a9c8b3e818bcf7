/*
 * Walks the command line once, writing each recognised option into its field and leaving the
 * defaults of those not given. A repeated option overwrites the earlier one. The first bad
 * argument ends the walk with a message, and fields set before it keep their new values, so a
 * caller should drop the options after a failure, as main does.
 */
#include "app/desktop/DesktopOptions.h"

#include <charconv>
#include <string_view>

namespace longbar {

namespace {
// The whole text must be the number: "12a", "+5", an empty text and a value too large for int all
// fail. On "12a" `out` already holds 12, so use it only after true.
bool ToInt(std::string_view text, int& out) {
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return ec == std::errc() && end == text.data() + text.size();
}
}  // namespace

const char* DesktopOptions::Usage() {
    return "usage: longbar [--data-dir DIR] [--level N] [--size WxH] [--no-vsync]\n"
           "               [--screenshot FILE.png [--frames N]] [--trace FILE.jsonl]\n"
           "               [--record FILE.json] [--input FILE.json] [--ads FILE.json]\n"
           "               [--ads-testbed banner,rewarded,interstitial]\n";
}

bool DesktopOptions::Parse(int argc, char** argv, std::string& error) {
    for (int i = 1; i < argc; ++i) {
        std::string_view arg = argv[i];
        // Takes the next argument whatever it looks like, so "--trace --no-vsync" names a file
        // "--no-vsync". Advancing `i` keeps the loop from reading the value as an option.
        auto value = [&](std::string_view& out) {
            if (i + 1 >= argc) {
                error = std::string(arg) + " needs a value";
                return false;
            }
            out = argv[++i];
            return true;
        };
        std::string_view v;
        if (arg == "--help" || arg == "-h") {
            // Parsing goes on after help, so a bad argument later in the line is still reported as
            // an error.
            help = true;
        } else if (arg == "--no-vsync") {
            vsync = false;
        } else if (arg == "--data-dir") {
            if (!value(v)) return false;
            dataDir = std::string(v);
        } else if (arg == "--trace") {
            if (!value(v)) return false;
            trace = std::string(v);
        } else if (arg == "--record") {
            if (!value(v)) return false;
            record = std::string(v);
        } else if (arg == "--input") {
            if (!value(v)) return false;
            input = std::string(v);
        } else if (arg == "--ads") {
            if (!value(v)) return false;
            ads = std::string(v);
        } else if (arg == "--ads-testbed") {
            if (!value(v)) return false;
            adsTestbed = std::string(v);
            // Checks one kind per pass: "banner,rewarded" gives "banner", then "rewarded". A
            // trailing comma passes because nothing is left after it, while "banner,,rewarded" is
            // refused for its empty middle kind.
            for (std::string_view rest = v; !rest.empty();) {
                const size_t comma = rest.find(',');
                const std::string_view kind = rest.substr(0, comma);
                if (kind != "banner" && kind != "rewarded" && kind != "interstitial") {
                    error = "--ads-testbed takes banner, rewarded and interstitial, not '" +
                            std::string(kind) + "'";
                    return false;
                }
                rest =
                    comma == std::string_view::npos ? std::string_view() : rest.substr(comma + 1);
            }
        } else if (arg == "--screenshot") {
            if (!value(v)) return false;
            screenshot = std::string(v);
        } else if (arg == "--frames" || arg == "--level") {
            if (!value(v)) return false;
            int n = 0;
            // Negative numbers are refused, so a level of -1 can only mean that the option was
            // absent; 0 is a valid level.
            if (!ToInt(v, n) || n < 0) {
                error = std::string(arg) + " needs a whole number, not '" + std::string(v) + "'";
                return false;
            }
            (arg == "--frames" ? frames : level) = n;
        } else if (arg == "--size") {
            if (!value(v)) return false;
            size_t x = v.find('x');
            // The test for a missing 'x' must come first, since the substrings rely on its
            // position. For "540x960" it is 3, giving 540 and 960. Width is stored before height
            // is checked, so a refused size may leave it changed.
            if (x == std::string_view::npos || !ToInt(v.substr(0, x), width) ||
                !ToInt(v.substr(x + 1), height) || width < 64 || height < 64) {
                error = "--size needs WIDTHxHEIGHT, each at least 64";
                return false;
            }
            // Lets a caller tell an explicit 540x960 from the same defaults.
            sizeGiven = true;
        } else {
            error = "unknown argument '" + std::string(arg) + "'";
            return false;
        }
    }
    return true;
}

}  // namespace longbar

#pragma once
// Command line of the desktop game.

#include <string>

namespace longbar {

struct DesktopOptions {
    int width = 540;
    int height = 960;
    bool sizeGiven = false;  // --size was on the command line
    std::string dataDir;     // empty: the default data folder
    std::string screenshot;  // write a PNG after `frames` frames and exit
    int frames = 120;
    int level = -1;     // developers: start at this scene index
    std::string trace;  // developers: the engine's JSON-lines trace to this file
    // Developers: the run's input as an input script, written on exit, for
    // longbar-sim --input to replay to the same trace (its frames' lengths,
    // window pauses, clock start and network answer with it).
    std::string record;
    // Developers: plays an input script (longbar-sim's format) instead of the
    // window's input, for screenshots of a given moment.
    std::string input;
    // Developers: an ad-outcome script the local ad networks follow (as
    // longbar-sim --ads); without it the player closes the ads.
    std::string ads;
    // Developers: ask for ads from the start, without an offer to press:
    // "banner", "rewarded", "interstitial" or a comma list of them.
    std::string adsTestbed;
    bool vsync = true;
    bool help = false;

    // False with `error` set on a bad argument.
    bool Parse(int argc, char** argv, std::string& error);
    static const char* Usage();
};

}  // namespace longbar

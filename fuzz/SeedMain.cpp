// longbar-fuzz-seeds TARGET FOLDER: puts the seeds of a fuzz target
// (FuzzSeeds.h) into FOLDER. Exits 2 when the target has none.

#include <cstdio>

#include "fuzz/FuzzSeeds.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: longbar-fuzz-seeds TARGET FOLDER\n");
        return 1;
    }
    return longbar::fuzz::WriteSeeds(argv[1], argv[2]) > 0 ? 0 : 2;
}

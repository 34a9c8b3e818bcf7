// The libFuzzer entry of one target, chosen by name when the executable is
// built (LB_FUZZ_TARGET).

#include <cstddef>
#include <cstdint>

#include "fuzz/FuzzTargets.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const longbar::fuzz::TargetFn run = longbar::fuzz::FindTarget(LB_FUZZ_TARGET)->run;
    return run(data, size);
}

#!/usr/bin/env bash
# Runs the desktop game with its arguments, set up for the sanitizer builds
# the tests use it under.
#   run-desktop.sh LONGBAR ARGS...
set -uo pipefail
game=$1
shift
here=$(cd "$(dirname "$0")" && pwd)
# Under the sanitizers: Mesa unloads its GL driver when the window closes,
# and the allocations it keeps for the process's life then point nowhere and
# read as leaks of an unknown library. Loaded up front, the driver stays:
# what it keeps stays reachable and anything left is named, so the
# suppressions can let Mesa's and X's through while the game's own leaks are
# still reported.
preload=""
asan=$(ldd "$game" 2>/dev/null | awk '/libasan/ { print $3; exit }')
if [ -n "$asan" ]; then
    preload="$asan"
    for lib in $(ldconfig -p | awk '/libglapi\.so\.0 / { print $NF; exit }') /usr/lib/*/dri/swrast_dri.so; do
        [ -e "$lib" ] && preload="$preload $lib"
    done
fi
export LSAN_OPTIONS="suppressions=$here/desktop-lsan.supp:print_suppressions=0${LSAN_OPTIONS:+:$LSAN_OPTIONS}"
# ThreadSanitizer cannot see the locks inside the sound server's client
# library, which is not built with it; the game's own threads are still checked.
export TSAN_OPTIONS="suppressions=$here/desktop-tsan.supp${TSAN_OPTIONS:+:$TSAN_OPTIONS}"
# The software GL driver rasterizes on the main thread: CI has two cores, and
# no driver threads stand beside the game's under ThreadSanitizer.
export LP_NUM_THREADS=0
LD_PRELOAD="$preload${LD_PRELOAD:+ $LD_PRELOAD}" exec "$game" "$@"

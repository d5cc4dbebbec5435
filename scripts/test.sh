#!/usr/bin/env bash
# Builds everything and runs every test offscreen on a build with AddressSanitizer and
# UndefinedBehaviorSanitizer (build-asan/), where a memory error, a leak or undefined behaviour
# fails the test that meets it; or on the normal build (build/), or on both.
#   bash scripts/test.sh            the sanitizer build (what CI runs)
#   bash scripts/test.sh plain      the normal build only
#   bash scripts/test.sh all        the normal build, then the sanitizer build
set -euo pipefail
cd "$(dirname "$0")/.."
mode="${1:-sanitize}"
case "$mode" in
all | plain | sanitize) ;;
*)
    echo "usage: bash scripts/test.sh [sanitize|plain|all]" >&2
    exit 2
    ;;
esac

export QT_QPA_PLATFORM=offscreen
suite() {
    ctest --test-dir "$1" --output-on-failure --parallel "$(nproc)" --timeout 300
}

if [[ $mode != sanitize ]]; then
    bash scripts/build.sh
    suite build
fi

if [[ $mode != plain ]]; then
    bash scripts/install-deps.sh
    # A debug build: the library's own checks (asserts) are on as well.
    # Line tables are enough for the sanitizers' stack traces and keep the build quick. The
    # screenshot tools serve no test and are left out.
    cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DQUENLO_SANITIZE=ON \
        -DCMAKE_CXX_FLAGS_DEBUG=-g1 -DCMAKE_C_FLAGS_DEBUG=-g1 -DQUENLO_BUILD_SCREENS=OFF
    cmake --build build-asan --parallel "$(nproc)"
    # Allocation stacks unwound exactly (system libraries have no frame pointers), so that the
    # suppressions of leaks in system libraries match; 20 frames still reach those libraries,
    # and unwinding the whole depth of a run's nested event loops on every allocation would
    # take more than half of the suite's processor time.
    export ASAN_OPTIONS="detect_leaks=1:fast_unwind_on_malloc=0:malloc_context_size=20"
    export LSAN_OPTIONS="suppressions=$PWD/tests/sanitizers/lsan.supp:print_suppressions=0"
    export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
    suite build-asan
fi

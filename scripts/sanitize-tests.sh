#!/usr/bin/env bash
# Builds the tests without GUI with AddressSanitizer and
# UndefinedBehaviorSanitizer (and the standard library's assertions) in
# build-sanitize/, and runs them: the first report of either sanitizer, or a
# leak of ours, fails the test it comes from. Arguments go to ctest
# (e.g. -R Output51). Run ./test.sh or scripts/setup.sh once before, for the
# packages.
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD_DIR=${SANITIZE_BUILD_DIR:-build-sanitize}

# Also for the build: it runs mkzcx, sanitized too, to write the starter
# library. LeakSanitizer is on: no library the tests use leaks, so there is
# nothing to suppress.
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:check_initialization_order=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1}
export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen}

# -O1 keeps the build short and the reports' stacks whole.
cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O1 -g1" \
  -DOSTRELIN_SANITIZE=ON -DOSTRELIN_BUILD_BENCHMARKS=OFF >/dev/null
cmake --build "$BUILD_DIR" --target core_tests

cd "$BUILD_DIR"
ctest -L core --output-on-failure -j"$(nproc)" "$@"

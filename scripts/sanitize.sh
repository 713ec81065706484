#!/bin/sh
# Builds the tree with AddressSanitizer and UndefinedBehaviorSanitizer into ./build-asan (or
# $BUILD_DIR) and runs the whole test suite there, through scripts/test.sh. A finding of either
# sanitizer ends the program that made it with an error, so it fails its test. Not part of CI: the
# build and the run take several times as long as the plain ones.
set -e
cd "$(dirname "$0")/.."
ROOT=$(pwd)
export BUILD_DIR=${BUILD_DIR:-build-asan}
scripts/setup.sh
cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DIMPIMAGENES_SANITIZE=ON \
  >/dev/null

export ASAN_OPTIONS=detect_leaks=1:detect_stack_use_after_return=1:strict_init_order=1:abort_on_error=0
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
# use_tls=0: the leak checker of GCC 12 crashes reading the dynamic thread-local storage of the
# Firebird engine plugin (loaded with dlopen); our code keeps no heap pointers in thread-local
# variables, so nothing of ours can look leaked for it.
export LSAN_OPTIONS=use_tls=0:suppressions=$ROOT/scripts/sanitize.supp:print_suppressions=0
# The test command builds (the cache keeps the sanitizer option) and runs everything.
exec scripts/test.sh

#!/usr/bin/env bash
# Installs what is missing, builds everything with AddressSanitizer and
# UndefinedBehaviorSanitizer, and runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/setup.sh
# Let compiler caches serve any checkout of the project, wherever it lives.
export CCACHE_BASEDIR="$PWD" CCACHE_NOHASHDIR=1
# The benchmarks are built too (not run), so they keep compiling.
cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DGAME_SANITIZE=ON -DGAME_BUILD_BENCH=ON >/dev/null
cmake --build build-asan
ctest --test-dir build-asan --output-on-failure -j2 "$@"

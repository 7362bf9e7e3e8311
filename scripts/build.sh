#!/usr/bin/env bash
# Configures and builds into build/ (ccache keeps rebuilds of a clean clone fast).
set -euo pipefail
cd "$(dirname "$0")/.."
# Let every clone of the project share ccache's results.
export CCACHE_BASEDIR="$PWD" CCACHE_NOHASHDIR=true
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build --parallel "$(nproc)"

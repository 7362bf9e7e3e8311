#!/usr/bin/env bash
# Sets everything up, builds, and starts the program on its default data folder
# (extra arguments are passed on, e.g. --data DIR).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
bash scripts/build.sh
exec ./build/src/main/tavek "$@"

#!/usr/bin/env bash
# Installs what is missing, builds the release tree and runs the main job on the bundled samples.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
"$here/scripts/install-deps.sh"
build="$here/build/release"
jobs=$(nproc 2>/dev/null || echo 2)
cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DKORVATH_TESTS=OFF >/dev/null
cmake --build "$build" --parallel "$jobs"
"$build/bin/korvath" demo "$@"

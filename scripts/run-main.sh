#!/usr/bin/env bash
# Installs what is missing, builds the release tree and runs the main job on the bundled sample:
# korvath starts the add-in in the host stand-in, opens the sample part and shuts it down again.
# Arguments, when given, go to korvath instead (korvath --help).
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
"$here/scripts/install-deps.sh"
build="$here/build/release"
jobs=$(nproc 2>/dev/null || echo 2)
cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DKORVATH_TESTS=OFF >/dev/null
cmake --build "$build" --parallel "$jobs"
if [ $# -gt 0 ]; then
  exec "$build/bin/korvath" "$@"
fi
exec "$build/bin/korvath" start "$here/examples/plate-with-hole.step"

#!/usr/bin/env bash
# Installs what is missing, builds the release tree and runs the main job: korvath starts the
# add-in on a sample part as the host's loader does and shuts it down, showing each step, then
# recognises each bundled sample part and rebuilds it as native features, writing the rebuilt
# parts and their face maps (<name>.facemap) to build/release/rebuilt. Arguments, when given,
# go to korvath instead (korvath --help).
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
mkdir -p "$build/rebuilt"
failed=0
echo "==== start-up and shut-down of the add-in"
"$build/bin/korvath" start "$here/examples/plate-with-hole.step" || {
  echo "korvath start failed (exit $?)"
  failed=1
}
echo
for part in "$here"/examples/*.step; do
  name=$(basename "$part" .step)
  echo "==== $name"
  "$build/bin/korvath" recognize "$part" -o "$build/rebuilt/$name-rebuilt.step" \
    --face-map "$build/rebuilt/$name.facemap" || {
    echo "korvath recognize failed on $name (exit $?)"
    failed=1
  }
  echo
done
exit $failed

#!/usr/bin/env bash
# Installs what is missing, builds the sanitizer test tree and runs every test.
# Prints the wall time of the configure, build and test steps at the end.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
"$here/scripts/install-deps.sh"
build="$here/build/test"
jobs=$(nproc 2>/dev/null || echo 2)

timings=()
report() {
  echo
  echo "Wall time:"
  for line in "${timings[@]}"; do echo "  $line"; done
}
trap report EXIT

step() {
  local name=$1; shift
  local start=$SECONDS
  local rc=0
  "$@" || rc=$?
  timings+=("$(printf '%-10s %4d s' "$name" $((SECONDS - start)))")
  return $rc
}

# Line tables (-g1) are all the sanitizers' reports need, and the build is a quarter quicker
# than with full debug information.
step configure cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug \
  -DCMAKE_CXX_FLAGS_DEBUG="-g1 -O1" -DKORVATH_TESTS=ON -DKORVATH_SANITIZE=ON
step build cmake --build "$build" --parallel "$jobs"
step test ctest --test-dir "$build" --output-on-failure --parallel "$jobs" --timeout 300

#!/usr/bin/env bash
# The build scripts/play makes (cmake -C cmake/play.cmake) holds the program and no test program
# or benchmark, so a first start on a fresh clone compiles only what the game needs.
# Usage: play_build_test.sh SOURCE_DIR SCRATCH_DIR
set -euo pipefail
src=$1 scratch=$2
rm -rf "$scratch"
trap 'rm -rf "$scratch"' EXIT
grep -q -- '-C cmake/play.cmake' "$src/scripts/play" || { echo "scripts/play does not configure with cmake/play.cmake"; exit 1; }
cmake -S "$src" -B "$scratch" -C "$src/cmake/play.cmake" >"$scratch.log" 2>&1 || { cat "$scratch.log"; rm -f "$scratch.log"; exit 1; }
rm -f "$scratch.log"
targets=$(cmake --build "$scratch" --target help | sed -n 's/^\.\.\. \([^ ]*\).*/\1/p')
echo "$targets" | grep -qx shadowmatch || { echo "no shadowmatch target in the play build"; exit 1; }
extra=$(echo "$targets" | grep -E '^(test_|bench_|gtest|gmock|benchmark)' || true)
if [ -n "$extra" ]; then
  echo "the play build would build test programs or benchmarks:"
  echo "$extra"
  exit 1
fi
[ ! -s "$scratch/CTestTestfile.cmake" ] || ! grep -q add_test "$scratch/CTestTestfile.cmake" || { echo "the play build registers tests"; exit 1; }
echo "play build targets: $(echo $targets | tr '\n' ' ')"

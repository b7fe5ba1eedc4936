#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test; exits non-zero on any failure.
#   1. the ordinary build (g++), every test, the window's tests offscreen;
#   2. the library and its tests again under AddressSanitizer and UndefinedBehaviorSanitizer
#      (clang), with the fuzz targets;
#   3. each fuzz target for a bounded time (BETA_FUZZ_SECONDS, default 60) from the seeds.
set -euo pipefail
cd "$(dirname "$0")"
source scripts/setup.sh
jobs="$(nproc)"
fuzzseconds="${BETA_FUZZ_SECONDS:-60}"

echo "== build and test"
cmake --preset dev >/dev/null
cmake --build build -j"$jobs"
ctest --test-dir build --output-on-failure -j"$jobs"

echo "== sanitizers"
cmake --preset asan >/dev/null
cmake --build build-asan -j"$jobs"
ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
  ctest --test-dir build-asan --output-on-failure -j"$jobs"

echo "== fuzzing, ${fuzzseconds} s a target"
for target in notation reduction; do
  corpus="build-asan/corpus-$target"
  log="build-asan/fuzz-$target.log"
  mkdir -p "$corpus"
  rc=0
  build-asan/bin/fuzz-$target "$corpus" tests/fuzz/corpus \
    -max_total_time="$fuzzseconds" -max_len=4096 -timeout=20 -rss_limit_mb=4096 \
    -artifact_prefix=build-asan/ -print_final_stats=1 >"$log" 2>&1 || rc=$?
  grep -E "stat::number_of_executed_units|Done [0-9]+ runs" "$log" | sed "s/^/fuzz-$target: /" || true
  if [ "$rc" -ne 0 ]; then
    echo "fuzz-$target failed (exit $rc):"; tail -n 40 "$log"
    exit 1
  fi
done
echo "all stages passed"

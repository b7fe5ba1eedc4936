#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test; exits non-zero on any failure.
#   1. the ordinary build (g++), every test, the window's tests offscreen;
#   2. the library and its tests again under AddressSanitizer and UndefinedBehaviorSanitizer
#      (clang), with the fuzz targets;
#   3. each fuzz target for a bounded time (BETA_FUZZ_SECONDS, default 60) from the seeds,
#      the last third of it with small memory limits (-rss_limit_mb, -malloc_limit_mb);
#   4. the engine compiled to WebAssembly, its checks run with node; the web page
#      (scripts/web.sh) in headless Chromium, with the golden cases played in it,
#      and its accessibility (axe-core from npm, the keyboard alone).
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
# The last third of the time runs under small memory limits: 256 MB resident in all (a run
# peaks near 90 MB), no single allocation above 32 MB, and the sanitizer's quarantine of
# released memory kept small so that it does not count against the limit.
limitedseconds=$(( fuzzseconds / 3 > 0 ? fuzzseconds / 3 : 1 ))
openseconds=$(( fuzzseconds - limitedseconds > 0 ? fuzzseconds - limitedseconds : 1 ))
for target in notation reduction; do
  corpus="build-asan/corpus-$target"
  mkdir -p "$corpus"
  for phase in open limited; do
    log="build-asan/fuzz-$target-$phase.log"
    if [ "$phase" = open ]; then
      seconds="$openseconds"; limits=(-rss_limit_mb=4096); asan="detect_leaks=1"
    else
      seconds="$limitedseconds"; limits=(-rss_limit_mb=256 -malloc_limit_mb=32)
      asan="detect_leaks=1:quarantine_size_mb=16"
    fi
    rc=0
    ASAN_OPTIONS="$asan" build-asan/bin/fuzz-$target "$corpus" tests/fuzz/corpus \
      -max_total_time="$seconds" -max_len=4096 -timeout=20 "${limits[@]}" \
      -artifact_prefix=build-asan/ -print_final_stats=1 >"$log" 2>&1 || rc=$?
    grep -E "stat::number_of_executed_units|stat::peak_rss_mb|Done [0-9]+ runs" "$log" |
      sed "s/^/fuzz-$target ($phase): /" || true
    if [ "$rc" -ne 0 ]; then
      echo "fuzz-$target ($phase) failed (exit $rc):"; tail -n 40 "$log"
      exit 1
    fi
  done
done
echo "== web page"
scripts/web.sh --build-only
node build/wasm/betawebtests.js
node tests/web/tst_engineback.js build/web
node tests/web/tst_linestore.mjs build/web
node tests/web/tst_enginerows.js build/web
python3 tests/web/tst_pack.py
python3 tests/web/tst_webpage.py build/web tests/cli/golden
python3 tests/web/tst_anywhere.py build/web
# axe-core at the version that tests/web/package-lock.json pins, installed again only when
# the lock changes.
if ! cmp -s tests/web/package-lock.json tests/web/node_modules/.installed-lock.json; then
  npm ci --prefix tests/web --no-audit --no-fund --loglevel=error
  cp tests/web/package-lock.json tests/web/node_modules/.installed-lock.json
fi
python3 tests/web/tst_a11y.py build/web
python3 tests/web/tst_toolbar.py build/web  # axe-core too

echo "all stages passed"

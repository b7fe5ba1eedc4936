#!/usr/bin/env bash
# Installs what is missing, builds, and runs the tests in stages; exits non-zero on any
# failure. With no stage named, runs every stage in this order:
#   build       no function over 60 lines (scripts/longfunctions.py); the ordinary build
#               (g++), every test, the window's tests offscreen;
#   sanitizers  the library and its tests again under AddressSanitizer and
#               UndefinedBehaviorSanitizer (clang), with the fuzz targets;
#   fuzz        each fuzz target for a bounded time (BETA_FUZZ_SECONDS, default 60) from
#               the seeds, the last third of it with small memory limits (-rss_limit_mb,
#               -malloc_limit_mb);
#   web         ESLint over the page's code (web/page); the engine compiled to WebAssembly,
#               its checks run with node; the web page
#               (scripts/web.sh) in headless Chromium, with the golden cases played in it,
#               and its accessibility (axe-core from npm, the keyboard alone).
#   ./test.sh [--help] [STAGE...]
set -euo pipefail
cd "$(dirname "$0")"

stages=(build sanitizers fuzz web)

usage()
{
  echo "usage: ./test.sh [STAGE...]   (no STAGE: all of them, in this order)"
  echo "stages:"
  echo "  build       the dev preset (g++): every CTest test, the window's tests offscreen"
  echo "  sanitizers  the asan preset (clang, ASan, UBSan, invariant checks): its CTest tests"
  echo "  fuzz        each libFuzzer target for BETA_FUZZ_SECONDS (default 60) from the seeds"
  echo "  web         the page: ESLint, the engine in WebAssembly, the page's suites"
}

chosen=()
for arg in "$@"; do
  case "$arg" in
    -h|--help) usage; exit 0 ;;
    build|sanitizers|fuzz|web) chosen+=("$arg") ;;
    *) echo "test.sh: unknown stage '$arg'" >&2; usage >&2; exit 2 ;;
  esac
done
if [ "${#chosen[@]}" -eq 0 ]; then
  chosen=("${stages[@]}")
fi

source scripts/setup.sh
jobs="$(nproc)"
fuzzseconds="${BETA_FUZZ_SECONDS:-60}"

stage_build()
{
  # No production function over 60 lines but those known and left to split.
  python3 scripts/longfunctions.py --known scripts/longfunctions.known
  cmake --preset dev >/dev/null
  cmake --build build -j"$jobs"
  ctest --test-dir build --output-on-failure -j"$jobs"
}

stage_sanitizers()
{
  cmake --preset asan >/dev/null
  cmake --build build-asan -j"$jobs"
  ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
    ctest --test-dir build-asan --output-on-failure -j"$jobs"
}

stage_fuzz()
{
  echo "   ${fuzzseconds} s a target"
  # The targets come from the sanitizer preset; building them again is quick when the
  # sanitizers stage ran before.
  cmake --preset asan >/dev/null
  cmake --build build-asan -j"$jobs" --target fuzz-notation fuzz-reduction
  # The last third of the time runs under small memory limits: 256 MB resident in all (a run
  # peaks near 90 MB), no single allocation above 32 MB, and the sanitizer's quarantine of
  # released memory kept small so that it does not count against the limit.
  local limitedseconds openseconds target corpus phase log seconds asan rc
  local -a limits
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
}

stage_web()
{
  # axe-core and ESLint at the versions that tests/web/package-lock.json pins, installed
  # again only when the lock changes.
  if ! cmp -s tests/web/package-lock.json tests/web/node_modules/.installed-lock.json; then
    npm ci --prefix tests/web --no-audit --no-fund --loglevel=error
    cp tests/web/package-lock.json tests/web/node_modules/.installed-lock.json
  fi
  tests/web/node_modules/.bin/eslint --config tests/web/eslint.config.mjs web/page
  scripts/web.sh --build-only
  node build/wasm/betawebtests.js
  node tests/web/tst_engineback.js build/web
  node tests/web/tst_linestore.mjs build/web
  node tests/web/tst_enginerows.js build/web
  python3 tests/web/tst_pack.py
  python3 tests/web/tst_webpage.py build/web tests/cli/golden
  python3 tests/web/tst_anywhere.py build/web
  python3 tests/web/tst_a11y.py build/web
  python3 tests/web/tst_toolbar.py build/web  # axe-core too
  python3 tests/web/tst_definitions.py build/web  # axe-core too
  python3 tests/web/tst_tree.py build/web --cli build/bin/beta-reduction-cli
}

for stage in "${chosen[@]}"; do
  echo "== $stage"
  "stage_$stage"
done

if [ "$#" -eq 0 ]; then
  echo "all stages passed"
else
  echo "stages passed: ${chosen[*]}"
fi

#!/usr/bin/env bash
# Builds everything and runs every test: the release suite (with the generated package),
# then the unit and scenario suite again under AddressSanitizer + UndefinedBehaviorSanitizer,
# the fuzz targets, and last the browser build with its tests in headless Chromium.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"
export SDL_AUDIODRIVER=dummy
"$root/scripts/build.sh" release
ctest --preset release
"$root/scripts/build.sh" asan
ASAN_OPTIONS=detect_leaks=1 LSAN_OPTIONS=suppressions="$root/tests/lsan.supp" ctest --preset asan
# The parsers of the files the app reads, fuzzed for a bounded time (libFuzzer + ASan, clang).
if [ ! -f build/fuzz/CMakeCache.txt ]; then cmake --preset fuzz >/dev/null; fi
cmake --build build/fuzz -j "$(nproc)" --target LocaleFuzz HistoryFuzz AtlasFuzz PrefsFuzz ScheduleFuzz
for target in LocaleFuzz HistoryFuzz AtlasFuzz PrefsFuzz ScheduleFuzz; do
    mkdir -p "build/fuzz/corpus/$target"
    # Real files as seeds: the fixtures of the tests that read the same formats.
    case $target in
        AtlasFuzz) cp -n tests/data/engine/atlas/*.xml "build/fuzz/corpus/$target/" 2>/dev/null || true ;;
        LocaleFuzz) cp -n locale/en_US/LocalizedStrings.txt "build/fuzz/corpus/$target/en_US" 2>/dev/null || true ;;
        PrefsFuzz) printf %s '{"setupDone": "1", "RunCount": "2147483647", "maxPushups": "8"}' >"build/fuzz/corpus/$target/seed" ;;
        ScheduleFuzz) cp -n tests/data/schedule/reminders.json "build/fuzz/corpus/$target/" 2>/dev/null || true ;;
    esac
    "build/fuzz/fuzz/$target" -max_total_time="${TAPDOWN_FUZZ_SECONDS:-20}" -print_final_stats=0 \
        "build/fuzz/corpus/$target" 2>"build/fuzz/$target.log" || { tail -40 "build/fuzz/$target.log"; exit 1; }
    echo "fuzz $target: $(grep -c '' "build/fuzz/$target.log") log lines, no crash"
done
# The browser build (its first run builds the libraries from Debian's sources once) and its tests,
# which compare their screenshots with the release suite's journeys above.
"$root/scripts/build.sh" web
lock_stamp=tests/web/node_modules/.package-lock.sha256
if ! sha256sum --check --status "$lock_stamp" 2>/dev/null; then
    (cd tests/web && npm ci --no-audit --no-fund --loglevel=error)
    sha256sum tests/web/package-lock.json >"$lock_stamp"
fi
if [ ! -f build/web-tests/CTestTestfile.cmake ]; then cmake -S tests/web -B build/web-tests >/dev/null; fi
ctest --test-dir build/web-tests -L web -j 2 --output-on-failure

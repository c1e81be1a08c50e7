#!/usr/bin/env bash
# Builds everything and runs every test: the release suite (with the generated package),
# then the unit and scenario suite again under AddressSanitizer + UndefinedBehaviorSanitizer,
# then the fuzz targets, and last the browser build with its tests in headless Chromium. Ends with
# one line over all stages: "N passed, N failed, N skipped".
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"
export SDL_AUDIODRIVER=dummy

# Each stage adds its counts (passed, failed, skipped); a step that stops the run counts as one failure.
passed=0 failed=0 skipped=0
stage_counts() { passed=$((passed + $1)) failed=$((failed + $2)) skipped=$((skipped + ${3:-0})); }
trap 'rc=$?; [ $rc -eq 0 ] || [ $failed -gt 0 ] || failed=1; echo; echo "$passed passed, $failed failed, $skipped skipped"' EXIT
# A ctest run, counted from its own summary ("99% tests passed, 2 tests failed out of 833" and the
# "(Skipped)" lines of the tests that did not run). Failures are counted, not fatal.
ctest_stage() {
    local log="build/ctest-$1.log"
    shift
    ctest "$@" 2>&1 | tee "$log" || true
    local sum skips
    sum="$(sed -nE 's/.* ([0-9]+) tests? failed out of ([0-9]+).*/\1 \2/p' "$log" | tail -1)"
    skips="$(grep -cE '^\s+[0-9]+ - .*\((Skipped|Disabled)\)' "$log" || true)"
    if [ -z "$sum" ]; then stage_counts 0 1; else stage_counts $((${sum#* } - ${sum% *} - skips)) "${sum% *}" "$skips"; fi
}

"$root/scripts/build.sh" release
ctest_stage release --preset release
"$root/scripts/build.sh" asan
ASAN_OPTIONS=detect_leaks=1 LSAN_OPTIONS=suppressions="$root/tests/lsan.supp" ctest_stage asan --preset asan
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
    if "build/fuzz/fuzz/$target" -max_total_time="${TAPDOWN_FUZZ_SECONDS:-20}" -print_final_stats=0 \
        "build/fuzz/corpus/$target" 2>"build/fuzz/$target.log"; then
        echo "fuzz $target: $(grep -c '' "build/fuzz/$target.log") log lines, no crash"
        stage_counts 1 0
    else
        tail -40 "build/fuzz/$target.log"
        stage_counts 0 1
    fi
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
ctest_stage web --test-dir build/web-tests -L web -j 2 --output-on-failure
[ "$failed" -eq 0 ]

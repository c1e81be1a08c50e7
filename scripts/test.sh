#!/usr/bin/env bash
# Builds everything and runs every test: the release suite (with the generated package),
# then the unit and scenario suite again under AddressSanitizer + UndefinedBehaviorSanitizer.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"
export SDL_AUDIODRIVER=dummy
"$root/scripts/build.sh" release
ctest --preset release
"$root/scripts/build.sh" asan
ASAN_OPTIONS=detect_leaks=1 ctest --preset asan -E '^journey\.'

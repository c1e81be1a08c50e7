#!/usr/bin/env bash
# Builds Tapdown and starts it. Arguments go to the app (e.g. --windowed 1280x720).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
"$root/scripts/build.sh" release
exec "$root/build/release/tapdown" "$@"

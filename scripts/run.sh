#!/usr/bin/env bash
# Builds Tapdown and starts it. Arguments go to the app (e.g. --windowed 1280x720).
# Only what the app needs is built (the app, its reminder agent, the assets); ./scripts/test.sh builds the rest.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
if [ ! -x "$root/build/release/tapdown" ]; then
    echo "run: first build of the app and its assets; this takes a few minutes, its steps show below"
fi
"$root/scripts/build.sh" release tapdown_run
exec "$root/build/release/tapdown" "$@"

#!/usr/bin/env bash
# Builds Tapdown and starts it. Arguments go to the app (e.g. --windowed 1280x720).
# Only what the app needs is built (the app, its reminder agent, the assets); ./scripts/test.sh builds the rest.
# --web builds the browser version instead (its package comes from the desktop build) and serves it
# on http://127.0.0.1:8080/; the arguments after it go to the server (e.g. --https for a phone).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
if [ ! -x "$root/build/release/tapdown" ]; then
    echo "run: first build of the app and its assets; this takes a few minutes, its steps show below"
fi
"$root/scripts/build.sh" release tapdown_run
if [ "${1:-}" = "--web" ]; then
    shift
    "$root/scripts/build.sh" web
    exec python3 "$root/scripts/serve-web.py" "$@"
fi
exec "$root/build/release/tapdown" "$@"

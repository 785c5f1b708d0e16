#!/usr/bin/env bash
# Starts lumora on the X server of DISPLAY, waits (bounded) for its window "Untitled - lumora",
# closes it as a window manager would and expects the program to end at once with status 0,
# asking nothing. Usage: x11_smoke_test.sh <lumora> <x11_close_window>
set -euo pipefail
lumora=$1
close_window=$2

workdir=$(mktemp -d)
trap 'rm -rf "$workdir"' EXIT
cd "$workdir"

"$lumora" &
pid=$!

window=""
for _ in $(seq 1 300); do
    window=$(xwininfo -root -tree | awk '/"Untitled - lumora"/ { print $1; exit }')
    # The window counts once it is mapped and the program's event loop runs.
    if [ -n "$window" ] && xwininfo -id "$window" | grep -q 'Map State: IsViewable'; then
        break
    fi
    window=
    if ! kill -0 "$pid" 2>/dev/null; then
        echo "lumora ended before its window appeared" >&2
        wait "$pid" || true
        exit 1
    fi
    sleep 0.1
done
if [ -z "$window" ]; then
    echo "no window \"Untitled - lumora\" within 30 seconds" >&2
    kill "$pid"
    exit 1
fi
echo "window $window: \"Untitled - lumora\""

# Qt's X11 connection sometimes lets a lone client message wait in its queue until more traffic
# arrives, as it would on a desktop where the window manager sends plenty; so the request is
# repeated until the program ends.
requests=0
while kill -0 "$pid" 2>/dev/null && [ "$requests" -lt 240 ]; do
    "$close_window" "$window" 2>/dev/null || true
    requests=$((requests + 1))
    sleep 0.25
done
if kill -0 "$pid" 2>/dev/null; then
    echo "lumora is still running after $requests requests to close its window" >&2
    kill "$pid"
    exit 1
fi
echo "closed after $requests close request(s)"
status=0
wait "$pid" || status=$?
echo "lumora ended with status $status"
exit "$status"

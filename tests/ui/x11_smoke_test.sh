#!/usr/bin/env bash
# Starts lumora on the X server of DISPLAY, waits (bounded) for its window "Untitled - lumora",
# checks that the window lies wholly on the screen (also at the scale QT_SCALE_FACTOR sets), and
# so does the setup dialog, starts a long run from the keyboard and presses Stop in its progress
# dialog, opens the view's context menu with Shift+F10 and with the Menu key, starts another run
# with F5 and stops it with Escape in the main window, opens "Compare Methods" (F7) and "Study
# from Many Starts" (F8), each wholly on the screen, and closes each with Escape, then starts a
# third run and, while it goes on, closes the window as a window manager would, answers No to
# the question whether to save the changed document, and expects the program to end with
# status 0.
# Usage: x11_smoke_test.sh <lumora> <x11_close_window>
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

read -r screen_width screen_height < <(xwininfo -root |
    awk '/Width:/ { w = $2 } /Height:/ { h = $2 } END { print w, h }')
read -r x y width height < <(xwininfo -id "$window" |
    awk '/Absolute upper-left X:/ { x = $4 } /Absolute upper-left Y:/ { y = $4 }
         /Width:/ { w = $2 } /Height:/ { h = $2 } END { print x, y, w, h }')
echo "window at ($x, $y), ${width} x ${height}, on a ${screen_width} x ${screen_height} screen" \
     "(scale ${QT_SCALE_FACTOR:-1})"
if [ "$x" -lt 0 ] || [ "$y" -lt 0 ] || [ $((x + width)) -gt "$screen_width" ] ||
   [ $((y + height)) -gt "$screen_height" ]; then
    echo "the window does not fit the screen" >&2
    kill "$pid"
    exit 1
fi

# The id of a viewable top-level window titled exactly $1, waiting up to ten seconds.
viewable_window() {
    local id
    for _ in $(seq 1 100); do
        for id in $(xwininfo -root -tree | awk -v title="\"$1\":" 'index($0, title) { print $1 }'); do
            if xwininfo -id "$id" | grep -q 'Map State: IsViewable'; then
                echo "$id"
                return 0
            fi
        done
        sleep 0.1
    done
    return 1
}

# Typed keys go to the window with the input focus.
keys() {
    xdotool key --delay 50 "$@"
    sleep 0.3
}

# A long run, set up as a person would with the keyboard: the menu-bar item "Function and
# Method" (Alt+F opens File, Right walks to the last item), "Method properties" (the eighth stop
# of Tab, after the checked button of each radio group), a minimal distance of -1 (the third stop, after Cancel and the tolerance), OK in both
# dialogs. The Cauchy method then steps until its bound of 1e8 iterations.
# Without a window manager the keys go to the window under the pointer; the dialogs open
# centred on the main window, so the pointer rests on its centre.
xdotool mousemove --sync $((x + width / 2)) $((y + height / 2))
xdotool windowfocus --sync "$window"
sleep 1
for key in alt+f Right Right Right Right Return; do
    keys "$key"
done
setup=$(viewable_window lumora) || {
    echo "the dialog \"Function and Method\" did not open" >&2
    kill "$pid"
    exit 1
}
# The setup dialog stands wholly on the screen too; on a small one it scrolls.
read -r x y width height < <(xwininfo -id "$setup" |
    awk '/Absolute upper-left X:/ { x = $4 } /Absolute upper-left Y:/ { y = $4 }
         /Width:/ { w = $2 } /Height:/ { h = $2 } END { print x, y, w, h }')
echo "setup dialog at ($x, $y), ${width} x ${height}"
if [ "$x" -lt 0 ] || [ "$y" -lt 0 ] || [ $((x + width)) -gt "$screen_width" ] ||
   [ $((y + height)) -gt "$screen_height" ]; then
    echo "the setup dialog does not fit the screen" >&2
    kill "$pid"
    exit 1
fi
keys Tab Tab Tab Tab Tab Tab Tab Tab space
keys Tab Tab Tab
xdotool type --delay 50 -- "-1"
sleep 0.3
keys Return
keys Tab Tab Return

# The run goes on in the background: after 300 ms its progress dialog shows, the main window
# keeps answering, and Stop (the dialog's default button) ends the run with the result so far.
progress=$(viewable_window "Running - lumora") || {
    echo "no progress dialog \"Running - lumora\" during the long run" >&2
    kill "$pid"
    exit 1
}
echo "progress dialog $progress: \"Running - lumora\""
sleep 1
xdotool windowfocus --sync "$progress"
keys Return
for _ in $(seq 1 100); do
    if ! xwininfo -id "$progress" 2>/dev/null | grep -q 'Map State: IsViewable'; then
        break
    fi
    sleep 0.1
done
if xwininfo -id "$progress" 2>/dev/null | grep -q 'Map State: IsViewable'; then
    echo "the progress dialog stayed open after Stop" >&2
    kill "$pid"
    exit 1
fi
# The stopped run's result is the result: it is painted and reported.
for _ in $(seq 1 50); do
    [ -s results.txt ] && break
    sleep 0.1
done
if ! grep -q '^Results:' results.txt 2>/dev/null; then
    echo "no results.txt after the stopped run" >&2
    kill "$pid"
    exit 1
fi
echo "stopped; results.txt: $(grep 'Extremum at' results.txt)"

# With a result shown, Shift+F10 and the Menu key open the view's context menu (a popup window,
# titled as the application), and Escape closes it.
for menu_key in shift+F10 Menu; do
    xdotool windowfocus --sync "$window"
    keys "$menu_key"
    popup=$(viewable_window lumora) || {
        echo "$menu_key did not open the context menu" >&2
        kill "$pid"
        exit 1
    }
    keys Escape
    for _ in $(seq 1 50); do
        xwininfo -id "$popup" 2>/dev/null | grep -q 'Map State: IsViewable' || break
        sleep 0.1
    done
    if xwininfo -id "$popup" 2>/dev/null | grep -q 'Map State: IsViewable'; then
        echo "Escape did not close the context menu of $menu_key" >&2
        kill "$pid"
        exit 1
    fi
    echo "$menu_key opened the context menu $popup"
done

# Starts the long run again from the keyboard and sets progress to its dialog's id.
start_long_run_again() {
    # F5 opens "Function and Method" with the long run's settings kept; Return presses OK.
    xdotool windowfocus --sync "$window"
    keys F5
    if ! viewable_window lumora >/dev/null; then
        echo "F5 did not open the dialog \"Function and Method\"" >&2
        kill "$pid"
        exit 1
    fi
    keys Return
    progress=$(viewable_window "Running - lumora") || {
        echo "no progress dialog \"Running - lumora\" during the second long run" >&2
        kill "$pid"
        exit 1
    }
}

# Escape in the main window, not only in the progress dialog, stops a run.
rm -f results.txt
start_long_run_again
sleep 1
xdotool windowfocus --sync "$window"
keys Escape
for _ in $(seq 1 100); do
    if ! xwininfo -id "$progress" 2>/dev/null | grep -q 'Map State: IsViewable'; then
        break
    fi
    sleep 0.1
done
for _ in $(seq 1 50); do
    [ -s results.txt ] && break
    sleep 0.1
done
if ! grep -q '^Results:' results.txt 2>/dev/null; then
    echo "Escape in the main window did not stop the run" >&2
    kill "$pid"
    exit 1
fi
echo "stopped by Escape in the main window"

# The id of a viewable top-level window whose title begins with $1, waiting up to ten seconds.
viewable_window_titled() {
    local id
    for _ in $(seq 1 100); do
        for id in $(xwininfo -root -tree | awk -v title="\"$1" 'index($0, title) { print $1 }'); do
            if xwininfo -id "$id" | grep -q 'Map State: IsViewable'; then
                echo "$id"
                return 0
            fi
        done
        sleep 0.1
    done
    return 1
}
# F7 and F8 open "Compare Methods" and "Study from Many Starts" over the result; each stands
# wholly on the screen, and Escape closes it without a run.
for pair in "F7:Compare Methods" "F8:Study from Many Starts"; do
    key=${pair%%:*}
    title=${pair#*:}
    xdotool windowfocus --sync "$window"
    keys "$key"
    dialog=$(viewable_window_titled "$title") || {
        echo "$key did not open the dialog \"$title\"" >&2
        kill "$pid"
        exit 1
    }
    read -r x y width height < <(xwininfo -id "$dialog" |
        awk '/Absolute upper-left X:/ { x = $4 } /Absolute upper-left Y:/ { y = $4 }
             /Width:/ { w = $2 } /Height:/ { h = $2 } END { print x, y, w, h }')
    echo "dialog \"$title\" at ($x, $y), ${width} x ${height}"
    if [ "$x" -lt 0 ] || [ "$y" -lt 0 ] || [ $((x + width)) -gt "$screen_width" ] ||
       [ $((y + height)) -gt "$screen_height" ]; then
        echo "the dialog \"$title\" does not fit the screen" >&2
        kill "$pid"
        exit 1
    fi
    xdotool windowfocus --sync "$dialog"
    keys Escape
    for _ in $(seq 1 50); do
        xwininfo -id "$dialog" 2>/dev/null | grep -q 'Map State: IsViewable' || break
        sleep 0.1
    done
    if xwininfo -id "$dialog" 2>/dev/null | grep -q 'Map State: IsViewable'; then
        echo "Escape did not close the dialog \"$title\"" >&2
        kill "$pid"
        exit 1
    fi
done

# A run goes on while the window is closed below: the close stops it and the program ends.
start_long_run_again
sleep 1
echo "closing the window during a run"

# The stopped run is a change of the unnamed document, so closing asks "Save changes to
# Untitled?" in a box titled "lumora"; No (Alt+N) lets the window close without saving.
if ! "$close_window" "$window"; then
    echo "the close request could not be sent" >&2
    kill "$pid"
    exit 1
fi
question=$(viewable_window lumora) || {
    echo "closing during the run did not ask to save the document" >&2
    kill "$pid"
    exit 1
}
echo "question $question: \"lumora\""
xdotool windowfocus --sync "$question"
keys alt+n
for _ in $(seq 1 300); do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
done
if kill -0 "$pid" 2>/dev/null; then
    echo "lumora is still running 30 seconds after No to the question" >&2
    kill "$pid"
    exit 1
fi
echo "closed"
status=0
wait "$pid" || status=$?
echo "lumora ended with status $status"
exit "$status"

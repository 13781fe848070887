#!/bin/sh
# The game in a real X display (Xvfb, no window manager): it opens its window there rather than
# refusing the display, and the window's class is the launcher's StartupWMClass, so that a dock ties
# the window to its launcher.
# usage: window_class_test.sh SOURCE_DIR BUILD_DIR WORK_DIR
set -u
src=$1
build=$2
work=$3
for tool in Xvfb xwininfo xprop; do
    command -v "$tool" >/dev/null 2>&1 || { echo "FAIL: $tool is missing (tools/install-deps.sh test)" >&2; exit 1; }
done
rm -rf "$work"
mkdir -p "$work"
n=120
while [ -e "/tmp/.X11-unix/X$n" ] || [ -e "/tmp/.X$n-lock" ]; do n=$((n + 1)); done
Xvfb ":$n" -nolisten tcp -screen 0 1024x768x24 >"$work/xvfb.log" 2>&1 &
xvfb=$!
game=""
cleanup() {
    [ -z "$game" ] || { kill "$game" 2>/dev/null; wait "$game" 2>/dev/null; }
    kill "$xvfb" 2>/dev/null
    wait 2>/dev/null
}
trap cleanup EXIT
tries=0
until [ -e "/tmp/.X11-unix/X$n" ]; do
    tries=$((tries + 1))
    [ "$tries" -le 100 ] || { cat "$work/xvfb.log" >&2; echo "FAIL: Xvfb did not start" >&2; exit 1; }
    sleep 0.1
done

printf 'wait 30\nquit\n' >"$work/wait.script"
(cd "$work" && exec env -u SDL_VIDEODRIVER -u WAYLAND_DISPLAY DISPLAY=":$n" SDL_AUDIODRIVER=dummy \
    "$build/zirvalo" --size 300x400 --writable-dir "$work/data" --script "$work/wait.script" \
    >"$work/game.out" 2>"$work/game.err") &
game=$!
window=""
tries=0
while [ -z "$window" ]; do
    if ! kill -0 "$game" 2>/dev/null; then
        cat "$work/game.err" >&2
        echo "FAIL: the game ended instead of opening its window on the live display :$n" >&2
        exit 1
    fi
    tries=$((tries + 1))
    [ "$tries" -le 300 ] || { echo "FAIL: no window named Zirvalo on :$n after 30 s" >&2; exit 1; }
    sleep 0.1
    window=$(DISPLAY=":$n" xwininfo -root -tree 2>/dev/null | sed -n 's/^ *\(0x[0-9a-f]*\) "Zirvalo".*/\1/p' | head -1)
done

class=$(DISPLAY=":$n" xprop -id "$window" WM_CLASS | sed -n 's/^WM_CLASS(STRING) = "\([^"]*\)", "\([^"]*\)"$/\2/p')
wanted=$(sed -n 's/^StartupWMClass=//p' "$src/dist/com.quellora.zirvalo.desktop")
[ -n "$wanted" ] || { echo "FAIL: the desktop entry has no StartupWMClass" >&2; exit 1; }
if [ "$class" != "$wanted" ]; then
    DISPLAY=":$n" xprop -id "$window" WM_CLASS >&2
    echo "FAIL: the window's class is \"$class\", the launcher's StartupWMClass \"$wanted\"" >&2
    exit 1
fi
echo "window class: $class, as the launcher says"

#!/usr/bin/env bash
# On a real X server with a window manager (Xvfb and twm), with real key events (xdotool through
# XTEST): Alt+letter types nothing, and after Open URL is cancelled the keyboard is back in the input
# line, so what is typed is said and a second Alt+G opens the dialog again.
# Usage: focus_after_dialog.sh BIN_DIR. Exits 77 (skipped) where the X server, the window manager
# or xdotool is missing or cannot start. Every wait has a bound.
set -uo pipefail
bin=${1:?usage: focus_after_dialog.sh BIN_DIR}
skip() {
  echo "SKIPPED: $*" >&2
  exit 77
}
fail() {
  echo "FAILED: $*" >&2
  [ -n "${work:-}" ] && [ -f "$work/host.err" ] && sed 's/^/  host: /' "$work/host.err" >&2
  exit 1
}
for tool in Xvfb twm xdotool; do
  command -v "$tool" >/dev/null || skip "$tool is not installed (scripts/setup installs it)"
done
[ -x "$bin/zelto-host" ] && [ -x "$bin/zelto-room-server" ] || fail "no zelto-host or zelto-room-server in $bin"
bin=$(cd "$bin" && pwd)

work=$(mktemp -d "${TMPDIR:-/tmp}/zelto-x11.XXXXXX")
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null; done
  for pid in "${pids[@]}"; do wait "$pid" 2>/dev/null; done
  rm -rf "$work"
}
trap cleanup EXIT

# Polls a condition every tenth of a second, at most the given number of seconds.
wait_for() {
  local seconds=$1
  shift
  local tries=$((seconds * 10))
  while [ "$tries" -gt 0 ]; do
    "$@" && return 0
    sleep 0.1
    tries=$((tries - 1))
  done
  return 1
}

# 1. the X server on a free display, and the window manager
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.err" &
pids+=($!)
wait_for 10 test -s "$work/display" || skip "Xvfb did not start: $(head -c 300 "$work/xvfb.err")"
export DISPLAY=":$(head -n 1 "$work/display")"
wait_for 10 xdotool getmouselocation >/dev/null 2>&1 || skip "Xvfb on $DISPLAY takes no clients"
cat >"$work/twmrc" <<'TWMRC'
RandomPlacement
NoGrabServer
TitleFont "fixed"
ResizeFont "fixed"
MenuFont "fixed"
IconFont "fixed"
IconManagerFont "fixed"
TWMRC
twm -display "$DISPLAY" -f "$work/twmrc" >"$work/twm.err" 2>&1 &
pids+=($!)
# twm names itself on the root window once it manages the screen
wm_running() { xdotool search --maxdepth 1 --class "twm" >/dev/null 2>&1 || ! kill -0 "${pids[1]}" 2>/dev/null; }
wait_for 5 wm_running
kill -0 "${pids[1]}" 2>/dev/null || skip "twm did not start: $(head -c 300 "$work/twm.err")"
# the pointer rests in a corner, over no window: the window manager gives nobody the keyboard
xdotool mousemove 1023 767

# 2. a room server that answers each "say" line, and the host with the chat document
printf 'expect <end>\nsend Welcome to the room\\r\\n\n' >"$work/room.script"
"$bin/zelto-room-server" --port 0 --script "$work/room.script" --echo --record "$work/received.bin" \
  >"$work/server.out" 2>"$work/server.err" &
pids+=($!)
port=""
server_port() { port=$(sed -n 's/^listening on \([0-9]*\)$/\1/p' "$work/server.out" 2>/dev/null); [ -n "$port" ]; }
wait_for 10 server_port || fail "the room server did not start: $(cat "$work/server.err")"
printf 'type zelto\nserver 127.0.0.1\nport %s\nroom lobby\nusername guest\ntitle X Room\n' "$port" >"$work/room.chat"
# the host only watches (where the dialog lies, the outcome) and keeps a picture; the keys come from
# the X server
printf '%s\n' 'wait-dialog "Open URL" 60' "save-geometry $work/geometry.txt" 'wait-text "You say, \"second\"" 60' \
  "screenshot $work/x11.png" >"$work/host.script"
(cd "$work" && exec env QT_QPA_PLATFORM=xcb XDG_CONFIG_HOME="$work" XDG_DATA_HOME="$work" \
  "$bin/zelto-host" --size 640x400 --script "$work/host.script" "$work/room.chat" 2>"$work/host.err") &
host=$!
pids+=($host)

received() { grep -qF -- "$1" "$work/received.bin" 2>/dev/null; }
dialog_open() { xdotool search --onlyvisible --name '^Open URL$' >/dev/null 2>&1; }
dialog_closed() { ! dialog_open; }
# twm keeps no "active window" property: the X input focus tells where keys go
host_active() {
  local name
  name=$(xdotool getwindowfocus getwindowname 2>/dev/null) && [ "$name" != "Open URL" ] && [ -n "$name" ]
}
wait_for 20 received "<end>" || fail "the chat did not log in"
wait_for 10 host_active || fail "the host window never got the keyboard: $(xdotool getwindowfocus getwindowname 2>&1)"

# Whether Open URL lies centred over the host window, as the host saw both: within the height of a
# title bar, which this window manager adds above the dialog's place.
dialog_centred() {
  local host dialog
  host=$(sed -n 's/^host \([0-9-]*\) \([0-9-]*\) \([0-9]*\) \([0-9]*\) .*/\1 \2 \3 \4/p' "$work/geometry.txt")
  dialog=$(sed -n 's/^dialog \([0-9-]*\) \([0-9-]*\) \([0-9]*\) \([0-9]*\) .*/\1 \2 \3 \4/p' "$work/geometry.txt")
  [ -n "$host" ] && [ -n "$dialog" ] || return 1
  read -r hx hy hw hh <<<"$host"
  read -r dx dy dw dh <<<"$dialog"
  local cx=$((hx + hw / 2 - dx - dw / 2)) cy=$((hy + hh / 2 - dy - dh / 2))
  echo "Open URL lies ${cx},${cy} pixels off the centre of the host window" >&2
  [ "${cx#-}" -le 4 ] && [ "${cy#-}" -le 30 ]
}

# 3. Alt+Q between typed letters types nothing
xdotool type --delay 20 "ab"
xdotool key alt+q
xdotool type --delay 20 "cd"
xdotool key Return
wait_for 20 received $'say abcd\r\n' || fail "\"ab\", Alt+Q, \"cd\" was not said as \"abcd\": $(tail -c 100 "$work/received.bin" | tr '\r' '~')"

# 4. twice: Alt+G opens Open URL, Escape cancels it, what is typed next is said
for word in first second; do
  xdotool key alt+g
  wait_for 20 dialog_open || fail "Alt+G did not open Open URL before \"$word\""
  if [ "$word" = first ]; then
    wait_for 20 test -s "$work/geometry.txt" || fail "the host did not save the geometry"
    dialog_centred || fail "Open URL is not centred over the host window: $(cat "$work/geometry.txt")"
  fi
  xdotool key Escape
  wait_for 20 dialog_closed || fail "Escape did not close Open URL before \"$word\""
  xdotool type --delay 20 "$word"
  xdotool key Return
  wait_for 20 received "say $word"$'\r\n' || fail "\"$word\" typed after Cancel was not said"
done

wait_for 30 bash -c "! kill -0 $host 2>/dev/null" || fail "the host did not end its script"
wait "$host"
status=$?
[ "$status" -eq 0 ] || fail "the host's script failed (status $status)"
[ -n "${KEEP_PICTURE:-}" ] && cp "$work/x11.png" "$KEEP_PICTURE"
echo "passed on $DISPLAY under twm"

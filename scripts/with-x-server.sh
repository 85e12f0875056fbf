#!/usr/bin/env bash
# Runs a command on a private X server with a window manager: Xvfb on a display number the server
# picks itself (never one in use), openbox on it. Exits 77, which CTest counts as skipped, when
# Xvfb, openbox or xprop is not installed. Both servers are stopped whatever happens.
# Usage: scripts/with-x-server.sh [--screen WxHxD] COMMAND [ARGS...]
set -u

screen=800x600x24
if [ "${1:-}" = "--screen" ]; then
  screen=$2
  shift 2
fi
for tool in Xvfb openbox xprop; do
  if ! command -v "$tool" >/dev/null 2>&1; then
    echo "skipped: $tool is not installed (scripts/install-deps.sh installs it)"
    exit 77
  fi
done

work=$(mktemp -d)
xvfb_pid=
wm_pid=
cleanup() {
  [ -n "$wm_pid" ] && kill "$wm_pid" 2>/dev/null
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
  [ -n "$wm_pid" ] && wait "$wm_pid" 2>/dev/null
  [ -n "$xvfb_pid" ] && wait "$xvfb_pid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 130' INT TERM HUP

# Polls a condition every 50 ms for at most 10 s.
wait_for() {
  for _ in $(seq 200); do
    if "$@"; then return 0; fi
    sleep 0.05
  done
  return 1
}

Xvfb -displayfd 3 -screen 0 "$screen" -nolisten tcp -noreset 3>"$work/display" >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
display_ready() { grep -q '^[0-9]' "$work/display" 2>/dev/null || ! kill -0 "$xvfb_pid" 2>/dev/null; }
if ! wait_for display_ready || ! kill -0 "$xvfb_pid" 2>/dev/null; then
  echo "Xvfb did not start:"; cat "$work/xvfb.log"; exit 1
fi
export DISPLAY=":$(head -n 1 "$work/display")"

# openbox keeps its files in the private folder, not in the user's home.
XDG_CONFIG_HOME="$work" XDG_CACHE_HOME="$work" openbox --sm-disable >"$work/openbox.log" 2>&1 &
wm_pid=$!
wm_ready() { xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' || ! kill -0 "$wm_pid" 2>/dev/null; }
if ! wait_for wm_ready || ! kill -0 "$wm_pid" 2>/dev/null; then
  echo "openbox did not start:"; cat "$work/openbox.log"; exit 1
fi

"$@"

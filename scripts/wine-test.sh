#!/usr/bin/env bash
# Runs the tests of the Windows build (BUILD, default build-windows) under Wine, headless, in a
# Wine prefix made for this run and deleted after it. Further arguments go to ctest.
#
# One wineserver is kept up for the whole run (with a small idle Windows program, so no test
# program pays for starting Wine's own services), and it is stopped before the prefix is deleted,
# also when the run is interrupted.
set -euo pipefail
cd "$(dirname "$0")/.."

# --can-run: succeeds when this machine has what the Windows build and its tests need.
if [ "${1:-}" = "--can-run" ]; then
  command -v x86_64-w64-mingw32-g++-posix >/dev/null && command -v wineserver >/dev/null &&
    { [ -x /usr/lib/wine/wine64 ] || command -v wine64 >/dev/null; }
  exit
fi

build=${1:-build-windows}
shift || true

wine=$(command -v /usr/lib/wine/wine64 || command -v wine64 || command -v wine)
prefix=$(mktemp -d "${TMPDIR:-/tmp}/corvane-wine.XXXXXX")
export WINEPREFIX="$prefix" WINEARCH=win64 WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=,winemenubuilder.exe=d"
unset DISPLAY WAYLAND_DISPLAY

stop() {
  wineserver -k >/dev/null 2>&1 || true
  wineserver -w >/dev/null 2>&1 || true
  rm -rf "$prefix"
}
trap stop EXIT
trap 'exit 130' INT TERM

start=$(date +%s)
# Without waiting for the first start to finish, the first registration in the running object
# table fails with RPC_S_SERVER_UNAVAILABLE.
"$wine" wineboot -i >/dev/null 2>&1
wineserver -w
wineserver -p
ready="$prefix/idle-ready"
# Wine's drive Z: is the root of the Linux file system.
"$wine" "$build/tests/windows/corvane-wine-idle.exe" "Z:${ready//\//\\}" >/dev/null 2>&1 </dev/null &
for _ in $(seq 120); do [ -e "$ready" ] && break; sleep 0.5; done
[ -e "$ready" ] || { echo "Wine did not come up" >&2; exit 1; }
echo "Wine prefix ready in $(( $(date +%s) - start )) s"

root=$PWD
cd "$build"
status=0
ctest --output-on-failure -E '^win32ui_tests$' "$@" || status=$?

# The native window's test needs an X server, and Wine's desktop must come up on it: it runs last,
# after the headless session has ended, on a private Xvfb (scripts/with-x-server.sh), with a
# wineserver of its own. Without Xvfb it counts as skipped.
wineserver -k >/dev/null 2>&1 || true
wineserver -w >/dev/null 2>&1 || true
# Wine on a display it has just met now and then ends the program before it starts, with no word:
# a run in which the test program printed nothing is run once more. A test that ran and failed is
# not.
window_tests() {
  local log status
  log=$(mktemp)
  ctest --output-on-failure "$@" -R '^win32ui_tests$' 2>&1 | tee "$log"
  status=${PIPESTATUS[0]}
  if [ "$status" != 0 ] && [ "$status" != 77 ] && ! grep -q '\[==========\]' "$log"; then
    echo "win32ui_tests: the test program did not start under Wine; once more"
    ctest --output-on-failure "$@" -R '^win32ui_tests$'
    status=$?
  fi
  rm -f "$log"
  return "$status"
}
export -f window_tests
x_status=0
"$root/scripts/with-x-server.sh" --screen 1024x768x24 bash -c 'window_tests "$@"' window_tests "$@" || x_status=$?
if [ "$x_status" = 77 ]; then
  window_tests "$@" || x_status=$?  # reported as skipped: no display
fi
[ "$x_status" = 0 ] || status=$x_status
exit "$status"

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

# The native window's tests need an X server; the whole run gets one private Xvfb when it is
# installed, so that Wine's desktop comes up on it from the start. Without it those tests skip.
if [ -z "${CORVANE_WINE_X:-}" ] && command -v Xvfb >/dev/null && command -v openbox >/dev/null &&
  command -v xprop >/dev/null; then
  CORVANE_WINE_X=1 exec scripts/with-x-server.sh --screen 1024x768x24 "$0" "$@"
fi

build=${1:-build-windows}
shift || true

wine=$(command -v /usr/lib/wine/wine64 || command -v wine64 || command -v wine)
prefix=$(mktemp -d "${TMPDIR:-/tmp}/corvane-wine.XXXXXX")
export WINEPREFIX="$prefix" WINEARCH=win64 WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=,winemenubuilder.exe=d"
unset WAYLAND_DISPLAY
[ -n "${CORVANE_WINE_X:-}" ] || unset DISPLAY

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

cd "$build"
ctest --output-on-failure "$@"

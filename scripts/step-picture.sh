#!/usr/bin/env bash
# Draws the sample design's 3D model as OpenCASCADE shows it: examples/demo-board.json exported with
# the window's start values, made into STEP by `corvane-idf step`, read by occt-draw (ReadStep with
# names and colours) and drawn from above and from below on a private X server.
#
# Usage: scripts/step-picture.sh [OUT.png]     (default docs/demo-board-step.png)
# Needs: a build (BUILD, default build), occt-draw, xvfb-run, ImageMagick's montage.
set -euo pipefail
out=${1:-docs/demo-board-step.png}
build=${BUILD:-build}
for tool in occt-draw xvfb-run montage; do
  command -v "$tool" >/dev/null || { echo "step-picture: $tool not found" >&2; exit 2; }
done
[ -x "$build/corvane-idf" ] || { echo "step-picture: $build/corvane-idf not built (make build)" >&2; exit 2; }

tmp=$(mktemp -d "${TMPDIR:-/tmp}/step-picture.XXXXXX")
trap 'rm -rf "$tmp"' EXIT
"$build/corvane-idf" export examples/demo-board.json --out-dir "$tmp" --overwrite >/dev/null
"$build/corvane-idf" step "$tmp/demo-board.emn" -o "$tmp/demo-board.step"

# DRAW loads its OpenGL driver by the library's unversioned name, which Debian ships only in a
# -dev package; a link in the scratch folder stands in for it.
gl=$(ls /usr/lib/*/libTKOpenGlTest.so.7 2>/dev/null | head -n 1 || true)
[ -n "$gl" ] && ln -s "$gl" "$tmp/libTKOpenGlTest.so"

cat >"$tmp/draw.tcl" <<EOF
pload ALL
pload OPENGL
ReadStep D $tmp/demo-board.step
vinit View1 w=900 h=600
vbackground -color WHITE
vrenderparams -msaa 8
XDisplay -dispMode 1 D
vaspects -faceBoundaryDraw 1
vviewparams -proj 0.45 -1 0.9 -up 0 0 1
vfit
vzoom 0.95
vdump $tmp/above.png
vviewparams -proj 0.45 -1 -0.9 -up 0 0 1
vfit
vzoom 0.95
vdump $tmp/below.png
exit
EOF
LD_LIBRARY_PATH="$tmp${LD_LIBRARY_PATH:+:$LD_LIBRARY_PATH}" \
  xvfb-run -a -s "-screen 0 1280x1024x24" occt-draw -b -f "$tmp/draw.tcl" >"$tmp/draw.log" 2>&1 || true
[ -f "$tmp/above.png" ] && [ -f "$tmp/below.png" ] || { cat "$tmp/draw.log" >&2; exit 1; }
montage -font DejaVu-Sans -pointsize 18 -geometry +4+4 -tile 2x1 \
  -label "from above" "$tmp/above.png" -label "from below" "$tmp/below.png" "$out"
echo "step-picture: $out"

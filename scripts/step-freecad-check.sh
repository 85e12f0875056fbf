#!/usr/bin/env bash
# Opens each STEP file with FreeCAD (freecadcmd, Part.read: a reader the translator does not share
# code with) and prints one line per file:
#   step-freecad-check: OK FILE (N solids, volume V mm3)
#   step-freecad-check: FAIL FILE reason
# A file passes when FreeCAD reads it without an error, finds at least one solid, and every solid
# is valid (Shape.isValid()) with a volume above 0.
#
# Usage: scripts/step-freecad-check.sh [--if-installed] FILE.step...
#   --if-installed  without freecadcmd, say so and exit 0 (for `make conformance`)
# Exit status: 0 every file passed, 1 a file failed, 2 usage error or no freecadcmd.
# Environment: FREECADCMD (default freecadcmd), STEP_CHECK_TIMEOUT seconds per run (default 300).
# Install (Debian 12): apt-get install -y freecad
set -u
me=step-freecad-check
optional=0
if [ "${1:-}" = --if-installed ]; then optional=1; shift; fi
[ $# -ge 1 ] || { echo "usage: $me [--if-installed] FILE.step..." >&2; exit 2; }
freecad=${FREECADCMD:-freecadcmd}
if ! command -v "$freecad" >/dev/null 2>&1; then
  if [ $optional = 1 ]; then echo "$me: skipped, $freecad not found (apt-get install freecad)"; exit 0; fi
  echo "$me: $freecad not found (apt-get install freecad)" >&2
  exit 2
fi

tmp=$(mktemp -d "${TMPDIR:-/tmp}/$me.XXXXXX") || exit 2
trap 'rm -rf "$tmp"' EXIT
# FreeCAD starts with a scratch home, so the user's settings are neither read nor written.
export HOME=$tmp XDG_CONFIG_HOME=$tmp/config XDG_DATA_HOME=$tmp/data XDG_CACHE_HOME=$tmp/cache
# The file names travel in the environment, one a line, so no name needs quoting for Python.
STEP_FILES=$(printf '%s\n' "$@")
export STEP_FILES
cat >"$tmp/check.py" <<'PY'
import os
import Part
for name in os.environ["STEP_FILES"].splitlines():
    try:
        shape = Part.read(name)
        solids = shape.Solids
        bad = [i for i, s in enumerate(solids) if not s.isValid() or s.Volume <= 0]
        if not solids:
            print("RESULT\tFAIL\t%s\tno solid" % name)
        elif bad:
            print("RESULT\tFAIL\t%s\tsolid %d of %d is not valid or has no volume" % (name, bad[0] + 1, len(solids)))
        else:
            print("RESULT\tOK\t%s\t%d solids, volume %.6g mm3" % (name, len(solids), shape.Volume))
    except Exception as e:
        print("RESULT\tFAIL\t%s\t%s" % (name, str(e).replace("\n", " ")))
PY
out=$(timeout "${STEP_CHECK_TIMEOUT:-300}" "$freecad" -c "exec(open('$tmp/check.py').read())" 2>&1)
status=0
for f in "$@"; do
  line=$(printf '%s\n' "$out" | awk -F '\t' -v f="$f" '$1 == "RESULT" && $3 == f { print; exit }')
  if [ -z "$line" ]; then
    echo "$me: FAIL $f FreeCAD gave no result: $(printf '%s' "$out" | tail -n 3 | tr '\n' ' ')"
    status=1
    continue
  fi
  verdict=$(printf '%s' "$line" | cut -f2)
  detail=$(printf '%s' "$line" | cut -f4-)
  if [ "$verdict" = OK ]; then echo "$me: OK $f ($detail)"; else echo "$me: FAIL $f $detail"; status=1; fi
done
exit $status

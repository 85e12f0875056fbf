#!/usr/bin/env bash
# Exports every design of tests/*conformance*/*.json and the sample design with --strict --areas
# --pins in IDF 3.0 mm, IDF 3.0 thou and IDF 2.0 mm, and has each export read by IDF readers this
# project did not write (the scripts of the tools folder):
#   - idf-check: KiCad 6's idf2vrml, over every export;
#   - freecad-idf-check: FreeCAD 0.20's IDF importer, over the 3.0 exports written with
#     --no-properties (FreeCAD stops at the first PROP line) and the 2.0 export (which has none);
#   - the program's own check, over every export;
#   - scripts/step-freecad-check.sh --if-installed, over the STEP model each design's 3.0 mm export
#     writes beside its files (--step).
# A reader that is not installed is skipped, and the summary says so. Prints one line per run and a
# summary; exit status 1 when any run failed, 0 otherwise (skipped runs included).
#
# Usage: scripts/conformance.sh [BUILD_DIR] [TOOLS_DIR]
#   BUILD_DIR  holds corvane-idf (default: build)
#   TOOLS_DIR  holds idf-check and freecad-idf-check (default: ../shared/tools beside the repository)
# Environment: CONFORMANCE_OUT, the folder for the exports (default out/conformance).
set -u
cd "$(dirname "$0")/.." || exit 2
build=${1:-build}
tools=${2:-../shared/tools}
out=${CONFORMANCE_OUT:-out/conformance}
exe=$build/corvane-idf
[ -x "$exe" ] || { echo "conformance: $exe not found (build it first: make conformance does)" >&2; exit 2; }

designs=()
for f in tests/*conformance*/*.json examples/demo-board.json; do [ -f "$f" ] && designs+=("$f"); done
[ ${#designs[@]} -gt 0 ] || { echo "conformance: no designs found" >&2; exit 2; }

# Which readers can run here, and why not where one cannot.
idf_skip= freecad_skip=
if [ ! -x "$tools/idf-check" ]; then
  idf_skip="no $tools/idf-check"
elif ! command -v "${IDF2VRML:-idf2vrml}" >/dev/null 2>&1; then
  idf_skip="idf2vrml not installed (apt-get install --no-install-recommends kicad)"
fi
if [ ! -x "$tools/freecad-idf-check" ]; then
  freecad_skip="no $tools/freecad-idf-check"
elif ! command -v "${FREECAD:-freecad}" >/dev/null 2>&1; then
  freecad_skip="FreeCAD not installed (apt-get install freecad xvfb)"
elif [ -z "${FCIDF_DISPLAY:-}" ] && ! command -v "${XVFB:-Xvfb}" >/dev/null 2>&1; then
  freecad_skip="Xvfb not installed (apt-get install xvfb)"
fi

declare -A ok fail skip
for reader in export check idf2vrml freecad step; do ok[$reader]=0; fail[$reader]=0; skip[$reader]=0; done
failures=()
result() {  # reader, label, OK|FAIL|SKIP, text
  case $3 in
    OK) ok[$1]=$((ok[$1] + 1)) ;;
    SKIP) skip[$1]=$((skip[$1] + 1)) ;;
    *) fail[$1]=$((fail[$1] + 1)); failures+=("$1 $2: $4") ;;
  esac
  printf '%-9s %-48s %-4s %s\n' "$1" "$2" "$3" "$4"
}

# Exports one design into dir with the flags after it; the export's own messages go to dir/log.
export_design() {
  local design=$1 dir=$2
  shift 2
  rm -rf "$dir" && mkdir -p "$dir"
  "$exe" export "$design" --out-dir "$dir" --overwrite --strict --areas --pins "$@" >"$dir/log" 2>&1
}

steps=()
for design in "${designs[@]}"; do
  name=$(basename "$design" .json)
  for variant in "3.0 mm" "3.0 thou" "2.0 mm"; do
    set -- $variant
    label="$name IDF $1 $2"
    dir="$out/$name-$1-$2"
    # The 3.0 mm export also writes its 3D model, the board file's name with .step.
    model=()
    [ "$1 $2" = "3.0 mm" ] && model=(--step)
    if ! export_design "$design" "$dir" --idf "$1" --units "$2" "${model[@]}"; then
      result export "$label" FAIL "$(tail -n 5 "$dir/log" | tr '\n' ' ')"
      continue
    fi
    result export "$label" OK ""
    board=$(ls "$dir"/*.emn) library=$(ls "$dir"/*.emp)
    if text=$("$exe" check "$board" "$library" 2>&1); then
      result check "$label" OK ""
    else
      result check "$label" FAIL "$(printf '%s\n' "$text" | tail -n 1)"
    fi
    if [ -n "$idf_skip" ]; then
      result idf2vrml "$label" SKIP "$idf_skip"
    elif text=$("$tools/idf-check" "$board" "$library" 2>&1); then
      result idf2vrml "$label" OK ""
    else
      result idf2vrml "$label" FAIL "${text#idf-check: FAIL }"
    fi

    # FreeCAD reads the 3.0 exports without their property lines, and the 2.0 export as it is.
    fc_dir=$dir fc_label=$label
    if [ "$1" = 3.0 ]; then
      fc_dir="$dir-no-properties" fc_label="$label --no-properties"
      if ! export_design "$design" "$fc_dir" --idf "$1" --units "$2" --no-properties; then
        result export "$fc_label" FAIL "$(tail -n 5 "$fc_dir/log" | tr '\n' ' ')"
        continue
      fi
    fi
    if [ -n "$freecad_skip" ]; then
      result freecad "$fc_label" SKIP "$freecad_skip"
    else
      text=$("$tools/freecad-idf-check" "$(ls "$fc_dir"/*.emn)" 2>&1)
      case $? in
        0) result freecad "$fc_label" OK "${text#freecad-idf-check: OK }" ;;
        2) result freecad "$fc_label" SKIP "$text" ;;
        *) result freecad "$fc_label" FAIL "${text#freecad-idf-check: FAIL }" ;;
      esac
    fi

    if [ "$1 $2" = "3.0 mm" ]; then
      if [ -f "${board%.*}.step" ]; then
        steps+=("${board%.*}.step")
      else
        result step "$label" FAIL "export --step wrote no ${board%.*}.step"
      fi
    fi
  done
done

# The STEP models, read by FreeCAD in one run.
if [ ${#steps[@]} -gt 0 ]; then
  while IFS= read -r line; do
    case $line in
      *": skipped"*) for s in "${steps[@]}"; do result step "$(basename "$s")" SKIP "${line#*: }"; done ;;
      *": OK "*) file=${line#*: OK }; file=${file%% *}; result step "$(basename "$file")" OK "${line#*: OK $file }" ;;
      *": FAIL "*) file=${line#*: FAIL }; file=${file%% *}; result step "$(basename "$file")" FAIL "${line#*: FAIL $file }" ;;
      *) result step "STEP models" FAIL "$line" ;;
    esac
  done < <(scripts/step-freecad-check.sh --if-installed "${steps[@]}" 2>&1)
fi

echo
echo "conformance: ${#designs[@]} designs (${designs[*]}), strict exports in $out"
for reader in export check idf2vrml freecad step; do
  printf '  %-9s %3d OK  %3d FAIL  %3d skipped\n' "$reader" "${ok[$reader]}" "${fail[$reader]}" "${skip[$reader]}"
done
[ -n "$idf_skip" ] && echo "  skipped idf2vrml: $idf_skip"
[ -n "$freecad_skip" ] && echo "  skipped FreeCAD: $freecad_skip"
if [ ${#failures[@]} -gt 0 ]; then
  echo "conformance: ${#failures[@]} failed:"
  printf '  %s\n' "${failures[@]}"
  exit 1
fi
echo "conformance: no failures"

#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need, when they are missing. As root it runs
# apt-get itself; otherwise it prints the one command to run and fails.
set -euo pipefail

packages=(cmake make g++ pkg-config libgtest-dev libgmock-dev libsimdjson-dev qt6-base-dev qt6-svg-dev
          fonts-dejavu-core xvfb xauth openbox x11-utils
          # OpenCASCADE's DRAW: the tests read the STEP files back with it (its plugins load the
          # unversioned libraries of the -dev package)
          occt-draw libocct-draw-dev
          # xmllint: the tests judge the preview pictures well-formed with an XML parser of its own
          libxml2-utils
          # the Windows build and its tests under Wine
          g++-mingw-w64-x86-64-posix wine wine64)
case "${1:-}" in
  --with-fuzz) packages+=(clang-14 libclang-rt-14-dev libxml2-dev) ;;
  --with-clang) packages+=(clang-14) ;;
  # the IDF readers of `make conformance`: KiCad's idf2vrml, FreeCAD's importer on a virtual screen
  --with-conformance) packages+=(kicad freecad xvfb) ;;
esac

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

if [ "$(id -u)" -eq 0 ]; then
  echo "Installing: ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq --no-install-recommends "${missing[@]}"
else
  echo "Missing Debian packages. Run:"
  echo "  sudo apt-get install -y ${missing[*]}"
  exit 1
fi

#!/usr/bin/env bash
# Makes the two release archives from built trees, as ./scripts/release
# makes them from dist/: each tree installed into DIST, then
# cmake/release.cmake. For the tests that start from the archives as an
# author downloads them.
#
#   make-archives.sh SOURCE_DIR DIST TREE...     (the Linux, Windows, Mac and web trees)
#
# leaves DIST/Orvane-<version>.zip and DIST/Orvane-tools-<version>.zip.
set -euo pipefail
source_dir=$1
dist=$2
shift 2
rm -rf "$dist"
mkdir -p "$dist"
for tree in "$@"; do
    cmake --install "$tree" --prefix "$dist" >"$dist/install.log" 2>&1 || { cat "$dist/install.log" >&2; exit 1; }
done
rm -f "$dist/install.log"
cmake -DORVANE_DIST="$dist" -P "$source_dir/cmake/release.cmake" >/dev/null
cmake -DORVANE_DIST="$dist" -DORVANE_ARCHIVE=tools -P "$source_dir/cmake/release.cmake" >/dev/null

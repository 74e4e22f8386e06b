# Shared by the README's commands: installs what is missing and builds.
# shellcheck shell=bash

ORVANE_ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
ORVANE_JOBS=${ORVANE_JOBS:-$(nproc 2>/dev/null || echo 2)}

# Installs the Debian packages given that are not installed yet: with apt-get
# when run as root, otherwise prints the line to run and stops.
orvane_need_packages() {
    local missing=() pkg
    for pkg in "$@"; do
        dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q 'install ok installed' || missing+=("$pkg")
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    if [ "$(id -u)" -eq 0 ]; then
        echo "== installing ${missing[*]}"
        apt-get update -q >/dev/null
        DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends "${missing[@]}" >/dev/null
    else
        echo "Orvane needs these Debian packages. Install them with:" >&2
        echo "  sudo apt-get install ${missing[*]}" >&2
        exit 1
    fi
}

# The Mac plug-in is built here with clang, ld64.lld and llvm-lipo (cmake/macos-cross.cmake).
ORVANE_BUILD_PACKAGES=(cmake make g++ binutils g++-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64
                       clang-14 lld-14 llvm-14)
# The web page orvane-check.html is built with Debian's emscripten (which
# brings its own node).
ORVANE_WEB_PACKAGES=(emscripten)
# locales: the sources of the test locale the setup file is read in;
# librsvg2-bin (rsvg-convert) and libpng-dev: the chart and the door sheets
# rendered as a browser shows them, and read back; chromium and python3: the
# pages authors open in a browser (the checker's web page, the door viewer),
# driven headless (tests/support/chromium_cdp.py), and the JUnit reports read
# back with Python's XML parser; python3-yaml and unzip: docs/aircraft-ci.md's
# CI jobs read as the CI services read them, and run from the release archives.
ORVANE_TEST_PACKAGES=(libgtest-dev locales librsvg2-bin libpng-dev chromium python3 python3-yaml unzip)
# orvane-sim runs win.xpl under wine (64-bit).
ORVANE_WINE_PACKAGES=(wine wine64)
# The Mac plug-in's code run here: orvane-sim built for aarch64 runs its
# arm64 code under qemu-user (cmake/aarch64-linux-gnu.cmake), the tests
# there built with GoogleTest from its sources (googletest); lld-16 links
# the Mach-O loader's test images with chained fixups, which lld 14 does
# not write.
ORVANE_MACHO_PACKAGES=(g++-aarch64-linux-gnu qemu-user googletest lld-16)

# The trees are CMakePresets.json's configure presets, each in build/PRESET:
# run-linux, run-windows, run-mac and run-web for ./scripts/run; mac-cross,
# arm64, linux, windows, web, arm64-asan, asan, bench and fuzz for
# ./scripts/test and the other scripts.
orvane_tree() { echo "$ORVANE_ROOT/build/$1"; }

# Configures and builds one preset's tree: orvane_build PRESET [cmake options...]
orvane_build() {
    local preset=$1 log
    shift
    mkdir -p "$ORVANE_ROOT/build"
    log="$(orvane_tree "$preset").configure.log"
    (cd "$ORVANE_ROOT" && cmake --preset "$preset" "$@") >"$log" 2>&1 || {
        cat "$log" >&2
        return 1
    }
    (cd "$ORVANE_ROOT" && cmake --build --preset "$preset" -j "$ORVANE_JOBS")
}

# Benchmarks (bench/): built apart from the test tree, in the shipped
# plug-in's build type.
ORVANE_BENCH_PACKAGES=(libbenchmark-dev libinih-dev pkg-config valgrind)
orvane_build_bench() { orvane_build bench "$@"; }

# ---- Sanitizer and valgrind runs -------------------------------------------
# Runs the CTest tests of a preset's tree under valgrind memcheck; any error
# or definite leak fails the run: orvane_memcheck PRESET [ctest selection...],
# e.g. orvane_memcheck linux -L unit. (ctest -T takes its tree from
# --test-dir, not from a test preset.)
orvane_memcheck() {
    local preset=$1
    shift
    ctest --test-dir "$(orvane_tree "$preset")" -T memcheck --no-tests=error --output-on-failure -j "$ORVANE_JOBS" \
        --overwrite MemoryCheckCommand="$(command -v valgrind)" \
        --overwrite "MemoryCheckCommandOptions=--error-exitcode=99 --leak-check=full --errors-for-leak-kinds=definite" \
        "$@"
}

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

ORVANE_BUILD_PACKAGES=(cmake make g++ binutils g++-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64)
# locales: the sources of the test locale the setup file is read in.
ORVANE_TEST_PACKAGES=(libgtest-dev locales)
# orvane-sim runs win.xpl under wine (64-bit).
ORVANE_WINE_PACKAGES=(wine wine64)

# Configures and builds one tree: orvane_build DIR [cmake options...]
orvane_build() {
    local dir=$1
    shift
    cmake -S "$ORVANE_ROOT" -B "$dir" "$@" >"$dir.configure.log" 2>&1 || {
        cat "$dir.configure.log" >&2
        return 1
    }
    cmake --build "$dir" -j "$ORVANE_JOBS"
}

# Benchmarks (bench/): built apart from the test tree, in the shipped
# plug-in's build type.
ORVANE_BENCH_PACKAGES=(libbenchmark-dev libinih-dev pkg-config valgrind)
orvane_build_bench() {
    mkdir -p "$ORVANE_ROOT/build"
    orvane_build "$ORVANE_ROOT/build/bench" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DORVANE_BENCH=ON -DORVANE_TESTS=OFF "$@"
}

orvane_build_linux() { mkdir -p "$ORVANE_ROOT/build"; orvane_build "$ORVANE_ROOT/build/linux" "$@"; }
orvane_build_windows() {
    mkdir -p "$ORVANE_ROOT/build"
    orvane_build "$ORVANE_ROOT/build/windows" -DCMAKE_TOOLCHAIN_FILE="$ORVANE_ROOT/cmake/mingw-w64-x86_64.cmake" "$@"
}

# ---- Sanitizer and valgrind runs -------------------------------------------
# Runs the CTest tests of a built tree under valgrind memcheck; any error or
# definite leak fails the run: orvane_memcheck DIR [ctest selection...],
# e.g. orvane_memcheck build/linux -L unit
orvane_memcheck() {
    local dir=$1
    shift
    ctest --test-dir "$dir" -T memcheck --output-on-failure -j "$ORVANE_JOBS" \
        --overwrite MemoryCheckCommand="$(command -v valgrind)" \
        --overwrite "MemoryCheckCommandOptions=--error-exitcode=99 --leak-check=full --errors-for-leak-kinds=definite" \
        "$@"
}

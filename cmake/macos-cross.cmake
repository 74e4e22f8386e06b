# Cross-compiles the Mac plug-in on Linux with Debian's clang-14, lld-14
# (ld64.lld) and llvm-14 (llvm-lipo), against cmake/macos-sdk/: a stand-in
# of the macOS SDK of our own, as small as the plug-in needs (the C and C++
# headers of what it calls, CoreFoundation's header, and text stubs of
# libSystem and CoreFoundation so that it links them by install name).
#
#   cmake -S . -B build/mac -DCMAKE_TOOLCHAIN_FILE=cmake/macos-cross.cmake
#
# CMake then takes its APPLE branch, as with Xcode's tools on a Mac.
include(${CMAKE_CURRENT_LIST_DIR}/OrvaneMacTools.cmake)
orvane_find_macos_tools(REQUIRED)

# For the build's own checks (ld64.lld links x86_64 and arm64, not i386).
set(ORVANE_MACOS_CROSS ON)

set(CMAKE_SYSTEM_NAME Darwin)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(CMAKE_C_COMPILER ${ORVANE_MACOS_CLANG})
set(CMAKE_CXX_COMPILER ${ORVANE_MACOS_CLANGXX})
# The architectures come from CMAKE_OSX_ARCHITECTURES, the oldest macOS from
# CMAKE_OSX_DEPLOYMENT_TARGET.
set(CMAKE_C_COMPILER_TARGET x86_64-apple-darwin)
set(CMAKE_CXX_COMPILER_TARGET x86_64-apple-darwin)
set(CMAKE_OSX_SYSROOT ${ORVANE_MACOS_SDK})

set(_orvane_llvm ${ORVANE_MACOS_LLVM_SUFFIX})
find_program(CMAKE_AR NAMES llvm-ar${_orvane_llvm} llvm-ar REQUIRED)
find_program(CMAKE_RANLIB NAMES llvm-ranlib${_orvane_llvm} llvm-ranlib REQUIRED)
find_program(CMAKE_INSTALL_NAME_TOOL NAMES llvm-install-name-tool${_orvane_llvm} llvm-install-name-tool REQUIRED)

# libc++ is the Mac's C++ library; its headers here are our few wrappers in
# the SDK stand-in.
set(CMAKE_C_FLAGS_INIT "-B${ORVANE_MACOS_TOOLS_DIR}")
set(CMAKE_CXX_FLAGS_INIT "-B${ORVANE_MACOS_TOOLS_DIR} -stdlib=libc++")
foreach(_kind EXE SHARED MODULE)
  set(CMAKE_${_kind}_LINKER_FLAGS_INIT "-fuse-ld=lld")
endforeach()

# A program cannot be linked without the Mac's start-up files, which the
# stand-in does not have; the compiler checks build a static library.
set(CMAKE_TRY_COMPILE_TARGET_TYPE STATIC_LIBRARY)

set(CMAKE_FIND_ROOT_PATH ${CMAKE_OSX_SYSROOT})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

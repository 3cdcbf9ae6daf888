# Cross-build for 32-bit ARM (Debian armhf): the phone's word size, alignment and speed.
# The libraries are Debian's own armhf builds, installed beside the native ones through
# multi-arch (scripts/setup.sh CROSS=armhf), so the "sysroot" is this machine's root.
# Tests run under qemu-user: CTest starts each one through the emulator below, and the
# programs the tests start as children run through binfmt.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR arm)
set(CMAKE_LIBRARY_ARCHITECTURE arm-linux-gnueabihf)

set(CMAKE_C_COMPILER arm-linux-gnueabihf-gcc)
set(CMAKE_CXX_COMPILER arm-linux-gnueabihf-g++)
# g++ notes on every std::initializer_list<long long> that its passing changed in GCC 7.1:
# nothing here is linked against code that old.
set(CMAKE_CXX_FLAGS_INIT "-Wno-psabi")

find_program(GAME_QEMU_ARM NAMES qemu-arm-static qemu-arm)
if(GAME_QEMU_ARM)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${GAME_QEMU_ARM})
endif()

# Plain executables: a phone build needs no position independence, and `file` names the
# result an "executable" rather than a "pie executable".
set(CMAKE_POSITION_INDEPENDENT_CODE OFF)
set(CMAKE_EXE_LINKER_FLAGS_INIT "-no-pie")

# Headers and config packages from the shared /usr (many are arch-independent), libraries
# only from the armhf folders: find_library searches lib/arm-linux-gnueabihf first by way of
# CMAKE_LIBRARY_ARCHITECTURE, and pkg-config sees only the armhf .pc files.
set(CMAKE_FIND_ROOT_PATH /usr/${CMAKE_LIBRARY_ARCHITECTURE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY BOTH)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE BOTH)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE BOTH)
set(CMAKE_IGNORE_PATH /usr/lib/x86_64-linux-gnu /lib/x86_64-linux-gnu
                      /usr/lib/x86_64-linux-gnu/cmake /usr/lib/x86_64-linux-gnu/pkgconfig)
# libpq's -dev package cannot sit beside the native one (it is not multi-arch), so the setup
# script unpacks its armhf build into a folder of its own.
set(ENV{PKG_CONFIG_LIBDIR}
    "/usr/lib/${CMAKE_LIBRARY_ARCHITECTURE}/pkgconfig:/usr/share/pkgconfig:/usr/local/lib/${CMAKE_LIBRARY_ARCHITECTURE}/libpq-dev/pkgconfig")
set(ENV{PKG_CONFIG_PATH} "")

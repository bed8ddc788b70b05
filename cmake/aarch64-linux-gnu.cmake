# Cross build for 64-bit Arm Linux with Debian's cross compilers and the arm64 libraries
# installed through multiarch (scripts/test-arm64 installs both). The arm64 programs run here
# under user-mode emulation: the content generator at build time, the tests under ctest.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(VD_TRIPLET aarch64-linux-gnu)

set(CMAKE_C_COMPILER ${VD_TRIPLET}-gcc)
set(CMAKE_CXX_COMPILER ${VD_TRIPLET}-g++)
set(CMAKE_LIBRARY_ARCHITECTURE ${VD_TRIPLET})

# Multiarch puts the arm64 libraries beside the host's (/usr/lib/aarch64-linux-gnu), so / is
# the sysroot: the compilers and CMake's searches look in the architecture's folders.

# pkg-config reads the arm64 .pc files only (the host's sit in /usr/lib/x86_64-linux-gnu).
set(ENV{PKG_CONFIG_LIBDIR} /usr/lib/${VD_TRIPLET}/pkgconfig:/usr/share/pkgconfig)
set(ENV{PKG_CONFIG_PATH} "")

find_program(VD_QEMU NAMES qemu-aarch64-static qemu-aarch64 REQUIRED)
set(CMAKE_CROSSCOMPILING_EMULATOR ${VD_QEMU})

# GCC notes that passing some structs by value changed in GCC 10; everything here is built by
# one compiler, so the note only buries real warnings.
set(CMAKE_CXX_FLAGS_INIT -Wno-psabi)

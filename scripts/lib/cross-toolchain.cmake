# Cross-building on a Debian multiarch system (scripts/test-arch.sh): the cross compiler,
# the foreign architecture's libraries and their pkg-config files, Qt's host tools from
# the amd64 packages, and qemu to run what was built (tests and their discovery).
# The architecture comes from the environment, which CMake's try_compile projects see
# as well: NUMEON_CROSS_GNU_TYPE, the compilers' prefix (aarch64-linux-gnu, i686-linux-
# gnu, ...), NUMEON_CROSS_MULTIARCH, the libraries' folder (aarch64-linux-gnu,
# i386-linux-gnu, ...), NUMEON_CROSS_CPU, CMake's name of the processor, and
# NUMEON_CROSS_QEMU, the emulator.
set(triplet $ENV{NUMEON_CROSS_GNU_TYPE})
set(multiarch $ENV{NUMEON_CROSS_MULTIARCH})
if(NOT triplet OR NOT multiarch OR NOT DEFINED ENV{NUMEON_CROSS_CPU} OR NOT DEFINED ENV{NUMEON_CROSS_QEMU})
  message(FATAL_ERROR "set NUMEON_CROSS_GNU_TYPE, NUMEON_CROSS_MULTIARCH, NUMEON_CROSS_CPU and NUMEON_CROSS_QEMU")
endif()
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR $ENV{NUMEON_CROSS_CPU})
set(CMAKE_C_COMPILER ${triplet}-gcc)
set(CMAKE_CXX_COMPILER ${triplet}-g++)
set(CMAKE_LIBRARY_ARCHITECTURE ${multiarch})
set(CMAKE_CROSSCOMPILING_EMULATOR $ENV{NUMEON_CROSS_QEMU})
set(ENV{PKG_CONFIG_LIBDIR} /usr/lib/${multiarch}/pkgconfig:/usr/share/pkgconfig)
set(QT_HOST_PATH /usr)
set(QT_HOST_PATH_CMAKE_DIR /usr/lib/x86_64-linux-gnu/cmake)

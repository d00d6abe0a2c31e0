# Cross-compiles for Windows with Debian's mingw-w64 (package mingw-w64): 64-bit by default,
# 32-bit with TOLLWICK_MINGW_ARCH=i686.
# The win32 thread model needs no winpthread runtime, which keeps tollwick.exe smallest; set
# TOLLWICK_MINGW_THREADS=posix to build with the other one.
set(CMAKE_SYSTEM_NAME Windows)

set(TOLLWICK_MINGW_ARCH x86_64 CACHE STRING "mingw-w64 processor: x86_64 or i686")
set(TOLLWICK_MINGW_THREADS win32 CACHE STRING "mingw-w64 thread model: win32 or posix")
set(CMAKE_SYSTEM_PROCESSOR ${TOLLWICK_MINGW_ARCH})
set(MINGW_TRIPLET ${TOLLWICK_MINGW_ARCH}-w64-mingw32)

set(CMAKE_C_COMPILER ${MINGW_TRIPLET}-gcc-${TOLLWICK_MINGW_THREADS})
set(CMAKE_CXX_COMPILER ${MINGW_TRIPLET}-g++-${TOLLWICK_MINGW_THREADS})
set(CMAKE_RC_COMPILER ${MINGW_TRIPLET}-windres)
set(CMAKE_AR ${MINGW_TRIPLET}-gcc-ar-${TOLLWICK_MINGW_THREADS} CACHE FILEPATH "")
set(CMAKE_RANLIB ${MINGW_TRIPLET}-gcc-ranlib-${TOLLWICK_MINGW_THREADS} CACHE FILEPATH "")

set(CMAKE_FIND_ROOT_PATH /usr/${MINGW_TRIPLET})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# The application throws nothing and asks no type at run time; without both, the linker leaves out
# the unwinder and the type tables. Unused functions and data go at link time. Every program is
# linked statically against the compiler's runtime, so nothing beyond the system DLLs is needed.
set(CMAKE_CXX_FLAGS_INIT "-fno-exceptions -fno-rtti -ffunction-sections -fdata-sections")
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static-libgcc -static-libstdc++ -Wl,--gc-sections")

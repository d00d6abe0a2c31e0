# Cross-compiles for Windows on ARM with clang and lld: TOLLWICK_ARM_ARCH=aarch64 (64-bit) or armv7
# (32-bit; clang emits Thumb-2, as every Windows ARM target runs). Debian has no C runtime for these
# targets, so nothing is linked that the project does not bring: import libraries made by
# llvm-dlltool from the .def files in platform/win32/imports, a process entry and the compiler
# helpers of our own (platform/win32/freestanding), and the resources compiled by windres.
set(CMAKE_SYSTEM_NAME Windows)

set(TOLLWICK_ARM_ARCH aarch64 CACHE STRING "Windows on ARM processor: aarch64 or armv7")
set(CMAKE_SYSTEM_PROCESSOR ${TOLLWICK_ARM_ARCH})
set(TOLLWICK_FREESTANDING ON CACHE BOOL "No C runtime: the project's own entry point and helpers" FORCE)

set(CMAKE_CXX_COMPILER clang++)
set(CMAKE_CXX_COMPILER_TARGET ${TOLLWICK_ARM_ARCH}-w64-windows-gnu)
set(CMAKE_AR llvm-ar CACHE FILEPATH "")
set(CMAKE_RANLIB llvm-ranlib CACHE FILEPATH "")
# The compiler cannot link a test program without a C runtime; a library shows it works.
set(CMAKE_TRY_COMPILE_TARGET_TYPE STATIC_LIBRARY)

# Headers: the compiler's own, mingw-w64's Windows headers, and the header-only parts of the C++
# library (<algorithm>, <limits>, ...) from mingw-w64's g++, which are the same for every Windows
# target.
execute_process(COMMAND clang++ -print-resource-dir OUTPUT_VARIABLE TOLLWICK_CLANG_RESOURCES
                OUTPUT_STRIP_TRAILING_WHITESPACE)
execute_process(COMMAND x86_64-w64-mingw32-g++-win32 -print-file-name=include OUTPUT_VARIABLE TOLLWICK_MINGW_GCC_INCLUDE
                OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
set(TOLLWICK_MINGW_CXX_HEADERS ${TOLLWICK_MINGW_GCC_INCLUDE}/c++)
set(CMAKE_CXX_STANDARD_INCLUDE_DIRECTORIES ${TOLLWICK_MINGW_CXX_HEADERS}
    ${TOLLWICK_MINGW_CXX_HEADERS}/x86_64-w64-mingw32 ${TOLLWICK_CLANG_RESOURCES}/include /usr/share/mingw-w64/include)
# No stack probes: they call __chkstk, a C runtime routine, and no frame here comes near a page.
set(CMAKE_CXX_FLAGS_INIT "-nostdinc -fno-exceptions -fno-rtti -ffunction-sections -fdata-sections -mno-stack-arg-probe")

# lld-link links: libraries by name are import libraries (comctl32 is comctl32.lib), found in the
# build's folder of them; nothing is linked by default.
if(TOLLWICK_ARM_ARCH STREQUAL "aarch64")
    set(TOLLWICK_LINK_MACHINE arm64)
else()
    set(TOLLWICK_LINK_MACHINE arm)
endif()
set(CMAKE_USER_MAKE_RULES_OVERRIDE_CXX ${CMAKE_CURRENT_LIST_DIR}/lld-link-rules.cmake)

# Link rules for the Windows on ARM builds (clang-windows-arm.cmake), read after CMake's own.
set(CMAKE_CXX_LINK_EXECUTABLE
    "lld-link /nologo /machine:${TOLLWICK_LINK_MACHINE} /nodefaultlib /opt:ref /opt:icf /libpath:${CMAKE_BINARY_DIR}/imports <LINK_FLAGS> <OBJECTS> <LINK_LIBRARIES> /out:<TARGET>")
set(CMAKE_LINK_LIBRARY_FLAG "")
set(CMAKE_LINK_LIBRARY_SUFFIX ".lib")
set(CMAKE_EXECUTABLE_SUFFIX ".exe")
# Nothing by default: every program names the system libraries it uses.
set(CMAKE_CXX_STANDARD_LIBRARIES_INIT "")

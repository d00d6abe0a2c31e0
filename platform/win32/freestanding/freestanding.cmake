# Windows builds without a C runtime (cmake/clang-windows-arm.cmake): everything a runtime would
# bring, from the project's own sources.

# Import libraries, made from the .def files (DEF_DIR/NAME.def) when the build is configured;
# lld-link finds them by name in the build's imports folder. Other folders (the tests') may add
# .def files of their own.
function(tollwick_import_libraries def_dir)
    file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/imports)
    foreach(name ${ARGN})
        set(definition ${def_dir}/${name}.def)
        execute_process(COMMAND llvm-dlltool -m ${TOLLWICK_LINK_MACHINE} -d ${definition}
                                -l ${CMAKE_BINARY_DIR}/imports/${name}.lib
                        COMMAND_ERROR_IS_FATAL ANY)
        set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${definition})
    endforeach()
endfunction()
tollwick_import_libraries(${CMAKE_CURRENT_LIST_DIR}/../imports comctl32 gdi32 kernel32 user32)

# Links `target` as a program of `subsystem` (windows or console) whose process starts at
# `entry` (ProcessEntry, the process entry of start.cpp, by default), with the compiler's helpers
# and the system's libraries every program here uses.
function(tollwick_link_freestanding target subsystem)
    set(here ${CMAKE_CURRENT_FUNCTION_LIST_DIR})
    set(entry ProcessEntry)
    if(ARGC GREATER 2)
        set(entry ${ARGV2})
    else()
        target_sources(${target} PRIVATE ${here}/start.cpp)
    endif()
    # The compiler's helpers: on 32-bit ARM, division.
    if(TOLLWICK_ARM_ARCH STREQUAL "armv7")
        target_sources(${target} PRIVATE ${here}/arm_division.cpp)
    endif()
    target_link_libraries(${target} PRIVATE kernel32 user32 gdi32)
    # The whole 1 MiB stack is committed at the start: with no stack probes (clang-windows-arm.cmake)
    # a frame larger than a page would step over the guard page that grows it.
    target_link_options(${target} PRIVATE /subsystem:${subsystem} /entry:${entry} /stack:0x100000,0x100000)
endfunction()

# Compiles the resource script with windres to a .res file, which lld-link takes as it is.
function(tollwick_link_resources target script include_dir depends)
    set(res ${CMAKE_CURRENT_BINARY_DIR}/${target}.res)
    add_custom_command(OUTPUT ${res}
        COMMAND x86_64-w64-mingw32-windres -I ${PROJECT_SOURCE_DIR} -I ${PROJECT_SOURCE_DIR}/resources
                -I ${TOLLWICK_GENERATED_DIR} -I ${include_dir} -O res ${script} -o ${res}
        DEPENDS ${script} ${depends}
        COMMENT "Compiling the resources of ${target}" VERBATIM)
    add_custom_target(${target}_resources DEPENDS ${res})
    add_dependencies(${target} ${target}_resources)
    target_link_options(${target} PRIVATE ${res})
    set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${res})
endfunction()

# GTK 4, for the window program and its tests. TOLLWICK_GTK is AUTO (build them when pkg-config
# finds gtk4), ON (GTK 4 is required) or OFF (leave them out). The terminal program never links it.
set(TOLLWICK_GTK AUTO CACHE STRING "Build the GTK 4 window program: AUTO (when GTK 4 is found), ON or OFF")
set_property(CACHE TOLLWICK_GTK PROPERTY STRINGS AUTO ON OFF)

if(NOT TOLLWICK_GTK STREQUAL "OFF")
    if(TOLLWICK_GTK STREQUAL "ON")
        find_package(PkgConfig REQUIRED)
        pkg_check_modules(GTK4 REQUIRED IMPORTED_TARGET GLOBAL gtk4>=4.8)
    else()
        find_package(PkgConfig QUIET)
        if(PKG_CONFIG_FOUND)
            pkg_check_modules(GTK4 QUIET IMPORTED_TARGET GLOBAL gtk4>=4.8)
        endif()
    endif()
endif()

# The desktop's name for the window program: its session bus name, its windows' application id,
# and the name of its .desktop file, metainfo and icons.
set(TOLLWICK_APPLICATION_ID org.tollwick.Tollwick)

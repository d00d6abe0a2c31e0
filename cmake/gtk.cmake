# GTK 4 with libadwaita (the desktop's style, its dark and high-contrast variants, the About
# window), for the window program and its tests. TOLLWICK_GTK is AUTO (build them when pkg-config
# finds both), ON (both are required) or OFF (leave them out). The terminal program never links them.
set(TOLLWICK_GTK AUTO CACHE STRING "Build the GTK 4 window program: AUTO (when GTK 4 is found), ON or OFF")
set_property(CACHE TOLLWICK_GTK PROPERTY STRINGS AUTO ON OFF)

if(NOT TOLLWICK_GTK STREQUAL "OFF")
    if(TOLLWICK_GTK STREQUAL "ON")
        find_package(PkgConfig REQUIRED)
        pkg_check_modules(GTK4 REQUIRED IMPORTED_TARGET GLOBAL gtk4>=4.8)
        pkg_check_modules(ADWAITA REQUIRED IMPORTED_TARGET GLOBAL libadwaita-1>=1.2)
    else()
        find_package(PkgConfig QUIET)
        if(PKG_CONFIG_FOUND)
            # libadwaita first: GTK 4's target is what says that the window program is built.
            pkg_check_modules(ADWAITA QUIET IMPORTED_TARGET GLOBAL libadwaita-1>=1.2)
            if(ADWAITA_FOUND)
                pkg_check_modules(GTK4 QUIET IMPORTED_TARGET GLOBAL gtk4>=4.8)
            endif()
        endif()
    endif()
endif()

# The desktop's name for the window program: its session bus name, its windows' application id,
# and the name of its .desktop file, metainfo and icons.
set(TOLLWICK_APPLICATION_ID org.tollwick.Tollwick)

# The oldest GTK and libadwaita the window program is written for (Debian 12's): what they added
# later is refused, and what they deprecated later is not warned about, so that a newer release
# builds it as that one does.
set(TOLLWICK_GTK_VERSION_DEFINITIONS
    GDK_VERSION_MIN_REQUIRED=GDK_VERSION_4_8 GDK_VERSION_MAX_ALLOWED=GDK_VERSION_4_8
    ADW_VERSION_MIN_REQUIRED=ADW_VERSION_1_2 ADW_VERSION_MAX_ALLOWED=ADW_VERSION_1_2)

# How GTK is told to leave GL closed: GTK 4.16 moved it from GDK_DEBUG to GDK_DISABLE, and ignores
# the old name.
if(GTK4_VERSION VERSION_LESS 4.16)
    set(TOLLWICK_GTK_NO_GL "GDK_DEBUG=gl-disable")
else()
    set(TOLLWICK_GTK_NO_GL "GDK_DISABLE=gl")
endif()

# A sanitized test of a GTK program: what GTK keeps to the end is suppressed by library. Mesa's GL
# driver is unloaded before LeakSanitizer looks, so its allocations have no name to suppress them
# by: the sanitized run draws with cairo and never opens GL.
set(TOLLWICK_GTK_SANITIZED_TEST_ENVIRONMENT
    "LSAN_OPTIONS=suppressions=${PROJECT_SOURCE_DIR}/tests/gtk/leaks.supp:print_suppressions=0;GSK_RENDERER=cairo;${TOLLWICK_GTK_NO_GL}")

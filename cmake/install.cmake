# What `cmake --install` puts under the prefix, and the Debian packages CPack makes of it: one
# install component for each package.
include(${CMAKE_CURRENT_LIST_DIR}/debian_package.cmake)

# What the manual pages share, filled in where a page says @TOLLWICK_MAN_ESTIMATE@,
# @TOLLWICK_MAN_SETTINGS@ or @TOLLWICK_MAN_FILES@.
foreach(part ESTIMATE SETTINGS FILES)
    string(TOLOWER ${part} name)
    set(fragment ${PROJECT_SOURCE_DIR}/data/man/man-${name}.in)
    file(READ ${fragment} text)
    string(STRIP "${text}" TOLLWICK_MAN_${part})
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${fragment})
endforeach()

# The terminal program.
install(TARGETS tollwick RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT tollwick)
tollwick_debian_package(tollwick
    DESCRIPTION_FILE ${TOLLWICK_DEBIAN_DIR}/tollwick.description
    MAN_PAGES ${PROJECT_SOURCE_DIR}/data/man/tollwick.1.in
    DOCS ${PROJECT_SOURCE_DIR}/README.md)

# The window program, where GTK 4 is built: a package of its own, so that the terminal program's
# depends on no GTK, installed as a desktop program (cmake/desktop.cmake).
if(TARGET tollwick-gtk)
    install(TARGETS tollwick-gtk RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT tollwick-gtk)
    include(${CMAKE_CURRENT_LIST_DIR}/desktop.cmake)
    tollwick_debian_package(tollwick-gtk
        DESCRIPTION_FILE ${TOLLWICK_DEBIAN_DIR}/tollwick-gtk.description
        MAN_PAGES ${PROJECT_SOURCE_DIR}/data/man/tollwick-gtk.1.in)
endif()

include(CPack)

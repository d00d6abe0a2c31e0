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

# The README as installed: what it says between "<!-- source tree only -->" and "<!-- end source
# tree only -->" (the set-up scripts, the build folders, the documents for developers) means nothing
# without the source tree, so the installed copy leaves it out.
set(readme_begin "<!-- source tree only -->\n")
set(readme_end "<!-- end source tree only -->\n")
file(READ ${PROJECT_SOURCE_DIR}/README.md readme)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/README.md)
set(installed_readme "")
string(FIND "${readme}" "${readme_begin}" begin)
while(begin GREATER -1)
    string(SUBSTRING "${readme}" 0 ${begin} kept)
    string(APPEND installed_readme "${kept}")
    string(SUBSTRING "${readme}" ${begin} -1 readme)
    string(FIND "${readme}" "${readme_end}" end)
    if(end EQUAL -1)
        message(FATAL_ERROR "README.md: a passage for the source tree only has no end")
    endif()
    string(LENGTH "${readme_end}" end_length)
    math(EXPR end "${end} + ${end_length}")
    string(SUBSTRING "${readme}" ${end} -1 readme)
    string(FIND "${readme}" "${readme_begin}" begin)
endwhile()
string(APPEND installed_readme "${readme}")
string(REGEX REPLACE "\n\n\n+" "\n\n" installed_readme "${installed_readme}")
# Written through a copy, so that an unchanged README leaves the installed one's time alone.
file(WRITE ${PROJECT_BINARY_DIR}/doc/README.md.new "${installed_readme}")
configure_file(${PROJECT_BINARY_DIR}/doc/README.md.new ${PROJECT_BINARY_DIR}/doc/README.md COPYONLY)

# The terminal program.
install(TARGETS tollwick RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT tollwick)
tollwick_debian_package(tollwick
    DESCRIPTION_FILE ${TOLLWICK_DEBIAN_DIR}/tollwick.description
    MAN_PAGES ${PROJECT_SOURCE_DIR}/data/man/tollwick.1.in
    DOCS ${PROJECT_BINARY_DIR}/doc/README.md)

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

# What `cmake --install` puts under the prefix, and the Debian packages CPack makes of it: one
# install component for each package.
include(${CMAKE_CURRENT_LIST_DIR}/debian_package.cmake)

# The terminal program.
install(TARGETS tollwick RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT tollwick)
tollwick_debian_package(tollwick
    DESCRIPTION_FILE ${TOLLWICK_DEBIAN_DIR}/tollwick.description
    MAN_PAGES ${PROJECT_SOURCE_DIR}/docs/tollwick.1.in
    DOCS ${PROJECT_SOURCE_DIR}/README.md)

include(CPack)

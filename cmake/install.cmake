# What `cmake --install` puts under the prefix, and the Debian package CPack makes of it.
include(GNUInstallDirs)

install(TARGETS tollwick RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${PROJECT_SOURCE_DIR}/docs/tollwick.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${PROJECT_SOURCE_DIR}/README.md DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc/tollwick)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME tollwick)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "${TOLLWICK_PUBLISHER}")
set(CPACK_PACKAGE_CONTACT "${TOLLWICK_PUBLISHER} <developers@tollwick.invalid>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "how long the battery is likely to last, in a terminal")
set(CPACK_PACKAGE_DESCRIPTION
    "Tollwick shows the battery charge, how long it has been running, and estimates of the\n"
    "standby and talk time left, rewritten once a minute and on Refresh. It fills the\n"
    "terminal it is started in and reads the battery from /sys/class/power_supply.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${CPACK_PACKAGE_CONTACT}")
# The run-time libraries the binary links, as the packages that hold them (dpkg-shlibdeps).
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
include(CPack)

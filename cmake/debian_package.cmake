# The Debian packages of one CPack run, one for each install component. Every package carries the
# same copyright file (made from LICENSE) and changelog, and its manual pages with the project's
# version filled in, gzipped as Debian policy asks (gzip -9n: no name, no time stamp, so the same
# source gives the same bytes).
include(GNUInstallDirs)
find_program(TOLLWICK_GZIP gzip REQUIRED)

set(TOLLWICK_DEBIAN_DIR ${PROJECT_SOURCE_DIR}/cmake/debian)
set(TOLLWICK_DEBIAN_BUILD_DIR ${PROJECT_BINARY_DIR}/debian)

# OUTPUT is SOURCE gzipped, moved in place whole so that a failed run leaves no output behind.
function(tollwick_gzip_file SOURCE OUTPUT)
    add_custom_command(
        OUTPUT ${OUTPUT}
        COMMAND sh -c "\"$1\" -9nc \"$2\" >\"$3.new\" && mv \"$3.new\" \"$3\"" sh ${TOLLWICK_GZIP} ${SOURCE}
                ${OUTPUT}
        DEPENDS ${SOURCE}
        COMMENT "Compressing ${OUTPUT}"
        VERBATIM)
endfunction()

# The copyright file in the machine-readable format: the holder and the terms are LICENSE's own.
file(READ ${PROJECT_SOURCE_DIR}/LICENSE license)
string(REGEX REPLACE "^Copyright \\(c\\) " "" TOLLWICK_COPYRIGHT "${TOLLWICK_COPYRIGHT_LINE}")
string(REGEX REPLACE "^.*\n\n(Permission )" "\\1" terms "${license}")
string(STRIP "${terms}" terms)
# In the format a blank line of the text is a lone full stop, and every line is indented by one.
string(REPLACE "\n\n" "\n.\n" terms "${terms}")
string(REPLACE "\n" "\n " TOLLWICK_LICENSE_TERMS "${terms}")
configure_file(${TOLLWICK_DEBIAN_DIR}/copyright.in ${TOLLWICK_DEBIAN_BUILD_DIR}/copyright @ONLY)

# The packages are native (their version has no Debian revision), so the changelog is changelog.gz.
# Its latest entry's date is the release's date, as YYYY-MM-DD, for the AppStream metainfo.
file(READ ${TOLLWICK_DEBIAN_DIR}/changelog changelog)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${TOLLWICK_DEBIAN_DIR}/changelog)
if(NOT changelog MATCHES "\n -- [^\n]*  [A-Z][a-z][a-z], ([0-9][0-9]?) ([A-Z][a-z][a-z]) ([0-9][0-9][0-9][0-9]) ")
    message(FATAL_ERROR "cmake/debian/changelog: the latest entry has no date in the Debian format")
endif()
set(months_of_the_year Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec)
set(day ${CMAKE_MATCH_1})
set(year ${CMAKE_MATCH_3})
list(FIND months_of_the_year ${CMAKE_MATCH_2} month)
# Two digits each: 100 or 101 added, then the first digit dropped.
math(EXPR month "${month} + 101")
string(SUBSTRING ${month} 1 2 month)
math(EXPR day "${day} + 100")
string(SUBSTRING ${day} 1 2 day)
set(TOLLWICK_RELEASE_DATE ${year}-${month}-${day})
tollwick_gzip_file(${TOLLWICK_DEBIAN_DIR}/changelog ${TOLLWICK_DEBIAN_BUILD_DIR}/changelog.gz)
add_custom_target(tollwick_debian_changelog ALL DEPENDS ${TOLLWICK_DEBIAN_BUILD_DIR}/changelog.gz)

# tollwick_debian_package(NAME DESCRIPTION_FILE file [MAN_PAGES page...] [DOCS file...])
# Makes the install component NAME the Debian package NAME. DESCRIPTION_FILE holds the package's
# description as Debian writes it, without the leading spaces: the summary on the first line, then
# the long description wrapped to fewer than 80 columns. MAN_PAGES (name.section.in, where
# @PROJECT_VERSION@ stands for the version) are installed gzipped, DOCS in the package's
# documentation folder.
function(tollwick_debian_package NAME)
    cmake_parse_arguments(PARSE_ARGV 1 ARG "" "DESCRIPTION_FILE" "MAN_PAGES;DOCS")
    set(docdir ${CMAKE_INSTALL_DATAROOTDIR}/doc/${NAME})
    install(FILES ${TOLLWICK_DEBIAN_BUILD_DIR}/copyright ${TOLLWICK_DEBIAN_BUILD_DIR}/changelog.gz ${ARG_DOCS}
            DESTINATION ${docdir} COMPONENT ${NAME})

    set(pages)
    foreach(page IN LISTS ARG_MAN_PAGES)
        get_filename_component(name ${page} NAME)
        string(REGEX REPLACE "\\.in$" "" name "${name}")
        string(REGEX REPLACE "^.*\\.([1-9])[^.]*$" "\\1" section "${name}")
        set(filled ${TOLLWICK_DEBIAN_BUILD_DIR}/${NAME}/${name})
        configure_file(${page} ${filled} @ONLY)
        tollwick_gzip_file(${filled} ${filled}.gz)
        install(FILES ${filled}.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man${section} COMPONENT ${NAME})
        list(APPEND pages ${filled}.gz)
    endforeach()
    add_custom_target(${NAME}_manual_pages ALL DEPENDS ${pages})

    string(TOUPPER ${NAME} component)
    file(READ ${ARG_DESCRIPTION_FILE} description)
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${ARG_DESCRIPTION_FILE})
    set(CPACK_COMPONENTS_ALL ${CPACK_COMPONENTS_ALL} ${NAME} PARENT_SCOPE)
    set(CPACK_DEBIAN_${component}_PACKAGE_NAME ${NAME} PARENT_SCOPE)
    set(CPACK_DEBIAN_${component}_DESCRIPTION "${description}" PARENT_SCOPE)
endfunction()

set(CPACK_GENERATOR DEB)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_PACKAGE_NAME tollwick)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "${TOLLWICK_PUBLISHER}")
set(CPACK_PACKAGE_CONTACT "${TOLLWICK_PUBLISHER} <developers@tollwick.invalid>")
# Each package's description carries its own summary; CPack would put a shared one above each.
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${CPACK_PACKAGE_CONTACT}")
# The run-time libraries each package's programs link, as the packages that hold them (dpkg-shlibdeps).
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)

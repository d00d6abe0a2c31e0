# The window program installed as a desktop program, in its install component: the .desktop file
# that starts it, its AppStream metainfo and the application's icon in the hicolor theme, all named
# by its application id (cmake/gtk.cmake).
set(TOLLWICK_DESKTOP_DIR ${PROJECT_SOURCE_DIR}/data/desktop)
set(TOLLWICK_DESKTOP_BUILD_DIR ${PROJECT_BINARY_DIR}/desktop)

# The screenshots that tools/screenshots.sh makes in docs/, each with its caption. The metainfo
# lists those that are there, at the address where the project's web site serves the tree's docs/.
set(screenshots
    "tollwick-gtk-light-phone.png|The report at a phone's size"
    "tollwick-gtk-dark-phone.png|The report at a phone's size, in the dark style"
    "tollwick-gtk-light-desktop.png|The report in a desktop window"
    "tollwick-gtk-dark-desktop.png|The report in a desktop window, in the dark style")
set(listed "")
foreach(screenshot IN LISTS screenshots)
    string(REPLACE "|" ";" screenshot "${screenshot}")
    list(GET screenshot 0 file)
    list(GET screenshot 1 caption)
    if(EXISTS ${PROJECT_SOURCE_DIR}/docs/${file})
        if(listed STREQUAL "")
            string(APPEND listed "    <screenshot type=\"default\">\n")
        else()
            string(APPEND listed "    <screenshot>\n")
        endif()
        string(APPEND listed "      <caption>${caption}</caption>\n"
               "      <image>${PROJECT_HOMEPAGE_URL}/docs/${file}</image>\n    </screenshot>\n")
    endif()
endforeach()
set(TOLLWICK_METAINFO_SCREENSHOTS "")
if(listed)
    set(TOLLWICK_METAINFO_SCREENSHOTS "  <screenshots>\n${listed}  </screenshots>")
endif()

set(desktop_file ${TOLLWICK_DESKTOP_BUILD_DIR}/${TOLLWICK_APPLICATION_ID}.desktop)
set(metainfo_file ${TOLLWICK_DESKTOP_BUILD_DIR}/${TOLLWICK_APPLICATION_ID}.metainfo.xml)
configure_file(${TOLLWICK_DESKTOP_DIR}/tollwick-gtk.desktop.in ${desktop_file} @ONLY)
configure_file(${TOLLWICK_DESKTOP_DIR}/tollwick-gtk.metainfo.xml.in ${metainfo_file} @ONLY)
install(FILES ${desktop_file} DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/applications COMPONENT tollwick-gtk)
install(FILES ${metainfo_file} DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/metainfo COMPONENT tollwick-gtk)
get_target_property(hicolor_dir tollwick_hicolor_icons HICOLOR_DIR)
get_target_property(hicolor_icons tollwick_hicolor_icons HICOLOR_ICONS)
foreach(icon IN LISTS hicolor_icons)
    get_filename_component(folder ${icon} DIRECTORY)
    install(FILES ${hicolor_dir}/${icon} DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/icons/hicolor/${folder}
            COMPONENT tollwick-gtk)
endforeach()

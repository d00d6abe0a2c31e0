# What `cmake --install` puts under the prefix, and the Debian packages CPack makes of it: one
# install component for each package.
include(${CMAKE_CURRENT_LIST_DIR}/debian_package.cmake)

# The terminal program.
install(TARGETS tollwick RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT tollwick)
tollwick_debian_package(tollwick
    DESCRIPTION_FILE ${TOLLWICK_DEBIAN_DIR}/tollwick.description
    MAN_PAGES ${PROJECT_SOURCE_DIR}/docs/tollwick.1.in
    DOCS ${PROJECT_SOURCE_DIR}/README.md)

# The window program, where GTK 4 is built: a package of its own, so that the terminal program's
# depends on no GTK. The desktop finds it by its application id: the .desktop file, the AppStream
# metainfo and the hicolor icons, drawn from the application's own icons at the usual sizes.
if(TARGET tollwick-gtk)
    set(desktop_dir ${PROJECT_SOURCE_DIR}/platform/host/gtk)
    install(TARGETS tollwick-gtk RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT tollwick-gtk)
    install(FILES ${desktop_dir}/org.tollwick.Tollwick.desktop
            DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/applications COMPONENT tollwick-gtk)
    install(FILES ${desktop_dir}/org.tollwick.Tollwick.metainfo.xml
            DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/metainfo COMPONENT tollwick-gtk)

    add_executable(tollwick_icon_generator ${PROJECT_SOURCE_DIR}/resources/icon_generator.cpp)
    target_link_libraries(tollwick_icon_generator PRIVATE tollwick_options)
    set(icons)
    foreach(size 16 32 48 64 128 256)
        set(icon ${PROJECT_BINARY_DIR}/icons/${size}x${size}/org.tollwick.Tollwick.png)
        add_custom_command(OUTPUT ${icon}
            COMMAND ${CMAKE_COMMAND} -E make_directory ${PROJECT_BINARY_DIR}/icons/${size}x${size}
            COMMAND tollwick_icon_generator --png ${size} ${icon}
            DEPENDS tollwick_icon_generator
            COMMENT "Drawing the ${size}x${size} icon" VERBATIM)
        install(FILES ${icon} DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/icons/hicolor/${size}x${size}/apps
                COMPONENT tollwick-gtk)
        list(APPEND icons ${icon})
    endforeach()
    add_custom_target(tollwick_icons ALL DEPENDS ${icons})

    tollwick_debian_package(tollwick-gtk
        DESCRIPTION_FILE ${TOLLWICK_DEBIAN_DIR}/tollwick-gtk.description
        MAN_PAGES ${PROJECT_SOURCE_DIR}/docs/tollwick-gtk.1.in)
endif()

include(CPack)

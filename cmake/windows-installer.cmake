# Windows Installer packages (.msi) of tollwick.exe, made on Linux by wixl (Debian's wixl package,
# from msitools) from platform/win32/installer/tollwick.wxs: per-machine, into Program Files, with a
# Start-menu shortcut and an entry in Programs and Features; a running copy is asked to close
# before its file is replaced or removed. Packages exist for x64, x86 and ARM64;
# Windows on 32-bit ARM has no installer of its own.
find_program(TOLLWICK_WIXL wixl REQUIRED)
find_program(TOLLWICK_MSIINFO msiinfo REQUIRED)
find_program(TOLLWICK_MSIBUILD msibuild REQUIRED)

# Where the installer's helper, close_running.exe (platform/win32/installer/close_running.cpp,
# target tollwick_close_running), is built; every package of the build carries it.
set(TOLLWICK_CLOSE_RUNNING_DIR ${CMAKE_BINARY_DIR}/installer)

# The installer's platform for this build's processor (x64, x86 or arm64), empty when there is none.
function(tollwick_installer_platform result)
    set(platforms x86_64 x64 i686 x86 aarch64 arm64)
    list(FIND platforms ${CMAKE_SYSTEM_PROCESSOR} index)
    set(platform "")
    if(index GREATER_EQUAL 0)
        math(EXPR index "${index} + 1")
        list(GET platforms ${index} platform)
    endif()
    set(${result} ${platform} PARENT_SCOPE)
endfunction()

# A rule that makes OUTPUT, the package of PROGRAM (tollwick.exe) at VERSION for PLATFORM, with
# ICON as its icon in Programs and Features; the target that depends on OUTPUT builds it.
function(tollwick_add_msi)
    cmake_parse_arguments(PARSE_ARGV 0 MSI "" "PLATFORM;VERSION;PROGRAM;ICON;OUTPUT" "")
    # Never changes: every version of every package finds the installed one by it and replaces it.
    set(upgrade_code 079C5644-B38C-4202-8931-DEDA2667891E)
    # A product code of its own for each version on each platform, and one component for each
    # platform whatever the version, both named from the upgrade code.
    string(UUID product_code NAMESPACE ${upgrade_code} NAME "product ${MSI_VERSION} ${MSI_PLATFORM}" TYPE SHA1 UPPER)
    string(UUID component_guid NAMESPACE ${upgrade_code} NAME "tollwick.exe ${MSI_PLATFORM}" TYPE SHA1 UPPER)
    # wixl 0.101 knows x86 and x64 but not ARM64: an ARM64 package is made as an x64 one, and
    # finish_package.sh marks it for ARM64 (and writes the program's version, which wixl leaves out).
    set(wixl_arch ${MSI_PLATFORM})
    set(program_files ProgramFiles64Folder)
    set(win64 yes)
    if(MSI_PLATFORM STREQUAL "x86")
        set(program_files ProgramFilesFolder)
        set(win64 no)
    elseif(MSI_PLATFORM STREQUAL "arm64")
        set(wixl_arch x64)
    endif()
    set(source ${PROJECT_SOURCE_DIR}/platform/win32/installer/tollwick.wxs)
    set(finish ${PROJECT_SOURCE_DIR}/platform/win32/installer/finish_package.sh)
    get_filename_component(name ${MSI_OUTPUT} NAME)
    # wixl takes the files it packs by paths relative to where it runs, never absolute ones.
    file(RELATIVE_PATH program ${CMAKE_CURRENT_BINARY_DIR} ${MSI_PROGRAM})
    file(RELATIVE_PATH icon ${CMAKE_CURRENT_BINARY_DIR} ${MSI_ICON})
    file(RELATIVE_PATH close_running ${CMAKE_CURRENT_BINARY_DIR} ${CMAKE_BINARY_DIR}/installer/close_running.exe)
    add_custom_command(OUTPUT ${MSI_OUTPUT}
        COMMAND ${TOLLWICK_WIXL} --arch ${wixl_arch} -o ${MSI_OUTPUT}.making
                -D Name=${PROJECT_NAME} -D Description=${PROJECT_DESCRIPTION} -D Publisher=${TOLLWICK_PUBLISHER}
                -D Version=${MSI_VERSION} -D UpgradeCode=${upgrade_code} -D ProductCode=${product_code}
                -D ComponentGuid=${component_guid} -D ProgramFilesFolder=${program_files} -D Win64=${win64}
                -D Program=${program} -D Icon=${icon} -D CloseRunning=${close_running} ${source}
        COMMAND ${finish} ${MSI_OUTPUT}.making ${MSI_PROGRAM} ${MSI_PLATFORM}
        COMMAND ${CMAKE_COMMAND} -E rename ${MSI_OUTPUT}.making ${MSI_OUTPUT}
        DEPENDS ${source} ${finish} ${MSI_PROGRAM} ${MSI_ICON} tollwick_close_running
        WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}
        COMMENT "Making ${name}" VERBATIM)
endfunction()

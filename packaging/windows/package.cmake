# The Windows edition as one zip to download: "cmake --build build/windows --target package"
# (or the package step of the windows workflow) makes console-course-VERSION-win64.zip. It
# unpacks to one folder holding the launcher console-course.exe, the programs, README.txt,
# LICENSE.txt and manual/ with each manual page as ASCII text told for Windows
# (packaging/windows/manual.sed), all texts with Windows line ends. The programs are linked
# statically and need no DLL beyond the system's own.

set(windows_package ${PROJECT_BINARY_DIR}/package-files)

install(TARGETS ${CONSOLE_PROGRAMS} console-course RUNTIME DESTINATION .)

configure_file(${CMAKE_CURRENT_LIST_DIR}/README.txt ${windows_package}/README.txt
    @ONLY NEWLINE_STYLE CRLF)
configure_file(${PROJECT_SOURCE_DIR}/LICENSE ${windows_package}/LICENSE.txt @ONLY NEWLINE_STYLE CRLF)
install(FILES ${windows_package}/README.txt ${windows_package}/LICENSE.txt DESTINATION .)

# The manuals: the manual pages (CONSOLE_PAGE_NAME and CONSOLE_OVERVIEW_PAGE,
# cmake/programs.cmake) as plain text, set by mandoc.
find_program(MANDOC mandoc)
find_program(COL col)
if(NOT MANDOC OR NOT COL)
    message(FATAL_ERROR "The Windows zip holds the manual pages as text, which needs mandoc and col "
                        "(Debian's packages mandoc and bsdextrautils)")
endif()
set(text_script ${CMAKE_CURRENT_LIST_DIR}/manual-text.sh)
set(windows_manuals)
file(MAKE_DIRECTORY ${windows_package}/manual)
foreach(name IN LISTS CONSOLE_PROGRAMS ITEMS console-course)
    if(name STREQUAL console-course)
        set(page ${CONSOLE_OVERVIEW_PAGE})
    else()
        set(page ${CONSOLE_PAGE_${name}})
    endif()
    set(text ${windows_package}/manual/${name}.txt)
    add_custom_command(OUTPUT ${text}
        COMMAND sh ${text_script} ${MANDOC} ${COL} ${page} ${text}
        DEPENDS ${page} ${text_script} ${CMAKE_CURRENT_LIST_DIR}/manual.sed
        COMMENT "Manual of ${name} as text for Windows")
    list(APPEND windows_manuals ${text})
endforeach()
add_custom_target(windows-manuals ALL DEPENDS ${windows_manuals})
install(FILES ${windows_manuals} DESTINATION manual)

set(CPACK_GENERATOR ZIP)
set(CPACK_PACKAGE_FILE_NAME console-course-${PROJECT_VERSION}-win64)

if(CONSOLE_WINDOWS_TESTS)
    # The zip as cpack makes it: its files, their line ends, and the DLLs the programs import.
    find_program(OBJDUMP_PROGRAM NAMES x86_64-w64-mingw32-objdump objdump REQUIRED
        DOC "objdump that reads Windows programs")
    add_test(NAME package.zip
        COMMAND sh ${PROJECT_SOURCE_DIR}/tests/wine/package.sh
            ${CMAKE_COMMAND} ${CMAKE_CPACK_COMMAND} ${PROJECT_BINARY_DIR} ${PROJECT_BINARY_DIR}/package-test
            ${PROJECT_VERSION} ${OBJDUMP_PROGRAM} ${CONSOLE_PROGRAMS} console-course)
endif()

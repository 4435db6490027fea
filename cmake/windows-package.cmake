# The Windows edition as one zip to download: "cmake --build build/windows --target package"
# makes console-course-VERSION-win64.zip. It unpacks to one folder holding the programs (and
# the launcher console-course.exe), README.txt and manual/ with each program's manual as text,
# all with Windows line ends. The programs are linked statically and need no DLL beyond the
# system's own.

set(windows_package ${PROJECT_BINARY_DIR}/package-files)

install(TARGETS ${CONSOLE_PROGRAMS} RUNTIME DESTINATION .)
if(TARGET console-course)
    install(TARGETS console-course RUNTIME DESTINATION .)
endif()

configure_file(${PROJECT_SOURCE_DIR}/packaging/windows/README.txt ${windows_package}/README.txt
    @ONLY NEWLINE_STYLE CRLF)
install(FILES ${windows_package}/README.txt DESTINATION .)

# The manuals as text. Each page is made from the program's manual.txt as the Linux build's
# man/ makes it, and groff sets it as plain text. This is the one place that says where the
# manuals come from: the files it lists in windows_manuals go into manual/ of the zip.
find_program(GROFF_PROGRAM groff REQUIRED DOC "groff, which sets the manual pages as text")
set(manual_script ${PROJECT_SOURCE_DIR}/man/manual.sh)
set(manual_sources ${manual_script} ${PROJECT_SOURCE_DIR}/man/manual.awk)
set(text_script ${PROJECT_SOURCE_DIR}/packaging/windows/manual-text.sh)
set(windows_manuals)
set(all_sources)
foreach(name IN LISTS CONSOLE_PROGRAMS)
    set(dir ${PROJECT_SOURCE_DIR}/programs/${name})
    set(page ${windows_package}/pages/${name}.1)
    set(text ${windows_package}/manual/${name}.txt)
    add_custom_command(OUTPUT ${text}
        COMMAND sh ${manual_script} page ${PROJECT_SOURCE_DIR} ${name} ${PROJECT_VERSION} ${page}
        COMMAND sh ${text_script} ${page} ${text}
        DEPENDS ${manual_sources} ${text_script} ${dir}/main.cpp ${dir}/manual.txt
        COMMENT "Manual of ${name} as text"
        VERBATIM)
    list(APPEND windows_manuals ${text})
    list(APPEND all_sources ${dir}/main.cpp ${dir}/manual.txt)
endforeach()
set(page ${windows_package}/pages/console-course.7)
set(text ${windows_package}/manual/console-course.txt)
add_custom_command(OUTPUT ${text}
    COMMAND sh ${manual_script} overview ${PROJECT_SOURCE_DIR} ${PROJECT_VERSION} ${page}
        ${CONSOLE_PROGRAMS}
    COMMAND sh ${text_script} ${page} ${text}
    DEPENDS ${manual_sources} ${text_script} ${all_sources}
        ${PROJECT_SOURCE_DIR}/man/console-course.txt ${PROJECT_SOURCE_DIR}/README.md
    COMMENT "Overview of the course as text"
    VERBATIM)
list(APPEND windows_manuals ${text})
add_custom_target(windows-manuals ALL DEPENDS ${windows_manuals})
install(FILES ${windows_manuals} DESTINATION manual)

set(CPACK_PACKAGE_NAME console-course)
set(CPACK_PACKAGE_VENDOR "Console course")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "twenty small interactive console programs of a course of elementary exercises")
set(CPACK_GENERATOR ZIP)
set(CPACK_PACKAGE_FILE_NAME console-course-${PROJECT_VERSION}-win64)
set(CPACK_STRIP_FILES ON)
set(CPACK_SOURCE_IGNORE_FILES "/build/" "/\\\\.git/")
include(CPack)

if(CONSOLE_WINDOWS_TESTS)
    # The zip as cpack makes it: its files, their line ends, and the DLLs the programs import.
    find_program(OBJDUMP_PROGRAM NAMES ${CMAKE_CXX_COMPILER_TARGET}-objdump
        x86_64-w64-mingw32-objdump objdump REQUIRED DOC "objdump that reads Windows programs")
    set(expected ${CONSOLE_PROGRAMS})
    if(TARGET console-course)
        list(APPEND expected console-course)
    endif()
    add_test(NAME package.zip
        COMMAND sh ${PROJECT_SOURCE_DIR}/tests/wine/package.sh
            ${CMAKE_COMMAND} ${CMAKE_CPACK_COMMAND} ${PROJECT_BINARY_DIR} ${PROJECT_BINARY_DIR}/package-test
            ${PROJECT_VERSION} ${OBJDUMP_PROGRAM} ${expected})
endif()

# The Debian package, console-course_VERSION_ARCH.deb: "cpack -G DEB" in a build tree makes it
# of what that tree installs, under /usr, as Debian's policy wants it (lintian checks it where it
# is installed: tests/package_lintian.sh). The programs and console-course are stripped, and
# linked dynamically unless CONSOLE_STATIC_PROGRAMS is set, which is for ./run alone; the manual
# pages are compressed, and usr/share/doc/console-course holds the copyright file, made from
# LICENSE, and the changelog. stage.cmake does these last two steps in cpack's staging tree, so
# that "cmake --install" installs the files as they are.

set(CONSOLE_PACKAGE_MAINTAINER "Console course maintainers <maintainers@console-course.invalid>"
    CACHE STRING "The Debian package's maintainer, \"Name <address>\" (a real one to publish it)")

set(debian_dir ${PROJECT_BINARY_DIR}/packaging/debian)

# The copyright file in Debian's machine-readable format: LICENSE's copyright line and, as its
# licence text, LICENSE itself, each line indented and a blank line written as " .".
set(license ${PROJECT_SOURCE_DIR}/LICENSE)
file(READ ${license} license_text)
if(NOT license_text MATCHES "\nCopyright \\(c\\) ([^\n]+)\n")
    message(FATAL_ERROR "${license}: no line \"Copyright (c) YEAR HOLDER\"")
endif()
set(license_copyright ${CMAKE_MATCH_1})
string(STRIP "${license_text}" license_text)
string(REGEX REPLACE "\n\n" "\n.\n" license_text "${license_text}")
string(REGEX REPLACE "\n" "\n " license_text " ${license_text}")
configure_file(${CMAKE_CURRENT_LIST_DIR}/copyright.in ${debian_dir}/copyright @ONLY)
configure_file(${CMAKE_CURRENT_LIST_DIR}/changelog.in ${debian_dir}/changelog @ONLY)

set(CPACK_PACKAGE_CONTACT "${CONSOLE_PACKAGE_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${CONSOLE_PACKAGE_MAINTAINER}")
string(JOIN "\n" CPACK_PACKAGE_DESCRIPTION
    "Small console programs that prompt, read what is typed and compute one"
    "thing each (a postfix evaluator, Simpson's rule, a complex calculator,"
    "Fibonacci numbers and more), with the 16-bit integers, single-precision reals"
    "and fault reports of the 16-bit DOS PC they were written for. The command"
    "console-course starts them from a menu or by name; each has a manual page.")
set(CPACK_GENERATOR DEB)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
# The dependencies on the C library and the like, read off the programs where Debian's tool
# for it is at hand.
find_program(DPKG_SHLIBDEPS dpkg-shlibdeps)
if(DPKG_SHLIBDEPS)
    set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
else()
    set(CPACK_DEBIAN_PACKAGE_DEPENDS "libc6")
endif()
set(CPACK_PRE_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/stage.cmake)
set(CPACK_CONSOLE_DEBIAN_DIR ${debian_dir})

if(BUILD_TESTING)
    # The package as cpack makes it, its files and fields; then lintian's verdict on it.
    set(package_dir ${PROJECT_BINARY_DIR}/package-test)
    add_test(NAME package.deb
        COMMAND sh ${PROJECT_SOURCE_DIR}/tests/package.sh
            ${CMAKE_CPACK_COMMAND} ${PROJECT_BINARY_DIR} ${package_dir}
            ${PROJECT_VERSION} ${PROJECT_SOURCE_DIR} ${CONSOLE_PROGRAMS})
    set_tests_properties(package.deb PROPERTIES SKIP_RETURN_CODE 77 RESOURCE_LOCK install_manifest
        FIXTURES_SETUP debian_package)
    add_test(NAME package.lintian
        COMMAND sh ${PROJECT_SOURCE_DIR}/tests/package_lintian.sh ${package_dir})
    set_tests_properties(package.lintian PROPERTIES SKIP_RETURN_CODE 77
        FIXTURES_REQUIRED debian_package)
endif()

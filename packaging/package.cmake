# The course's packages, made by cpack from what a build tree installs: on Linux the Debian
# package (debian/package.cmake), for Windows the zip (windows/package.cmake). What they share
# is here; each format's own settings and files are in its folder.
set(CPACK_PACKAGE_NAME console-course)
set(CPACK_PACKAGE_VENDOR "Console course")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "small interactive console programs of a course of elementary exercises")
set(CPACK_STRIP_FILES ON)
set(CPACK_SOURCE_IGNORE_FILES "/build/" "/\\\\.git/")

if(WIN32)
    include(${CMAKE_CURRENT_LIST_DIR}/windows/package.cmake)
else()
    include(${CMAKE_CURRENT_LIST_DIR}/debian/package.cmake)
endif()
include(CPack)

# Run by cpack (CPACK_PRE_BUILD_SCRIPTS, set in package.cmake) in the Debian package's staging
# tree, after the files are installed there and before they are packed: compresses the manual
# pages and adds usr/share/doc/console-course with the copyright file and the changelog, and
# lintian's overrides (lintian-overrides: why each is right).
if(NOT CPACK_GENERATOR STREQUAL "DEB")
    return()
endif()
if(DEFINED CPACK_PACKAGING_INSTALL_PREFIX)
    set(usr ${CPACK_TEMPORARY_DIRECTORY}${CPACK_PACKAGING_INSTALL_PREFIX})
else()
    set(usr ${CPACK_TEMPORARY_DIRECTORY}/usr)
endif()

# gzip -9n: the best compression, and no name or time stamp in the file, so that the same
# sources make the same package.
function(compress file)
    execute_process(COMMAND gzip -9nf ${file} RESULT_VARIABLE failed)
    if(failed)
        message(FATAL_ERROR "gzip ${file} failed")
    endif()
endfunction()

file(GLOB pages ${usr}/share/man/man1/*.1)
foreach(page IN LISTS pages)
    compress(${page})
endforeach()

set(doc ${usr}/share/doc/${CPACK_PACKAGE_NAME})
file(COPY ${CPACK_CONSOLE_DEBIAN_DIR}/copyright ${CPACK_CONSOLE_DEBIAN_DIR}/changelog
    DESTINATION ${doc} FILE_PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
compress(${doc}/changelog)

set(overrides ${usr}/share/lintian/overrides)
file(MAKE_DIRECTORY ${overrides})
file(COPY_FILE ${CMAKE_CURRENT_LIST_DIR}/lintian-overrides ${overrides}/${CPACK_PACKAGE_NAME})
file(CHMOD ${overrides}/${CPACK_PACKAGE_NAME} PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)

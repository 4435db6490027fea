# Installs the browser test's tools (the npm packages of package.json's devDependencies, with
# the page's own) from the lock file into TO, run by ctest as the fixture of the tests that
# drive chromium; again only when the lock file has changed.
#   cmake -DNPM=npm -DFROM=web -DTO=DIR -P test-tools.cmake
foreach(var NPM FROM TO)
    if(NOT DEFINED ${var})
        message(FATAL_ERROR "test-tools.cmake: -D${var}= is missing")
    endif()
endforeach()
file(MAKE_DIRECTORY ${TO})
file(SHA256 ${FROM}/package-lock.json lock)
set(stamp ${TO}/installed.stamp)
if(EXISTS ${stamp} AND EXISTS ${TO}/node_modules/puppeteer-core)
    file(READ ${stamp} installed)
    if(installed STREQUAL lock)
        return()
    endif()
endif()
file(COPY ${FROM}/package.json ${FROM}/package-lock.json DESTINATION ${TO})
execute_process(COMMAND ${NPM} ci --no-audit --no-fund --loglevel=error
    WORKING_DIRECTORY ${TO} RESULT_VARIABLE failed)
if(failed)
    message(FATAL_ERROR "npm ci of the test tools failed")
endif()
file(WRITE ${stamp} ${lock})

# cmake -DCOMPILER=... -DFLAGS=... -DSOURCE=... [-DCASE=NAME -DEXPECT=REGEX] -P misuse.cmake
#
# Without CASE, SOURCE must compile with the compiler and flags given: the control of the
# cases, which shows that the command can compile at all. With CASE, the same command with
# MISUSE_CASE defined must fail, and EXPECT must match one of the compiler's error or note lines,
# so that a case broken in some other way does not pass for the refusal it tests.
if(DEFINED CASE)
    set(define -DMISUSE_${CASE})
endif()
execute_process(
    COMMAND ${COMPILER} ${FLAGS} -fsyntax-only ${define} ${SOURCE}
    RESULT_VARIABLE status OUTPUT_VARIABLE messages ERROR_VARIABLE messages)
if(NOT DEFINED CASE)
    if(NOT status EQUAL 0)
        message(FATAL_ERROR "${SOURCE} does not compile as it stands:\n${messages}")
    endif()
    return()
endif()
if(status EQUAL 0)
    message(FATAL_ERROR "MISUSE_${CASE} compiles")
endif()
string(REGEX MATCHALL "[^\n]*(error|note):[^\n]*" diagnostics "${messages}")
if(NOT diagnostics MATCHES "${EXPECT}")
    message(FATAL_ERROR "MISUSE_${CASE} does not compile, but without the error '${EXPECT}':\n${messages}")
endif()

# The one reader of programs/list.txt and of the programs' first lines. Everything else takes
# the program list from what this file makes of them:
#
#   CONSOLE_PROGRAMS                the names, in the list's order;
#   CONSOLE_PROGRAM_GROUPS          the group headings, in order;
#   CONSOLE_GROUP_<i>               the names of the i-th group (from 0);
#   CONSOLE_SUMMARY_<name>          what the program does: the first line of its main.cpp,
#                                   "// NAME: what it does.", without "// NAME: " and the stop;
#   CONSOLE_MANIFEST                the manifest, PROJECT_BINARY_DIR/programs.json: an array of
#                                   {"name", "group", "summary"} in the list's order, for the
#                                   tools that are not CMake (the web site, the browser test);
#   course-list                     the same as C++ tables, a library declared by
#                                   programs/list.hpp, for the launcher and the tests.
#
# The build configures again whenever the list or a first line changes.
#
# Run as a script, cmake -P cmake/programs.cmake prints the names, one a line, for the shell
# scripts that run before any build (programs/list.sh); with -DMANIFEST=FILE it writes the
# manifest to FILE instead.
get_filename_component(console_source ${CMAKE_CURRENT_LIST_DIR}/.. ABSOLUTE)

# console_check_summary(NAME SUMMARY): stops with the rule that NAME's summary breaks, and sets
# summary to it. A summary goes as it is into JSON and C++ strings, a manual page's text line
# and the menu's columns, so it is one line of printable ASCII (the Windows console shows other
# bytes in its own code page), without double quotes or backslashes, not beginning with a blank,
# a dot or an apostrophe (which would make a manual page's line a request), and at most 100 bytes
# long: the overview's page wraps it over lines of 80 (manual.names prints it so), and a wide
# menu shows it whole on one line.
function(console_check_summary name text)
    set(where "programs/${name}/main.cpp, the summary of ${name}")
    if(text STREQUAL "")
        message(FATAL_ERROR "${where} is empty")
    elseif(NOT text MATCHES "^[ -~]*$")
        message(FATAL_ERROR "${where} has a character that is not printable ASCII")
    elseif(text MATCHES "[\"\\]")
        message(FATAL_ERROR "${where} has a double quote or a backslash")
    elseif(text MATCHES "^[ .']" OR text MATCHES " $")
        message(FATAL_ERROR "${where} begins with a blank, a dot or an apostrophe, or ends with a blank")
    endif()
    string(LENGTH "${text}" length)
    if(length GREATER 100)
        message(FATAL_ERROR "${where} is ${length} bytes long: at most 100")
    endif()
    set(summary "${text}" PARENT_SCOPE)
endfunction()
set(list_file ${console_source}/programs/list.txt)
file(STRINGS ${list_file} list_lines)
set(CONSOLE_PROGRAMS)
set(CONSOLE_PROGRAM_GROUPS)
set(group -1)
foreach(line IN LISTS list_lines)
    if(line MATCHES "^#" OR line STREQUAL "")
        continue()
    elseif(line MATCHES "^([^ ].*):$")
        list(APPEND CONSOLE_PROGRAM_GROUPS "${CMAKE_MATCH_1}")
        math(EXPR group "${group} + 1")
        set(CONSOLE_GROUP_${group})
    elseif(line MATCHES "^ +([a-z0-9-]+)$" AND group GREATER_EQUAL 0)
        set(name ${CMAKE_MATCH_1})
        set(main ${console_source}/programs/${name}/main.cpp)
        if(NOT EXISTS ${main})
            message(FATAL_ERROR "${list_file}: ${name} has no programs/${name}/main.cpp")
        endif()
        file(STRINGS ${main} first LIMIT_COUNT 1 ENCODING UTF-8)
        if(NOT first MATCHES "^// ${name}: (.*)\\.$")
            message(FATAL_ERROR "${main}: the first line should be \"// ${name}: what it does.\"")
        endif()
        console_check_summary(${name} "${CMAKE_MATCH_1}")
        list(APPEND CONSOLE_PROGRAMS ${name})
        list(APPEND CONSOLE_GROUP_${group} ${name})
        set(CONSOLE_SUMMARY_${name} "${summary}")
        set(CONSOLE_GROUP_OF_${name} ${group})
        list(APPEND list_mains ${main})
    else()
        message(FATAL_ERROR "${list_file}: cannot read the line '${line}'")
    endif()
endforeach()
unset(group)
unset(list_lines)

set(manifest "[\n")
set(separator "")
foreach(name IN LISTS CONSOLE_PROGRAMS)
    list(GET CONSOLE_PROGRAM_GROUPS ${CONSOLE_GROUP_OF_${name}} title)
    string(APPEND manifest "${separator}  {\"name\": \"${name}\", \"group\": \"${title}\", "
                           "\"summary\": \"${CONSOLE_SUMMARY_${name}}\"}")
    set(separator ",\n")
endforeach()
string(APPEND manifest "\n]\n")

if(CMAKE_SCRIPT_MODE_FILE)
    if(DEFINED MANIFEST)
        file(WRITE ${MANIFEST} "${manifest}")
    else()
        list(JOIN CONSOLE_PROGRAMS "\n" names)
        execute_process(COMMAND ${CMAKE_COMMAND} -E echo "${names}")
    endif()
    return()
endif()

set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${list_file} ${list_mains})

# What a program's folder holds, each convention written here alone:
#
#   CONSOLE_PAGE_<name>             its manual page, programs/NAME/NAME.1;
#   CONSOLE_TABLE_<name>            its transcript table, programs/NAME/cases.txt;
#   CONSOLE_TESTS_<name>            the stems of its own tests, programs/NAME/STEM.cpp for each
#                                   STEM ending in _test, each the target CONSOLE_TEST_TARGET_
#                                   <name>_<stem> (NAME-STEM with hyphens for underscores) and
#                                   the test NAME.STEM;
#   CONSOLE_PAGES                   every program's page, in the list's order;
#   CONSOLE_OVERVIEW_PAGE           the launcher's page, launcher/console-course.1, which lists
#                                   them all.
#
# The page and the table are not optional: a program without them stops the configuration.
set(CONSOLE_PAGES)
set(CONSOLE_OVERVIEW_PAGE ${console_source}/launcher/console-course.1)
foreach(name IN LISTS CONSOLE_PROGRAMS)
    set(dir ${console_source}/programs/${name})
    set(CONSOLE_PAGE_${name} ${dir}/${name}.1)
    set(CONSOLE_TABLE_${name} ${dir}/cases.txt)
    foreach(file IN ITEMS ${CONSOLE_PAGE_${name}} ${CONSOLE_TABLE_${name}})
        if(NOT EXISTS ${file})
            file(RELATIVE_PATH shown ${console_source} ${file})
            message(FATAL_ERROR "${shown} is missing: every program has its manual page and its "
                                "transcript table (doc/maintainers.md, Adding a program)")
        endif()
    endforeach()
    list(APPEND CONSOLE_PAGES ${CONSOLE_PAGE_${name}})
    file(GLOB stems CONFIGURE_DEPENDS RELATIVE ${dir} ${dir}/*_test.cpp)
    list(TRANSFORM stems REPLACE "\\.cpp$" "")
    set(CONSOLE_TESTS_${name} ${stems})
    foreach(stem IN LISTS stems)
        string(REPLACE "_" "-" CONSOLE_TEST_TARGET_${name}_${stem} ${name}-${stem})
    endforeach()
endforeach()
unset(dir)
unset(stems)
# console_write_file(FILE TEXT): writes TEXT to FILE unless FILE holds it already, so that
# nothing that depends on FILE is rebuilt for a configuration that changed nothing.
function(console_write_file file text)
    if(EXISTS ${file})
        file(READ ${file} old)
        if(old STREQUAL text)
            return()
        endif()
    endif()
    file(WRITE ${file} "${text}")
endfunction()

set(CONSOLE_MANIFEST ${PROJECT_BINARY_DIR}/programs.json)
console_write_file(${CONSOLE_MANIFEST} "${manifest}")
unset(manifest)

# The same tables as C++, in the library course-list (programs/list.hpp declares them), for the
# launcher's menu and the tests.
set(text "// Written by cmake/programs.cmake from programs/list.txt and the first lines of the\n")
string(APPEND text "// programs' main.cpp; edit those.\n#include \"programs/list.hpp\"\n\n")
string(APPEND text "namespace course {\n\nconst char* const groups[] = {\n")
foreach(title IN LISTS CONSOLE_PROGRAM_GROUPS)
    string(APPEND text "    \"${title}\",\n")
endforeach()
string(APPEND text "};\nconst int group_count = sizeof groups / sizeof groups[0];\n\n")
string(APPEND text "const Program programs[] = {\n")
foreach(name IN LISTS CONSOLE_PROGRAMS)
    string(APPEND text
        "    {\"${name}\", \"${CONSOLE_SUMMARY_${name}}\", ${CONSOLE_GROUP_OF_${name}}},\n")
endforeach()
string(APPEND text "};\nconst int program_count = sizeof programs / sizeof programs[0];\n\n")
string(APPEND text "} // namespace course\n")
console_write_file(${PROJECT_BINARY_DIR}/programs/list.cpp "${text}")
unset(text)
add_library(course-list STATIC ${PROJECT_BINARY_DIR}/programs/list.cpp)
target_include_directories(course-list PUBLIC ${console_source})

# console_transcript_test(NAME RUNNER START...): the test transcript.NAME, in which the
# transcript runner RUNNER (tests/transcript.cpp: its target, which a cross build runs under
# its emulator, or the path of one built for the machine that runs the tests)
# plays NAME's table programs/NAME/cases.txt against the program started by the command START
# (the built program, or a launcher that starts it under node), and holds the example of its
# manual page to the case marked as it. The test carries the label emulated: it runs, through
# CONSOLE_TEST_EMULATOR, the programs of a build for another machine.
function(console_transcript_test name runner)
    add_test(NAME transcript.${name}
        COMMAND ${runner} ${ARGN} ${CONSOLE_TABLE_${name}} ${CONSOLE_PAGE_${name}})
    set_tests_properties(transcript.${name} PROPERTIES LABELS emulated)
endfunction()

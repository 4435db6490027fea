# Reads programs/list.txt, the one list of the course's programs, into
#   CONSOLE_PROGRAMS         the twenty names, in the list's order;
#   CONSOLE_PROGRAM_GROUPS   the group headings, in order;
#   CONSOLE_GROUP_<i>        the names of the i-th group (from 0).
# The build configures again whenever the list changes.
set(list_file ${CMAKE_CURRENT_LIST_DIR}/../programs/list.txt)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${list_file})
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
        list(APPEND CONSOLE_PROGRAMS ${CMAKE_MATCH_1})
        list(APPEND CONSOLE_GROUP_${group} ${CMAKE_MATCH_1})
    else()
        message(FATAL_ERROR "${list_file}: cannot read the line '${line}'")
    endif()
endforeach()
unset(group)
unset(list_lines)

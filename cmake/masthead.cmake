# ReadMasthead(FILE): the `key: value` lines of an issue's masthead.txt as MAG_ISSUE_<KEY> (the
# first of each key; MAG_ISSUE_NAME as "MAGAZINE NUMBER: TITLE", MAG_ISSUE_DESCRIPTION_LINES the
# description folded within 80 columns). The packer checks the file
# whole; this only takes what the build's own files need at configure time.
function(ReadMasthead file)
    if(NOT EXISTS ${file})
        message(FATAL_ERROR "${file} is missing: an issue folder names itself there "
                            "(issue/README.md)")
    endif()
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${file})
    # Read whole, not as a list of lines, so that a ';' in a value stays a character.
    file(READ ${file} text)
    string(REPLACE "\r" "\n" text "\n${text}")
    foreach(key IN ITEMS magazine number title package summary description)
        string(TOUPPER ${key} upper)
        string(REGEX MATCH "\n${key}:[ ]*([^\n]*[^\n ])" found "${text}")
        if(NOT found)
            message(FATAL_ERROR "${file}: ${key} is missing")
        endif()
        set(MAG_ISSUE_${upper} "${CMAKE_MATCH_1}" PARENT_SCOPE)
        set(${upper} "${CMAKE_MATCH_1}")
    endforeach()
    set(MAG_ISSUE_NAME "${MAGAZINE} ${NUMBER}: ${TITLE}" PARENT_SCOPE)
    # The description in lines of at most 79 characters, as a package's description shows it.
    # A ';' would split CMake's list of words: it stands aside while they are folded.
    string(REPLACE ";" "@SEMICOLON@" description "${DESCRIPTION}")
    string(REGEX MATCHALL "[^ ]+" words "${description}")
    set(lines "")
    set(line "")
    foreach(word IN LISTS words)
        string(LENGTH "${line} ${word}" length)
        if(line STREQUAL "")
            set(line "${word}")
        elseif(length GREATER 79)
            string(APPEND lines "${line}\n")
            set(line "${word}")
        else()
            string(APPEND line " ${word}")
        endif()
    endforeach()
    string(REPLACE "@SEMICOLON@" ";" lines "${lines}${line}")
    set(MAG_ISSUE_DESCRIPTION_LINES "${lines}" PARENT_SCOPE)
endfunction()

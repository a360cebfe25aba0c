# ReadMasthead(FILE): the `key: value` lines of an issue's masthead.txt as MAG_ISSUE_<KEY> (the
# first of each key; MAG_ISSUE_NAME as "MAGAZINE NUMBER: TITLE"). The packer checks the file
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
endfunction()

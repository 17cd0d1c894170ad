# Writes the header that names this build's number, run at every build (cmake -P):
#   -DGIVEN=<number>        the CORVEL_BUILD_NUMBER cache variable; when not empty it is the number
#   -DSOURCE_DIR=<folder>   Corvel's source tree
#   -DGIT_EXECUTABLE=<git>  empty when the machine has no git
#   -DOUTPUT=<header>       rewritten only when the number changes, so nothing rebuilds for nothing
#
# Without a given number, a source tree that is a git checkout of its own numbers the build by its
# commits: the count of commits up to HEAD, or, in a shallow clone whose count would be too small,
# the abbreviated commit id. Anything else (a source tarball, a tree inside someone else's checkout,
# no git) leaves the number empty, and Corvel shows "?".

function(corvel_git out)
  execute_process(COMMAND ${GIT_EXECUTABLE} -C ${SOURCE_DIR} ${ARGN}
    RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_QUIET OUTPUT_STRIP_TRAILING_WHITESPACE)
  if(result EQUAL 0)
    set(${out} "${output}" PARENT_SCOPE)
  else()
    set(${out} "" PARENT_SCOPE)
  endif()
endfunction()

function(corvel_build_number out)
  set(${out} "" PARENT_SCOPE)
  if(NOT GIVEN STREQUAL "")
    set(${out} "${GIVEN}" PARENT_SCOPE)
    return()
  endif()
  if(GIT_EXECUTABLE STREQUAL "" OR NOT EXISTS "${GIT_EXECUTABLE}")
    return()
  endif()
  corvel_git(top rev-parse --show-toplevel)
  if(top STREQUAL "")
    return()
  endif()
  file(REAL_PATH "${top}" top)
  file(REAL_PATH "${SOURCE_DIR}" source)
  if(NOT top STREQUAL source)
    return()
  endif()
  corvel_git(shallow rev-parse --is-shallow-repository)
  if(shallow STREQUAL "true")
    corvel_git(number rev-parse --short HEAD)
  else()
    corvel_git(number rev-list --count HEAD)
  endif()
  set(${out} "${number}" PARENT_SCOPE)
endfunction()

corvel_build_number(number)
# Written as a C string literal, whatever a given number holds.
string(REPLACE "\\" "\\\\" number "${number}")
string(REPLACE "\"" "\\\"" number "${number}")
set(header "#define CORVEL_BUILD_NUMBER \"${number}\"\n")
set(written "")
if(EXISTS "${OUTPUT}")
  file(READ "${OUTPUT}" written)
endif()
if(NOT written STREQUAL header)
  file(WRITE "${OUTPUT}" "${header}")
endif()

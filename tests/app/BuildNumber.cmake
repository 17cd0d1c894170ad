# Numbers builds of scratch source trees the way the build does (cmake/BuildNumber.cmake): a given
# number wins, a git checkout counts its commits (a shallow clone names its commit), and a tree
# that is no checkout of its own, or a machine without git, gives no number.
set(scratch ${BINARY_DIR}/build-number)
file(REMOVE_RECURSE ${scratch})
file(MAKE_DIRECTORY ${scratch})
set(header ${scratch}/BuildNumber.h)

function(expect_number case source given git expected)
  execute_process(COMMAND ${CMAKE_COMMAND} -DGIVEN=${given} -DSOURCE_DIR=${source} -DGIT_EXECUTABLE=${git}
    -DOUTPUT=${header} -P ${SCRIPT} RESULT_VARIABLE result)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "${case}: the script failed")
  endif()
  file(READ ${header} written)
  if(NOT written STREQUAL "#define CORVEL_BUILD_NUMBER \"${expected}\"\n")
    message(FATAL_ERROR "${case}: expected \"${expected}\", the header reads ${written}")
  endif()
endfunction()

function(git)
  execute_process(COMMAND ${GIT_EXECUTABLE} -c user.name=Corvel -c user.email=corvel@invalid
    -c init.defaultBranch=main -c protocol.file.allow=always ${ARGN}
    RESULT_VARIABLE result OUTPUT_QUIET ERROR_VARIABLE error)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "git ${ARGN}: ${error}")
  endif()
endfunction()

set(tarball ${scratch}/tarball)
file(MAKE_DIRECTORY ${tarball})
expect_number("a tree without git" ${tarball} "" "" "")
expect_number("a given number without git" ${tarball} "512" "" "512")
expect_number("a given number that needs escaping" ${tarball} "7 \"beta\"" "" "7 \\\"beta\\\"")

if(GIT_EXECUTABLE STREQUAL "" OR NOT EXISTS "${GIT_EXECUTABLE}")
  message(STATUS "no git on this machine: the checkouts are not tried")
  return()
endif()
expect_number("a tree that is no checkout" ${tarball} "" ${GIT_EXECUTABLE} "")

set(checkout ${scratch}/checkout)
git(init -q ${checkout})
foreach(commit 1 2 3)
  file(WRITE ${checkout}/file.txt "${commit}")
  git(-C ${checkout} add file.txt)
  git(-C ${checkout} commit -q -m "Commit ${commit}")
endforeach()
expect_number("a checkout" ${checkout} "" ${GIT_EXECUTABLE} "3")
# Unchanged, the header keeps its time, so what includes it does not rebuild.
file(TIMESTAMP ${header} before "%s%f")
execute_process(COMMAND ${CMAKE_COMMAND} -E sleep 1.1)
expect_number("the same checkout again" ${checkout} "" ${GIT_EXECUTABLE} "3")
file(TIMESTAMP ${header} after "%s%f")
if(NOT before STREQUAL after)
  message(FATAL_ERROR "an unchanged number rewrote the header")
endif()
expect_number("a given number in a checkout" ${checkout} "41" ${GIT_EXECUTABLE} "41")

file(MAKE_DIRECTORY ${checkout}/inner)
expect_number("a folder inside someone else's checkout" ${checkout}/inner "" ${GIT_EXECUTABLE} "")

set(shallow ${scratch}/shallow)
git(clone -q --depth 1 file://${checkout} ${shallow})
execute_process(COMMAND ${GIT_EXECUTABLE} -C ${checkout} rev-parse --short HEAD
  OUTPUT_VARIABLE head OUTPUT_STRIP_TRAILING_WHITESPACE)
expect_number("a shallow clone" ${shallow} "" ${GIT_EXECUTABLE} "${head}")

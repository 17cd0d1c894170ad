# Installs the build into one prefix, moves the whole tree to another, and checks that a program
# run from the moved bin/ folder still finds its country shapes; the movie reader, which a scan
# looks for beside the running program, must lie in the same bin/ folder.
# Arguments: BUILD_DIR, WORK_DIR, PROBE (a program that prints the country code at a position),
# PROGRAM (the installed program's file name, empty when the build has none).
file(REMOVE_RECURSE ${WORK_DIR})
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${WORK_DIR}/installed
  RESULT_VARIABLE result OUTPUT_QUIET)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "cmake --install failed: ${result}")
endif()
file(RENAME ${WORK_DIR}/installed ${WORK_DIR}/moved)
if(PROGRAM AND NOT EXISTS ${WORK_DIR}/moved/bin/${PROGRAM})
  message(FATAL_ERROR "the install holds no bin/${PROGRAM}")
endif()
file(COPY ${PROBE} DESTINATION ${WORK_DIR}/moved/bin)
get_filename_component(probe_name ${PROBE} NAME)
execute_process(COMMAND ${WORK_DIR}/moved/bin/${probe_name} 48.8566 2.3522
  OUTPUT_VARIABLE country OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE result)
if(NOT result EQUAL 0 OR NOT country STREQUAL "FR")
  message(FATAL_ERROR "Paris in the moved install: '${country}' (exit ${result}), expected FR")
endif()
if(NOT EXISTS ${WORK_DIR}/moved/bin/corvel-movie-reader)
  message(FATAL_ERROR "the install holds no bin/corvel-movie-reader")
endif()
file(REMOVE_RECURSE ${WORK_DIR})

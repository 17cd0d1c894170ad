# The build lays itself out as an installed copy does: programs in bin/, resources in share/corvel/,
# so a program finds its resources relative to itself wherever the whole tree is.
include(GNUInstallDirs)
set(CMAKE_RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/${CMAKE_INSTALL_BINDIR})
set(CORVEL_RESOURCE_DESTINATION ${CMAKE_INSTALL_DATADIR}/corvel)
file(RELATIVE_PATH CORVEL_RESOURCES_FROM_BIN /${CMAKE_INSTALL_BINDIR} /${CORVEL_RESOURCE_DESTINATION})

# corvel_add_resources(<target> <file>...)
#
# Copies each file into the build's resource folder before <target> builds, and installs it into
# the installed resource folder.
function(corvel_add_resources target)
  set(staged_files)
  foreach(resource ${ARGN})
    get_filename_component(name ${resource} NAME)
    set(staged ${PROJECT_BINARY_DIR}/${CORVEL_RESOURCE_DESTINATION}/${name})
    add_custom_command(OUTPUT ${staged} COMMAND ${CMAKE_COMMAND} -E copy_if_different ${resource} ${staged}
      DEPENDS ${resource} VERBATIM)
    list(APPEND staged_files ${staged})
  endforeach()
  add_custom_target(${target}_resources DEPENDS ${staged_files})
  add_dependencies(${target} ${target}_resources)
  install(FILES ${ARGN} DESTINATION ${CORVEL_RESOURCE_DESTINATION})
endfunction()

# corvel_add_layer(<folder> [USES <layer>...] [APART] [PUBLIC <lib>...] [PRIVATE <lib>...])
#
# Builds the library corvel_<folder> (static unless CORVEL_SHARED_LIBS) from every source under
# core/<folder> (new files need no edit here) and adds it to the umbrella target corvel_core, unless
# it stands APART: then only what names it links it. A layer
# sees only its own headers and those of the layers it uses, directly or through them: its include
# root holds nothing but a link to its own folder, so an include that runs the wrong way between
# layers fails to build.
function(corvel_add_layer folder)
  cmake_parse_arguments(LAYER "APART" "" "USES;PUBLIC;PRIVATE" ${ARGN})
  set(target corvel_${folder})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS
    ${CMAKE_CURRENT_SOURCE_DIR}/${folder}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/${folder}/*.h)
  add_library(${target} ${CORVEL_LIBRARY_KIND} ${sources})

  set(include_root ${CMAKE_CURRENT_BINARY_DIR}/layers/${folder})
  file(MAKE_DIRECTORY ${include_root})
  file(CREATE_LINK ${CMAKE_CURRENT_SOURCE_DIR}/${folder} ${include_root}/${folder} SYMBOLIC)
  target_include_directories(${target} PUBLIC $<BUILD_INTERFACE:${include_root}>)

  list(TRANSFORM LAYER_USES PREPEND corvel_)
  target_link_libraries(${target} PUBLIC corvel_options ${LAYER_USES} ${LAYER_PUBLIC} PRIVATE ${LAYER_PRIVATE})
  if(NOT LAYER_APART)
    target_link_libraries(corvel_core INTERFACE ${target})
  endif()
endfunction()

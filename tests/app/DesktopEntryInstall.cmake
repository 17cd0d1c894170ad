# Installs the desktop entry into a scratch prefix and checks that file managers can open folders
# with Corvel through it.
set(prefix ${BINARY_DIR}/desktop-install)
file(REMOVE_RECURSE ${prefix})
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BINARY_DIR} --prefix ${prefix} --component desktop
  RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "cmake --install failed")
endif()
file(READ ${prefix}/share/applications/corvel.desktop entry)
foreach(line "Exec=corvel %F" "MimeType=inode/directory;" "Type=Application" "Name=Corvel")
  string(FIND "${entry}" "${line}" found)
  if(found EQUAL -1)
    message(FATAL_ERROR "the desktop entry lacks ${line}")
  endif()
endforeach()

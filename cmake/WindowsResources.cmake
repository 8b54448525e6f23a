# setarmour_windows_resources(TARGET DESCRIPTION): on Windows, gives the
# program TARGET the project's icon, version information and application
# manifest, with DESCRIPTION as the file description Explorer shows.
# Elsewhere nothing.
function(setarmour_windows_resources target description)
  if(NOT WIN32)
    return()
  endif()
  set(SETARMOUR_PROGRAM ${target})
  set(SETARMOUR_DESCRIPTION "${description}")
  set(SETARMOUR_ICON ${PROJECT_SOURCE_DIR}/data/setarmour.ico)
  set(SETARMOUR_MANIFEST ${CMAKE_CURRENT_BINARY_DIR}/${target}.manifest)
  configure_file(${PROJECT_SOURCE_DIR}/data/setarmour.manifest.in ${SETARMOUR_MANIFEST} @ONLY)
  configure_file(${PROJECT_SOURCE_DIR}/data/setarmour.rc.in
                 ${CMAKE_CURRENT_BINARY_DIR}/${target}.rc @ONLY)
  target_sources(${target} PRIVATE ${CMAKE_CURRENT_BINARY_DIR}/${target}.rc)
endfunction()

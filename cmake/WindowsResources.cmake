# mv_windows_resources(<target> ICON <png> DESCRIPTION <text>)
# A Windows program's icon, which Explorer, the Start menu and the task bar show, and its version
# resource, which Explorer's properties show (the description, the product "Mivok", the version
# MV_VERSION). The icon's one image is the PNG itself, which Windows reads in an icon since Vista,
# so no second copy of the picture is kept as an .ico file.
function(mv_windows_resources target)
  cmake_parse_arguments(R "" "ICON;DESCRIPTION" "" ${ARGN})
  if(NOT R_ICON OR NOT R_DESCRIPTION)
    message(FATAL_ERROR "mv_windows_resources(${target}) needs ICON and DESCRIPTION")
  endif()
  get_filename_component(icon "${R_ICON}" ABSOLUTE)
  # The icon group's entry: the image's size (0 stands for 256), its bytes and its resource id.
  execute_process(COMMAND od -An -tu1 -j16 -N8 "${icon}" OUTPUT_VARIABLE header
    COMMAND_ERROR_IS_FATAL ANY)
  string(REGEX MATCHALL "[0-9]+" header "${header}")
  list(GET header 3 width)
  list(GET header 7 height)
  foreach(side width height)
    if(${side} GREATER 255)
      set(${side} 0)
    endif()
  endforeach()
  file(SIZE "${icon}" icon_bytes)
  math(EXPR icon_sides "${width} + 256 * ${height}")
  string(REPLACE "." "," version_words "${MV_VERSION}")
  set(rc "${CMAKE_CURRENT_BINARY_DIR}/${target}-resources.rc")
  configure_file("${PROJECT_SOURCE_DIR}/cmake/WindowsResources.rc.in" "${rc}" @ONLY)
  target_sources(${target} PRIVATE "${rc}")
  set_property(SOURCE "${rc}" APPEND PROPERTY OBJECT_DEPENDS "${icon}")
endfunction()

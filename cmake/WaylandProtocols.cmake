# mv_wayland_glue(<target> <protocol xml>...): wayland-scanner's C glue for these protocols, its
# headers on the target's include path.
find_package(PkgConfig REQUIRED)
pkg_check_modules(WAYLAND REQUIRED IMPORTED_TARGET GLOBAL wayland-client wayland-cursor)
pkg_check_modules(WAYLAND_PROTOCOLS REQUIRED wayland-protocols)
pkg_get_variable(WAYLAND_PROTOCOLS_DIR wayland-protocols pkgdatadir)
find_program(WAYLAND_SCANNER wayland-scanner REQUIRED)

function(mv_wayland_glue target)
  set(dir ${CMAKE_CURRENT_BINARY_DIR}/${target}-wayland)
  foreach(xml IN LISTS ARGN)
    get_filename_component(protocol ${xml} NAME_WE)
    set(header ${dir}/${protocol}-client-protocol.h)
    set(code ${dir}/${protocol}-protocol.c)
    add_custom_command(OUTPUT ${header} ${code}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${dir}
      COMMAND ${WAYLAND_SCANNER} client-header ${xml} ${header}
      COMMAND ${WAYLAND_SCANNER} private-code ${xml} ${code}
      DEPENDS ${xml} VERBATIM)
    target_sources(${target} PRIVATE ${header} ${code})
  endforeach()
  target_include_directories(${target} PRIVATE ${dir})
  target_link_libraries(${target} PRIVATE PkgConfig::WAYLAND)
endfunction()

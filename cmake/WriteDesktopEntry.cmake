# Runs at install time, included by the install code of mv_install_desktop_entry: only now is the
# prefix known, as `cmake --install --prefix` may give another one than the configured one.
# In: mv_template, mv_entry (the entry's file name), and mv_program and mv_icon (paths below the
# prefix).

cmake_path(ABSOLUTE_PATH CMAKE_INSTALL_PREFIX NORMALIZE OUTPUT_VARIABLE prefix)
foreach(path mv_program mv_icon)
  cmake_path(APPEND prefix "${${path}}" OUTPUT_VARIABLE ${path})
  cmake_path(NORMAL_PATH ${path})
  if(${path} MATCHES "[\n\r]")
    message(FATAL_ERROR "A desktop entry cannot name a path with a line break: ${${path}}")
  endif()
endforeach()

# The escapes of freedesktop.org's desktop entry format. A value of type string escapes the
# backslash (the one escape a path can need, as a path holds no line break and starts with "/");
# Exec quotes the program as one argument, escapes the four characters that are special inside
# the quotes, doubles a "%" that would read as a field code, and then escapes the whole as a
# string, so a backslash in the path becomes four.
function(mv_desktop_string text out)
  string(REPLACE "\\" "\\\\" text "${text}")
  set(${out} "${text}" PARENT_SCOPE)
endfunction()
set(quoted "${mv_program}")
foreach(special "\\" "\"" "`" "$")
  string(REPLACE "${special}" "\\${special}" quoted "${quoted}")
endforeach()
string(REPLACE "%" "%%" quoted "${quoted}")
mv_desktop_string("\"${quoted}\"" MV_ENTRY_EXEC)
mv_desktop_string("${mv_program}" MV_ENTRY_TRYEXEC)
mv_desktop_string("${mv_icon}" MV_ENTRY_ICON)

# Filled straight into its place, so that installs into different prefixes may run side by side.
set(installed "${prefix}/share/applications/${mv_entry}")
message(STATUS "Installing: $ENV{DESTDIR}${installed}")
configure_file("${mv_template}" "$ENV{DESTDIR}${installed}" @ONLY)
list(APPEND CMAKE_INSTALL_MANIFEST_FILES "${installed}")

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

# Exec reads "%%" as "%" only in arguments, so GLib finds no program whose path holds "%%" and
# drops a single "%" with the letter after it, and systemd reads a backslash in a quoted argument
# as an escape once more than GLib: no entry starts such a program.
if(mv_program MATCHES "[%\\]")
  message(FATAL_ERROR "A desktop entry cannot start a program whose path holds \"%\" or a "
    "backslash, as the desktop's launchers read them differently; install into a folder without "
    "them, not ${mv_program}")
endif()

# The escapes of freedesktop.org's desktop entry format. A value of type string escapes the
# backslash; Exec quotes the program as one argument, escapes the three characters that are
# special inside the quotes, and then escapes the whole as a string, so each of those escapes
# becomes a double backslash.
function(mv_desktop_string text out)
  string(REPLACE "\\" "\\\\" text "${text}")
  set(${out} "${text}" PARENT_SCOPE)
endfunction()
set(quoted "${mv_program}")
foreach(special "\"" "`" "$")
  string(REPLACE "${special}" "\\${special}" quoted "${quoted}")
endforeach()
mv_desktop_string("\"${quoted}\"" MV_ENTRY_EXEC)
mv_desktop_string("${mv_program}" MV_ENTRY_TRYEXEC)
mv_desktop_string("${mv_icon}" MV_ENTRY_ICON)

# Filled straight into its place, so that installs into different prefixes may run side by side.
set(installed "${prefix}/share/applications/${mv_entry}")
message(STATUS "Installing: $ENV{DESTDIR}${installed}")
configure_file("${mv_template}" "$ENV{DESTDIR}${installed}" @ONLY)
list(APPEND CMAKE_INSTALL_MANIFEST_FILES "${installed}")

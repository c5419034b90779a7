# Cross-compiles for 64-bit Windows with Debian's MinGW-w64, in the posix thread model that Qt's
# own MinGW kits use. Debian has no Qt built for Windows, so Qt is found from the machine's own
# Qt 6: its headers serve a syntax check of the Windows build (MV_SYNTAX_ONLY in
# cmake/HostQtForWindows.cmake), its moc and rcc run on this machine, and nothing that uses Qt can
# be linked.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(mv_mingw x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${mv_mingw}-gcc-posix)
set(CMAKE_CXX_COMPILER ${mv_mingw}-g++-posix)
set(CMAKE_RC_COMPILER ${mv_mingw}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${mv_mingw})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
# Qt's package files are the machine's own, outside the MinGW root.
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE BOTH)
# Debian keeps the package files in the folder of the machine's own architecture.
execute_process(COMMAND g++ -print-multiarch OUTPUT_VARIABLE mv_multiarch
  OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
set(Qt6_DIR /usr/lib/${mv_multiarch}/cmake/Qt6 CACHE PATH "The machine's own Qt 6")
set(CMAKE_PROJECT_INCLUDE ${CMAKE_CURRENT_LIST_DIR}/HostQtForWindows.cmake)

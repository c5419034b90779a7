# Cross-compiles for 64-bit Windows with Debian's MinGW-w64, in the posix thread model that Qt's
# own MinGW kits use, against the Qt for Windows in MV_WINDOWS_QT (a cache variable, or the
# environment's; scripts/qt-for-windows.sh builds one). The machine's own Qt of the same version
# runs moc, rcc and uic for it.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(mv_mingw x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${mv_mingw}-gcc-posix)
set(CMAKE_CXX_COMPILER ${mv_mingw}-g++-posix)
set(CMAKE_RC_COMPILER ${mv_mingw}-windres)

if(NOT MV_WINDOWS_QT)
  set(MV_WINDOWS_QT "$ENV{MV_WINDOWS_QT}")
endif()
set(MV_WINDOWS_QT "${MV_WINDOWS_QT}" CACHE PATH "Qt for Windows (scripts/qt-for-windows.sh)")
# The test projects of CMake's compiler checks read this file too.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES MV_WINDOWS_QT)
if(NOT EXISTS "${MV_WINDOWS_QT}/lib/cmake/Qt6/Qt6Config.cmake")
  message(FATAL_ERROR "No Qt for Windows in MV_WINDOWS_QT (\"${MV_WINDOWS_QT}\"): build it with "
    "scripts/qt-for-windows.sh and give the prefix it prints, -DMV_WINDOWS_QT=<prefix>.")
endif()

set(CMAKE_FIND_ROOT_PATH /usr/${mv_mingw} ${MV_WINDOWS_QT})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
# Debian keeps the machine's own Qt package files in the folder of its architecture.
execute_process(COMMAND g++ -print-multiarch OUTPUT_VARIABLE mv_multiarch
  OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
set(Qt6_DIR ${MV_WINDOWS_QT}/lib/cmake/Qt6 CACHE PATH "Qt for Windows")
set(QT_HOST_PATH /usr CACHE PATH "The machine's own Qt, whose tools run here")
set(QT_HOST_PATH_CMAKE_DIR /usr/lib/${mv_multiarch}/cmake CACHE PATH
  "The package files of the machine's own Qt")

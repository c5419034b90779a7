# Read after project() in a build with cmake/MinGW-w64.cmake and no Qt for Windows. The machine's
# Qt libraries are Linux ones, which a Windows program cannot link. A Windows target must name an
# import library for each, so each gets an empty stand-in: only programs without Qt can be linked.
#
# MV_SYNTAX_ONLY=ON turns every compile into a syntax check, and the archives and links into empty
# files, so that the whole Windows build, moc's and rcc's output included, is checked by building
# it.
option(MV_SYNTAX_ONLY "Only check the syntax of each source: nothing is linked" OFF)

function(mv_name_missing_import_libraries)
  get_property(targets DIRECTORY ${CMAKE_SOURCE_DIR} PROPERTY IMPORTED_TARGETS)
  foreach(target IN LISTS targets)
    get_target_property(type ${target} TYPE)
    if(type STREQUAL "SHARED_LIBRARY")
      string(MAKE_C_IDENTIFIER ${target} name)
      set(stand_in ${CMAKE_BINARY_DIR}/no-windows-qt/${name}.dll.a)
      file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/no-windows-qt)
      file(TOUCH ${stand_in})
      set_target_properties(${target} PROPERTIES IMPORTED_IMPLIB ${stand_in})
    endif()
  endforeach()
endfunction()
cmake_language(DEFER DIRECTORY ${CMAKE_SOURCE_DIR} CALL mv_name_missing_import_libraries)

if(MV_SYNTAX_ONLY)
  set(mv_touch "\"${CMAKE_COMMAND}\" -E touch")
  set(CMAKE_CXX_COMPILE_OBJECT
    "<CMAKE_CXX_COMPILER> <DEFINES> <INCLUDES> <FLAGS> -fsyntax-only <SOURCE> && ${mv_touch} <OBJECT>")
  set(CMAKE_CXX_CREATE_STATIC_LIBRARY "${mv_touch} <TARGET>")
  set(CMAKE_CXX_LINK_EXECUTABLE "${mv_touch} <TARGET>")
endif()

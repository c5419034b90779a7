# Every include names its layer from the top of the tree ("store/FieldList.h"), yet a layer may see
# only itself and the layers below it. So each layer's library exports an include folder of its own
# in the build tree that holds nothing but a link to the layer's source folder, under the same path:
# <build>/layers/store/store -> <source>/store. A library sees the folders of the libraries it links,
# and an include from a layer above finds no file and fails to compile.

# Makes the include folder for the source folder `folder` ("store", "windows/vcl") and gives its
# path in `out`.
function(mv_layer_root folder out)
  string(REPLACE "/" "-" name "${folder}")
  set(root "${CMAKE_BINARY_DIR}/layers/${name}")
  set(link "${root}/${folder}")
  if(NOT IS_DIRECTORY "${link}")
    get_filename_component(parent "${link}" DIRECTORY)
    file(MAKE_DIRECTORY "${parent}")
    file(CREATE_LINK "${PROJECT_SOURCE_DIR}/${folder}" "${link}" SYMBOLIC RESULT failed)
    if(failed AND CMAKE_HOST_WIN32)
      # Windows lets only an administrator or developer mode make a symbolic link; a junction
      # needs neither.
      file(TO_NATIVE_PATH "${link}" native_link)
      file(TO_NATIVE_PATH "${PROJECT_SOURCE_DIR}/${folder}" native_folder)
      execute_process(COMMAND cmd /c mklink /J "${native_link}" "${native_folder}"
        RESULT_VARIABLE failed OUTPUT_QUIET)
    endif()
    if(failed)
      message(FATAL_ERROR "Cannot link ${link} to ${PROJECT_SOURCE_DIR}/${folder}: ${failed}")
    endif()
  endif()
  set(${out} "${root}" PARENT_SCOPE)
endfunction()

# The library `target` exports the include folder of the source folder `folder`.
function(mv_layer_includes target folder)
  mv_layer_root("${folder}" root)
  target_include_directories(${target} PUBLIC "${root}")
endfunction()

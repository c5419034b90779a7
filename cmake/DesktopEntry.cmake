# mv_install_desktop_entry(<program target> <entry template> <icon.svg>)
# Installs the icon into share/icons/hicolor/scalable/apps and the entry, named as its template
# without ".in", into share/applications. The template's @MV_ENTRY_EXEC@, @MV_ENTRY_TRYEXEC@ and
# @MV_ENTRY_ICON@ become the installed program and icon, by their absolute paths: the install is a
# folder anywhere, outside the folders where desktops look icons up by name.
function(mv_install_desktop_entry program template icon)
  cmake_path(ABSOLUTE_PATH template)
  cmake_path(GET template STEM LAST_ONLY entry)
  cmake_path(GET icon FILENAME icon_name)
  set(icon_dir share/icons/hicolor/scalable/apps)
  install(FILES ${icon} DESTINATION ${icon_dir})
  install(CODE "
    set(mv_template [==[${template}]==])
    set(mv_entry [==[${entry}]==])
    set(mv_program [==[${MV_PROGRAM_DIR}/$<TARGET_FILE_NAME:${program}>]==])
    set(mv_icon [==[${icon_dir}/${icon_name}]==])
    include([==[${PROJECT_SOURCE_DIR}/cmake/WriteDesktopEntry.cmake]==])
  ")
endfunction()

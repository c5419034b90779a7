; The installer of Mivok for Windows: a per-user install, without administrator rights, into a
; folder the user may write, as MVsetup keeps the fields (MV.pol) and the settings (MV.dat) beside
; the programs. scripts/windows-installer.sh builds it from the deployed folder with
;   makensis -DSOURCE=<folder> -DFILES=<list> -DICON=<.ico> -DVERSION=<x.y> -DOUTFILE=<file> Mivok.nsi
; FILES is an include of its own, made from the folder, that removes exactly the installed files.
;
; Silent: "Mivok-<version>-setup.exe /S [/D=<folder>]" installs without a window;
; "Odinstalovat.exe /S" uninstalls and keeps MV.pol and MV.dat, "/S /DELETEDATA" removes them too.

Unicode true
Target amd64-unicode
SetCompressor /SOLID lzma
RequestExecutionLevel user
ManifestDPIAware true

!include MUI2.nsh
!include FileFunc.nsh
!include Sections.nsh

!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Mivok"
!define RUN_KEY "Software\Microsoft\Windows\CurrentVersion\Run"
!define MENU "$SMPROGRAMS\Mivok"

Name "Mivok"
OutFile "${OUTFILE}"
InstallDir "$LOCALAPPDATA\Programs\Mivok"
InstallDirRegKey HKCU "${UNINSTALL_KEY}" "InstallLocation"
Icon "${ICON}"
UninstallIcon "${ICON}"

!define MUI_FINISHPAGE_RUN "$INSTDIR\MVsetup.exe"
!define MUI_FINISHPAGE_RUN_TEXT "Spustit MVsetup (nastavení Mivok)"
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_PAGE_FINISH
!define MUI_COMPONENTSPAGE_TEXT_TOP "Aktivní pole (MV.pol) a obecné nastavení (MV.dat) zůstanou ve složce programu, pokud jejich smazání nezaškrtnete."
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_COMPONENTS
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "Czech"

; The copyright line is the about window's (windows/Authorship.h), not repeated here.
!pragma warning disable 9100
VIProductVersion "${VERSION}.0.0"
VIAddVersionKey /LANG=${LANG_CZECH} "ProductName" "Mivok"
VIAddVersionKey /LANG=${LANG_CZECH} "FileDescription" "Instalace programu Mivok"
VIAddVersionKey /LANG=${LANG_CZECH} "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=${LANG_CZECH} "ProductVersion" "${VERSION}"

Section "Mivok"
  SetOutPath "$INSTDIR"
  File /r "${SOURCE}\*"
  WriteUninstaller "$INSTDIR\Odinstalovat.exe"
  CreateDirectory "${MENU}"
  CreateShortcut "${MENU}\MVsetup.lnk" "$INSTDIR\MVsetup.exe" "" "$INSTDIR\MVsetup.exe" 0 \
    SW_SHOWNORMAL "" "Nastavení Mivok: aktivní pole a obecné nastavení"
!if /FileExists "${SOURCE}\MV.exe"
  CreateShortcut "${MENU}\Mivok.lnk" "$INSTDIR\MV.exe" "" "$INSTDIR\MV.exe" 0 SW_SHOWNORMAL "" \
    "Mivok: spouští programy aktivních polí"
!endif
  ; Windows' list of installed programs, for this user.
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayName" "Mivok"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\MVsetup.exe"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\Odinstalovat.exe"'
  WriteRegStr HKCU "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\Odinstalovat.exe" /S'
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoRepair" 1
SectionEnd

Section "-un.Mivok"
  ; Exactly the installed files: the folder may hold the programs that the fields start.
  !include "${FILES}"
  Delete "$INSTDIR\Odinstalovat.exe"
  Delete "${MENU}\MVsetup.lnk"
  Delete "${MENU}\Mivok.lnk"
  RMDir "${MENU}"
  ; This user's autostart entry, where it names the monitor program of this folder.
  ReadRegStr $0 HKCU "${RUN_KEY}" "Mivok"
  StrCmp $0 "$INSTDIR\MV.exe" 0 +2
    DeleteRegValue HKCU "${RUN_KEY}" "Mivok"
  DeleteRegKey HKCU "${UNINSTALL_KEY}"
SectionEnd

Section /o "un.Smazat aktivní pole a obecné nastavení (MV.pol, MV.dat)" DeleteData
  Delete "$INSTDIR\MV.pol"
  Delete "$INSTDIR\MV.dat"
SectionEnd

Section "-un.Folder"
  ; Only when nothing is left in it.
  RMDir "$INSTDIR"
SectionEnd

Function un.onInit
  ${GetParameters} $0
  ClearErrors
  ${GetOptions} $0 "/DELETEDATA" $1
  IfErrors keep
    !insertmacro SelectSection ${DeleteData}
  keep:
FunctionEnd

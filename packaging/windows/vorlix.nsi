; The Windows setup: installs for the current user alone, without
; administrator rights. The program reads and writes its data files in its
; working folder, so the Start menu shortcut starts it in the user's data
; folder, never in the program's.
;
; makensis -DVERSION=2.0 -DEXE=... -DREADME=... -DGATEWAYS=... -DICON=...
;          -DOUTFILE=... vorlix.nsi      (scripts/package passes them)

Unicode true
SetCompressor /SOLID lzma
RequestExecutionLevel user

!include "MUI2.nsh"
!include "FileFunc.nsh"

!define PRODUCT "Vorlix"
!define PUBLISHER "Vorlix"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Vorlix"
!define UNINSTALLER "desinstalar.exe"
!define SHORTCUT "$SMPROGRAMS\Vorlix.lnk"
!define DATA_FOLDER "$APPDATA\Vorlix"

Name "${PRODUCT} ${VERSION}"
OutFile "${OUTFILE}"
InstallDir "$LOCALAPPDATA\Programs\Vorlix"
; A second setup finds the folder of the first.
InstallDirRegKey HKCU "${UNINSTALL_KEY}" "InstallLocation"
BrandingText "${PRODUCT} ${VERSION}"
ShowInstDetails show
ShowUninstDetails show

VIProductVersion "${VERSION}.0.0"
VIAddVersionKey /LANG=0 "ProductName" "${PRODUCT}"
VIAddVersionKey /LANG=0 "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=0 "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=0 "FileDescription" "Instalación de ${PRODUCT} ${VERSION}"
VIAddVersionKey /LANG=0 "CompanyName" "${PUBLISHER}"
VIAddVersionKey /LANG=0 "LegalCopyright" "${PUBLISHER}"

!define MUI_ICON "${ICON}"
!define MUI_UNICON "${ICON}"
!define MUI_ABORTWARNING

!define MUI_WELCOMEPAGE_TEXT "Se va a instalar ${PRODUCT} ${VERSION}, el envío de SMS, solo para su usuario: no hacen falta permisos de administrador.$\r$\n$\r$\nSus datos (agenda, mensajes, configuración y pasarelas) se guardan en $APPDATA\Vorlix.$\r$\n$\r$\nPulse Siguiente para continuar."
!insertmacro MUI_PAGE_WELCOME
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!define MUI_FINISHPAGE_RUN
!define MUI_FINISHPAGE_RUN_TEXT "Iniciar ${PRODUCT}"
!define MUI_FINISHPAGE_RUN_FUNCTION StartProgram
!define MUI_FINISHPAGE_SHOWREADME "$INSTDIR\README.txt"
!define MUI_FINISHPAGE_SHOWREADME_TEXT "Leer el README"
!define MUI_FINISHPAGE_SHOWREADME_NOTCHECKED
!insertmacro MUI_PAGE_FINISH

!define MUI_UNCONFIRMPAGE_TEXT_TOP "Se quitará ${PRODUCT} de su equipo. Sus datos en $APPDATA\Vorlix (agenda, mensajes, configuración y pasarelas) no se borran: bórrelos a mano si ya no los quiere."
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES

!insertmacro MUI_LANGUAGE "Spanish"

Function StartProgram
  ; Started as the shortcut starts it: in the data folder.
  SetOutPath "${DATA_FOLDER}"
  Exec '"$INSTDIR\vorlix.exe"'
FunctionEnd

Section "Vorlix"
  SetShellVarContext current
  SetOutPath "$INSTDIR"
  File "/oname=vorlix.exe" "${EXE}"
  File "/oname=README.txt" "${README}"
  File "/oname=pasarelas-ejemplos.txt" "${GATEWAYS}"
  WriteUninstaller "$INSTDIR\${UNINSTALLER}"

  ; The data folder, made here, is the shortcut's start-in folder (the
  ; output folder when the shortcut is made).
  CreateDirectory "${DATA_FOLDER}"
  SetOutPath "${DATA_FOLDER}"
  CreateShortcut "${SHORTCUT}" "$INSTDIR\vorlix.exe" "" "$INSTDIR\vorlix.exe" 0 SW_SHOWNORMAL "" "Envío de SMS"

  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayName" "${PRODUCT} ${VERSION}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "Publisher" "${PUBLISHER}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\vorlix.exe,0"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\${UNINSTALLER}"'
  WriteRegStr HKCU "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\${UNINSTALLER}" /S'
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoRepair" 1
  ${GetSize} "$INSTDIR" "/S=0K" $0 $1 $2
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "EstimatedSize" $0
SectionEnd

Section "Uninstall"
  SetShellVarContext current
  Delete "${SHORTCUT}"
  DeleteRegKey HKCU "${UNINSTALL_KEY}"
  ; Only what the setup put there, the folder last: a folder that holds
  ; anything else (data files of a start from the program's folder) stays
  ; with it.
  Delete "$INSTDIR\vorlix.exe"
  Delete "$INSTDIR\README.txt"
  Delete "$INSTDIR\pasarelas-ejemplos.txt"
  Delete "$INSTDIR\${UNINSTALLER}"
  RMDir "$INSTDIR"
  DetailPrint "Sus datos siguen en ${DATA_FOLDER}: bórrelos a mano si ya no los quiere."
SectionEnd

; quorlin1's Windows installer: puts the screen saver into the system folder, can make it the
; current user's screen saver, and registers an uninstaller under Add/Remove Programs.
;
;   makensis -INPUTCHARSET UTF8 -DVERSION=1.0.0.1 -DSCR=quorlin1.scr -DICON=quorlin1.ico
;            -DOUTFILE=quorlin1-1.0.0.1-setup.exe quorlin1.nsi
;
; Command line of the installer:  /S  silent;  /USESAVER  also make quorlin1 the screen saver
; (preselected in the interactive installer, off in a silent one unless given).
; Exit code 0 on success, 2 when it stopped without changing anything (the saver was running).

Unicode true
!include "MUI2.nsh"
!include "FileFunc.nsh"
!include "LogicLib.nsh"
!include "Sections.nsh"
!include "x64.nsh"

!ifndef VERSION | SCR | ICON | OUTFILE
  !error "define VERSION, SCR, ICON and OUTFILE"
!endif

!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\quorlin1"
!define DESKTOP_KEY "Control Panel\Desktop"
!define SETTINGS_KEY "Control Panel\ScreenSaver\quorlin1"

Name "quorlin1"
OutFile "${OUTFILE}"
; Holds only the uninstaller: the saver itself belongs in the system folder.
InstallDir "$PROGRAMFILES\quorlin1"
RequestExecutionLevel admin
SetCompressor /SOLID lzma
; The files keep no build-time dates, so that the same sources make the same installer.
SetDateSave off
BrandingText "quorlin1 ${VERSION}"
ShowInstDetails show
ShowUninstDetails show

; Where the 32-bit saver lives: on 64-bit Windows a 32-bit installer's $SYSDIR is redirected to
; SysWOW64, and the path stored for the screen-saver launcher must name that folder itself.
Var SaverPath

!define MUI_ICON "${ICON}"
!define MUI_UNICON "${ICON}"
!define MUI_COMPONENTSPAGE_NODESC
!define MUI_ABORTWARNING

!insertmacro MUI_PAGE_WELCOME
!insertmacro MUI_PAGE_COMPONENTS
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES

; The first language is the one used when the system's is neither.
!insertmacro MUI_LANGUAGE "English"
!insertmacro MUI_LANGUAGE "Japanese"

LangString SaverSectionName ${LANG_ENGLISH} "quorlin1 screen saver"
LangString SaverSectionName ${LANG_JAPANESE} "quorlin1 スクリーンセーバー"
LangString UseAsSaverName ${LANG_ENGLISH} "Use quorlin1 as my screen saver"
LangString UseAsSaverName ${LANG_JAPANESE} "quorlin1 をスクリーンセーバーに設定する"
LangString SaverInUse ${LANG_ENGLISH} "quorlin1 is running (as the screen saver, in a preview or its settings), so its file cannot be changed.$\r$\n$\r$\nClose it and choose Retry, or choose Cancel to leave everything as it is."
LangString SaverInUse ${LANG_JAPANESE} "quorlin1 が実行中のため (スクリーンセーバー、プレビューまたは設定画面)、そのファイルを変更できません。$\r$\n$\r$\n終了してから [再試行] を選ぶか、[キャンセル] を選ぶと何も変更せずに終わります。"
LangString NothingChanged ${LANG_ENGLISH} "Stopped: quorlin1 is running. Nothing was changed."
LangString NothingChanged ${LANG_JAPANESE} "中止しました: quorlin1 が実行中です。何も変更していません。"

VIProductVersion "${VERSION}"
VIFileVersion "${VERSION}"
VIAddVersionKey /LANG=${LANG_ENGLISH} "ProductName" "quorlin1"
VIAddVersionKey /LANG=${LANG_ENGLISH} "FileDescription" "quorlin1 screen saver setup"
VIAddVersionKey /LANG=${LANG_ENGLISH} "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=${LANG_ENGLISH} "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=${LANG_ENGLISH} "LegalCopyright" "quorlin1"

; Waits, with the user, until no running copy of the saver holds its file (Windows refuses to
; open a running program's file for writing), or gives up with exit code 2 before anything
; has been changed. A silent run gives up at once.
!macro DEFINE_WAIT_FOR_FREE_SAVER PREFIX
Function ${PREFIX}WaitForFreeSaver
  ${Do}
    ${IfNot} ${FileExists} "$SaverPath"
      Return
    ${EndIf}
    ClearErrors
    FileOpen $0 "$SaverPath" a
    ${IfNot} ${Errors}
      FileClose $0
      Return
    ${EndIf}
    MessageBox MB_RETRYCANCEL|MB_ICONEXCLAMATION "$(SaverInUse)" /SD IDCANCEL IDRETRY retry
    DetailPrint "$(NothingChanged)"
    SetErrorLevel 2
    Abort
    retry:
  ${Loop}
FunctionEnd
!macroend
!insertmacro DEFINE_WAIT_FOR_FREE_SAVER ""
!insertmacro DEFINE_WAIT_FOR_FREE_SAVER "un."

!macro SET_SAVER_PATH
  ${If} ${RunningX64}
    StrCpy $SaverPath "$WINDIR\SysWOW64\quorlin1.scr"
  ${Else}
    StrCpy $SaverPath "$SYSDIR\quorlin1.scr"
  ${EndIf}
!macroend

Section "$(SaverSectionName)" SecSaver
  SectionIn RO
  Call WaitForFreeSaver
  SetOverwrite on
  ClearErrors
  File "/oname=$SaverPath" "${SCR}"
  ${If} ${Errors}
    DetailPrint "$(NothingChanged)"
    SetErrorLevel 2
    Abort
  ${EndIf}

  CreateDirectory "$INSTDIR"
  WriteUninstaller "$INSTDIR\uninstall.exe"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayName" "quorlin1"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayIcon" "$SaverPath,0"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "Publisher" "quorlin1"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
  WriteRegStr HKLM "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoRepair" 1
  ; In KB, as Add/Remove Programs shows it: the saver and the uninstaller.
  ${GetSize} "$INSTDIR" "/M=uninstall.exe /S=0K /G=0" $0 $1 $2
  ${GetSize} "$SaverPath\.." "/M=quorlin1.scr /S=0K /G=0" $1 $2 $3
  IntOp $0 $0 + $1
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "EstimatedSize" $0
SectionEnd

Section "$(UseAsSaverName)" SecUseAsSaver
  WriteRegStr HKCU "${DESKTOP_KEY}" "SCRNSAVE.EXE" "$SaverPath"
  WriteRegStr HKCU "${DESKTOP_KEY}" "ScreenSaveActive" "1"
SectionEnd

Function .onInit
  !insertmacro SET_SAVER_PATH
  ${GetParameters} $R0
  ClearErrors
  ${GetOptions} $R0 "/USESAVER" $R1
  ${If} ${Errors}
  ${AndIf} ${Silent}
    !insertmacro UnselectSection ${SecUseAsSaver}
  ${EndIf}
FunctionEnd

Function un.onInit
  !insertmacro SET_SAVER_PATH
FunctionEnd

Section "Uninstall"
  Call un.WaitForFreeSaver
  ; Compared while the file still exists, so that its short (8.3) name can be found too.
  ReadRegStr $0 HKCU "${DESKTOP_KEY}" "SCRNSAVE.EXE"
  StrCpy $3 0
  ${If} $0 != ""
    GetFullPathName /SHORT $1 "$0"
    GetFullPathName /SHORT $2 "$SaverPath"
    ${If} $0 == $SaverPath
      StrCpy $3 1
    ${ElseIf} $1 != ""
    ${AndIf} $1 == $2
      StrCpy $3 1
    ${EndIf}
  ${EndIf}

  ClearErrors
  Delete "$SaverPath"
  ${If} ${FileExists} "$SaverPath"
    DetailPrint "$(NothingChanged)"
    SetErrorLevel 2
    Abort
  ${EndIf}

  ; Only where it names this saver: another screen saver the user chose stays chosen.
  ${If} $3 == 1
    DeleteRegValue HKCU "${DESKTOP_KEY}" "SCRNSAVE.EXE"
  ${EndIf}
  ; The saver's own settings: nothing else reads them.
  DeleteRegKey HKCU "${SETTINGS_KEY}"
  DeleteRegKey HKLM "${UNINSTALL_KEY}"
  Delete "$INSTDIR\uninstall.exe"
  RMDir "$INSTDIR"
SectionEnd

; quorlin1's Windows installer: puts the screen saver into the system folder, can make it the
; current user's screen saver, and registers an uninstaller under Add/Remove Programs.
;
;   makensis -INPUTCHARSET UTF8 -DVERSION=1.0.0.1 -DSCR=quorlin1.scr -DICON=quorlin1.ico
;            -DLICENSE=LICENSE -DOUTFILE=quorlin1-1.0.0.1-setup.exe [-DSIGN=sign.sh] quorlin1.nsi
;
; With SIGN, that program is run on the uninstaller before it is packed and on the finished
; installer, each time with the file's path; the installer is not written unless it succeeds.
;
; Command line of the installer:  /S  silent;  /USESAVER  also make quorlin1 the screen saver
; (in the interactive installer the box starts ticked on a first install and, on an upgrade, as
; things are: ticked only where quorlin1 is the screen saver now; a silent one leaves the
; screen saver as it is unless given /USESAVER).
; Exit codes of the installer and the uninstaller: 0 on success, 1 when the user cancelled (NSIS's
; own), 2 when it stopped without changing anything because the saver was running, 3
; (uninstaller only) when it was pointed at a folder that is not its own install (a drive's root
; included), where it changes nothing either. A "_?=" naming a file or nothing NSIS refuses before
; the script runs, with its own 2.

Unicode true
!include "MUI2.nsh"
!include "FileFunc.nsh"
!include "LogicLib.nsh"
!include "Sections.nsh"
!include "WinMessages.nsh"
!include "x64.nsh"

!ifndef VERSION | SCR | ICON | LICENSE | OUTFILE
  !error "define VERSION, SCR, ICON, LICENSE and OUTFILE"
!endif

!ifdef SIGN
  !uninstfinalize '"${SIGN}" "%1"' = 0
  !finalize '"${SIGN}" "%1"' = 0
!endif

!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\quorlin1"
!define DESKTOP_KEY "Control Panel\Desktop"
!define SETTINGS_KEY "Control Panel\ScreenSaver\quorlin1"
; Held by whichever installer or uninstaller is changing files, in every session.
!define SETUP_MUTEX "Global\quorlin1-setup"
!define EXIT_SAVER_RUNNING 2
!define EXIT_NOT_OWN_INSTALL 3

Name "quorlin1"
OutFile "${OUTFILE}"
; Holds only the uninstaller and the licence: the saver itself belongs in the system folder.
InstallDir "$PROGRAMFILES\quorlin1"
RequestExecutionLevel admin
SetCompressor /SOLID lzma
; The files keep no build-time dates, so that the same sources make the same installer.
SetDateSave off
BrandingText "quorlin1 ${VERSION}"
; Sharp on scaled displays, as the saver is.
ManifestDPIAware true
; The uninstaller's "_?=" may name a drive's root: NSIS would refuse it before the script runs
; (exit code 2, taken for a running saver), un.onInit refuses it as another folder instead. The
; installer itself keeps its own folder (.onInit).
AllowRootDirInstall true
ShowInstDetails show
ShowUninstDetails show

; Where the 32-bit saver lives: on 64-bit Windows a 32-bit installer's $SYSDIR is redirected to
; SysWOW64, and the path stored for the screen-saver launcher must name that folder itself.
Var SaverPath
; 1 when the current user's SCRNSAVE.EXE names the installed saver (ReadSaverChoice).
Var SaverChosen
Var SetupLock
; The system's own control.exe and desk.cpl (the 64-bit ones on 64-bit Windows, which list the
; savers of both system folders).
Var ControlPanelDir

!define MUI_ICON "${ICON}"
!define MUI_UNICON "${ICON}"
!define MUI_COMPONENTSPAGE_NODESC
!define MUI_ABORTWARNING

!define MUI_WELCOMEPAGE_TEXT "$(WelcomeText)"
!insertmacro MUI_PAGE_WELCOME
!define MUI_PAGE_CUSTOMFUNCTION_SHOW FitNextButton
!insertmacro MUI_PAGE_COMPONENTS
!insertmacro MUI_PAGE_INSTFILES
!define MUI_FINISHPAGE_RUN
!define MUI_FINISHPAGE_RUN_TEXT "$(OpenSaverSettings)"
!define MUI_FINISHPAGE_RUN_FUNCTION OpenSaverSettings
!define MUI_FINISHPAGE_RUN_NOTCHECKED
!define MUI_PAGE_CUSTOMFUNCTION_SHOW ShowFinishPage
!insertmacro MUI_PAGE_FINISH
!define MUI_PAGE_CUSTOMFUNCTION_SHOW un.FitConfirmPage
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES

; The languages, each with its own texts in lang/<tag>.nsh. NSIS takes the one whose id is the
; system's language, else the first listed of the same primary language, else the first of all:
; English. Simplified Chinese comes before Traditional for Singapore; Hong Kong and Macao are
; taken to Traditional in .onInit. Spanish is the international sort (0x0C0A), and Brazilian
; Portuguese serves every Portuguese.
!macro QUORLIN_LANGUAGE NSIS_NAME TAG
  !insertmacro MUI_LANGUAGE "${NSIS_NAME}"
  !include "${__FILEDIR__}/lang/${TAG}.nsh"
!macroend
!insertmacro QUORLIN_LANGUAGE "English" en
!insertmacro QUORLIN_LANGUAGE "Japanese" ja
!insertmacro QUORLIN_LANGUAGE "SimpChinese" zh-Hans
!insertmacro QUORLIN_LANGUAGE "TradChinese" zh-Hant
!insertmacro QUORLIN_LANGUAGE "Korean" ko
!insertmacro QUORLIN_LANGUAGE "German" de
!insertmacro QUORLIN_LANGUAGE "French" fr
!insertmacro QUORLIN_LANGUAGE "SpanishInternational" es
!insertmacro QUORLIN_LANGUAGE "PortugueseBR" pt-BR
!insertmacro QUORLIN_LANGUAGE "Italian" it
!insertmacro QUORLIN_LANGUAGE "Russian" ru
!insertmacro QUORLIN_LANGUAGE "Polish" pl
!insertmacro QUORLIN_LANGUAGE "Turkish" tr
!insertmacro QUORLIN_LANGUAGE "Dutch" nl
!insertmacro QUORLIN_LANGUAGE "Ukrainian" uk
!insertmacro QUORLIN_LANGUAGE "Arabic" ar
!insertmacro QUORLIN_LANGUAGE "Hebrew" he

; Chinese of Hong Kong (0x0C04) and Macao (0x1404) is written in Traditional characters.
!macro CHOOSE_CHINESE
  System::Call 'kernel32::GetUserDefaultUILanguage() i .r0'
  ${If} $0 = 0x0C04
  ${OrIf} $0 = 0x1404
    StrCpy $LANGUAGE ${LANG_TRADCHINESE}
  ${EndIf}
!macroend

VIProductVersion "${VERSION}"
VIFileVersion "${VERSION}"
VIAddVersionKey /LANG=${LANG_ENGLISH} "ProductName" "quorlin1"
VIAddVersionKey /LANG=${LANG_ENGLISH} "FileDescription" "quorlin1 screen saver setup"
VIAddVersionKey /LANG=${LANG_ENGLISH} "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=${LANG_ENGLISH} "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=${LANG_ENGLISH} "LegalCopyright" "Copyright 2026 the quorlin1 authors (MIT licence)"

; The plug-ins' folder, made before any plug-in is called. NSIS would make it itself from a
; name GetTempFileName gives, which comes from the clock: setups started in the same instant are
; given the same name, and the one that finds it taken (by the other's folder or data file)
; stops at once with exit code 2, silently, before any of this script has run, so before it can
; wait its turn. Here a folder made beside a temporary file of this setup's own (a name no other
; is given while that file exists) is renamed to the name of a second temporary file: the rename
; fails where another has taken that name meanwhile, and is tried again with a new one. After
; 100 tries NSIS is left to make its own. Uses $0-$2.
!macro DEFINE_MAKE_PLUGINS_DIR PREFIX
Function ${PREFIX}MakePluginsDir
  ClearErrors
  GetTempFileName $0
  ${If} ${Errors}
    Return
  ${EndIf}
  CreateDirectory "$0.d"
  StrCpy $2 0
  ${Do}
    ClearErrors
    GetTempFileName $1
    ${IfNot} ${Errors}
      Delete $1
      ClearErrors
      Rename "$0.d" $1
      ${IfNot} ${Errors}
        UnsafeStrCpy $PLUGINSDIR $1
        ${Break}
      ${EndIf}
    ${EndIf}
    IntOp $2 $2 + 1
  ${LoopUntil} $2 >= 100
  RMDir "$0.d"
  Delete $0
FunctionEnd
!macroend
!insertmacro DEFINE_MAKE_PLUGINS_DIR ""
!insertmacro DEFINE_MAKE_PLUGINS_DIR "un."

; One setup at a time: a second installer or uninstaller waits until the first has written its
; files, instead of finding the saver's file open and taking that for a running saver.
; Released by the process's end at the latest (an abandoned mutex is taken as free).
!macro DEFINE_SETUP_LOCK PREFIX
Function ${PREFIX}TakeSetupLock
  System::Call 'kernel32::CreateMutexW(p 0, i 0, w "${SETUP_MUTEX}") p .r0'
  StrCpy $SetupLock $0
  System::Call 'kernel32::WaitForSingleObject(p r0, i 0) i .r1'
  ${If} $1 = 258  ; WAIT_TIMEOUT
    DetailPrint "$(WaitingForSetup)"
    System::Call 'kernel32::WaitForSingleObject(p r0, i -1) i .r1'
  ${EndIf}
FunctionEnd

Function ${PREFIX}ReleaseSetupLock
  System::Call 'kernel32::ReleaseMutex(p $SetupLock)'
  System::Call 'kernel32::CloseHandle(p $SetupLock)'
FunctionEnd
!macroend
!insertmacro DEFINE_SETUP_LOCK ""
!insertmacro DEFINE_SETUP_LOCK "un."

; Waits, with the user, until no running copy of the saver holds its file (Windows refuses to
; open a running program's file for writing), or gives up with exit code 2 before anything
; has been changed. A file only a moment busy (a virus scanner reading the new file) is tried
; again for up to 3 s before anyone is asked; a silent run then gives up.
!macro DEFINE_WAIT_FOR_FREE_SAVER PREFIX
Function ${PREFIX}WaitForFreeSaver
  ${Do}
    StrCpy $1 0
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
      IntOp $1 $1 + 1
      ${If} $1 >= 30
        ${ExitDo}
      ${EndIf}
      Sleep 100
    ${Loop}
    MessageBox MB_RETRYCANCEL|MB_ICONEXCLAMATION "$(SaverInUse)" /SD IDCANCEL IDRETRY retry
    DetailPrint "$(NothingChanged)"
    SetErrorLevel ${EXIT_SAVER_RUNNING}
    Abort
    retry:
  ${Loop}
FunctionEnd
!macroend
!insertmacro DEFINE_WAIT_FOR_FREE_SAVER ""
!insertmacro DEFINE_WAIT_FOR_FREE_SAVER "un."

; Path on the stack -> the identity of the file or folder it names (volume and file index), or ""
; where it cannot be opened. Two paths that Windows resolves to the same file have the same
; identity however they are spelled: letter case, short names, "\\?\", "..", and the 32-bit
; view of the system folder. Uses $0-$4.
!macro DEFINE_FILE_IDENTITY PREFIX
Function ${PREFIX}FileIdentity
  Exch $0
  ; FILE_READ_ATTRIBUTES, every sharing mode, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS (folders)
  System::Call 'kernel32::CreateFileW(w r0, i 0x80, i 7, p 0, i 3, i 0x02000000, p 0) p .r1'
  StrCpy $0 ""
  ${If} $1 <> -1
    System::Alloc 52  ; BY_HANDLE_FILE_INFORMATION
    Pop $2
    System::Call 'kernel32::GetFileInformationByHandle(p r1, p r2) i .r3'
    ${If} $3 <> 0
      System::Call '*$2(i, i, i, i, i, i, i, i .r3, i, i, i, i .r4, i .r0)'
      StrCpy $0 "$3:$4:$0"
    ${EndIf}
    System::Free $2
    System::Call 'kernel32::CloseHandle(p r1)'
  ${EndIf}
  Exch $0
FunctionEnd
!macroend
!insertmacro DEFINE_FILE_IDENTITY ""
!insertmacro DEFINE_FILE_IDENTITY "un."

; Sets $SaverChosen to 1 when the current user's SCRNSAVE.EXE names the installed saver as
; Windows reads it: a string with its environment references expanded (tools and policies write
; "%SystemRoot%\..." as REG_SZ as well as REG_EXPAND_SZ), perhaps quoted as a command line names
; a program, a bare file name meaning the system folder. Any other value, of any other type or too
; long to be read whole, names another saver. Compared by file identity while the file exists,
; by the path's letters (in any case) where it does not. Uses $0-$6.
!macro DEFINE_READ_SAVER_CHOICE PREFIX
Function ${PREFIX}ReadSaverChoice
  StrCpy $SaverChosen 0
  ; The value's type and size first: ReadRegStr would read a number as digits.
  System::Call 'advapi32::RegOpenKeyExW(p 0x80000001, w "${DESKTOP_KEY}", i 0, i 0x20019, *p .r2) i .r0'
  ${If} $0 <> 0
    Return
  ${EndIf}
  System::Call 'advapi32::RegQueryValueExW(p r2, w "SCRNSAVE.EXE", p 0, *i .r1, p 0, *i .r3) i .r0'
  System::Call 'advapi32::RegCloseKey(p r2)'
  IntOp $4 ${NSIS_MAX_STRLEN} * 2
  ${If} $0 <> 0
  ${OrIf} $3 > $4
    Return
  ${EndIf}
  ${If} $1 <> 1  ; REG_SZ
  ${AndIf} $1 <> 2  ; REG_EXPAND_SZ
    Return
  ${EndIf}
  ClearErrors
  ReadRegStr $0 HKCU "${DESKTOP_KEY}" "SCRNSAVE.EXE"
  ${If} ${Errors}
  ${OrIf} $0 == ""
    Return
  ${EndIf}
  ExpandEnvStrings $0 $0
  StrCpy $2 $0 1
  StrCpy $3 $0 "" -1
  ${If} $2 == '"'
  ${AndIf} $3 == '"'
    StrCpy $0 $0 -1 1
  ${EndIf}
  ; A bare file name, without folder or drive, is looked for in the system folder.
  StrCpy $3 0
  ${Do}
    StrCpy $2 $0 1 $3
    ${If} $2 == ""
      StrCpy $0 "$SYSDIR\$0"
      ${Break}
    ${ElseIf} $2 == "\"
    ${OrIf} $2 == "/"
    ${OrIf} $2 == ":"
      ${Break}
    ${EndIf}
    IntOp $3 $3 + 1
  ${Loop}

  Push $0
  Push $0
  Call ${PREFIX}FileIdentity
  Pop $5
  Push $SaverPath
  Call ${PREFIX}FileIdentity
  Pop $6
  Pop $0
  ${If} $5 != ""
  ${AndIf} $6 != ""
    ${If} $5 == $6
      StrCpy $SaverChosen 1
    ${EndIf}
    Return
  ${EndIf}
  StrCpy $2 $0 4
  ${If} $2 == "\\?\"
    StrCpy $0 $0 "" 4
  ${EndIf}
  ${If} $0 == $SaverPath
    StrCpy $SaverChosen 1
  ${EndIf}
FunctionEnd
!macroend
!insertmacro DEFINE_READ_SAVER_CHOICE ""
!insertmacro DEFINE_READ_SAVER_CHOICE "un."

; Texts wider than the controls NSIS lays out for them (Japanese ones under Wine's stand-in for
; the dialog font, or a Windows font that runs wider: "インストール(I)" on a 50-unit button) get
; the room they need, so that none is cut.
; $0 = a control, $2 = the margin it keeps around its text, in hundredths of the text's height
; -> $1 = how many pixels wider it must be (0 where the text fits). Uses $3-$7.
!macro DEFINE_TEXT_OVERFLOW PREFIX
Function ${PREFIX}TextOverflow
  System::Call 'user32::GetWindowTextW(p r0, w .r3, i ${NSIS_MAX_STRLEN}) i .r4'
  System::Call 'user32::GetDC(p r0) p .r5'
  SendMessage $0 ${WM_GETFONT} 0 0 $6
  System::Call 'gdi32::SelectObject(p r5, p r6) p .r6'
  System::Alloc 16
  Pop $7
  System::Call 'gdi32::GetTextExtentPoint32W(p r5, w r3, i r4, p r7)'
  System::Call 'gdi32::SelectObject(p r5, p r6)'
  System::Call 'user32::ReleaseDC(p r0, p r5)'
  System::Call '*$7(i .r1, i .r4)'
  System::Call 'user32::GetClientRect(p r0, p r7)'
  System::Call '*$7(i, i, i .r3)'
  System::Free $7
  IntOp $4 $4 * $2
  IntOp $4 $4 / 100
  IntOp $1 $1 + $4
  IntOp $1 $1 - $3
  ${If} $1 < 0
    StrCpy $1 0
  ${EndIf}
FunctionEnd

; $0 = a control: its left edge moves by $1 pixels, its right edge by $2. Uses $3-$7.
Function ${PREFIX}MoveEdges
  System::Alloc 16
  Pop $7
  System::Call 'user32::GetWindowRect(p r0, p r7)'
  System::Call 'user32::GetParent(p r0) p .r3'
  System::Call 'user32::MapWindowPoints(p 0, p r3, p r7, i 2)'
  System::Call '*$7(i .r3, i .r4, i .r5, i .r6)'
  System::Free $7
  IntOp $3 $3 + $1
  IntOp $5 $5 + $2
  IntOp $5 $5 - $3
  IntOp $6 $6 - $4
  System::Call 'user32::SetWindowPos(p r0, p 0, i r3, i r4, i r5, i r6, i 0x14)'  ; no z-order, no activation
FunctionEnd

; The button that goes on (Install, Uninstall) grows to fit its text, toward the free room on the
; side of Back, which moves along beside it: to the left, or to the right where NSIS has mirrored
; the page for a language written right to left.
Function ${PREFIX}FitNextButton
  GetDlgItem $0 $HWNDPARENT 1
  StrCpy $2 100
  Call ${PREFIX}TextOverflow
  ${If} $1 > 0
    ${If} $(^RTL) == 1
      StrCpy $2 $1
      StrCpy $1 0
    ${Else}
      IntOp $1 0 - $1
      StrCpy $2 0
    ${EndIf}
    Call ${PREFIX}MoveEdges
    GetDlgItem $0 $HWNDPARENT 3
    ${If} $(^RTL) == 1
      StrCpy $1 $2
    ${Else}
      StrCpy $2 $1
    ${EndIf}
    Call ${PREFIX}MoveEdges
  ${EndIf}
FunctionEnd
!macroend
!insertmacro DEFINE_TEXT_OVERFLOW ""
!insertmacro DEFINE_TEXT_OVERFLOW "un."

; The confirm page's "Uninstalling from:" grows to fit, and the folder's box beside it gives way
; (on its left where the page is mirrored, right to left).
Function un.FitConfirmPage
  FindWindow $R0 "#32770" "" $HWNDPARENT
  GetDlgItem $0 $R0 1029
  StrCpy $2 10
  Call un.TextOverflow
  ${If} $1 > 0
    ${If} $(^RTL) == 1
      IntOp $1 0 - $1
      StrCpy $2 0
      Call un.MoveEdges
      GetDlgItem $0 $R0 1000
      StrCpy $2 $1
      StrCpy $1 0
    ${Else}
      StrCpy $2 $1
      StrCpy $1 0
      Call un.MoveEdges
      GetDlgItem $0 $R0 1000
      StrCpy $1 $2
      StrCpy $2 0
    ${EndIf}
    Call un.MoveEdges
  ${EndIf}
  Call un.FitNextButton
FunctionEnd

!macro SET_SAVER_PATH
  ${If} ${RunningX64}
    StrCpy $SaverPath "$WINDIR\SysWOW64\quorlin1.scr"
  ${Else}
    StrCpy $SaverPath "$SYSDIR\quorlin1.scr"
  ${EndIf}
!macroend

Section "$(SaverSectionName)" SecSaver
  SectionIn RO
  Call TakeSetupLock
  Call WaitForFreeSaver
  SetOverwrite on
  ClearErrors
  File "/oname=$SaverPath" "${SCR}"
  ${If} ${Errors}
    DetailPrint "$(NothingChanged)"
    SetErrorLevel ${EXIT_SAVER_RUNNING}
    Abort
  ${EndIf}

  CreateDirectory "$INSTDIR"
  File "/oname=$INSTDIR\LICENSE.txt" "${LICENSE}"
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
  ; In KB, as Add/Remove Programs shows it: the saver, the uninstaller and the licence.
  ${GetSize} "$INSTDIR" "/S=0K /G=0" $0 $1 $2
  ${GetSize} "$SaverPath\.." "/M=quorlin1.scr /S=0K /G=0" $1 $2 $3
  IntOp $0 $0 + $1
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "EstimatedSize" $0
SectionEnd

Section "$(UseAsSaverName)" SecUseAsSaver
  WriteRegStr HKCU "${DESKTOP_KEY}" "SCRNSAVE.EXE" "$SaverPath"
  WriteRegStr HKCU "${DESKTOP_KEY}" "ScreenSaveActive" "1"
SectionEnd

Section "-ReleaseSetupLock"
  Call ReleaseSetupLock
SectionEnd

Function .onInit
  Call MakePluginsDir
  !insertmacro CHOOSE_CHINESE
  !insertmacro SET_SAVER_PATH
  ; /D= naming a drive's root: the uninstaller and licence would be strewn there.
  StrCpy $R0 "$INSTDIR" "" 1
  ${If} $R0 == ":\"
  ${OrIf} $R0 == ":"
    StrCpy $INSTDIR "$PROGRAMFILES\quorlin1"
  ${EndIf}
  ${GetParameters} $R0
  ClearErrors
  ${GetOptions} $R0 "/USESAVER" $R1
  ${If} ${Errors}
    ${If} ${Silent}
      !insertmacro UnselectSection ${SecUseAsSaver}
    ${Else}
      ; An upgrade starts from the user's present choice.
      ReadRegStr $R2 HKLM "${UNINSTALL_KEY}" "InstallLocation"
      ${If} $R2 != ""
      ${OrIf} ${FileExists} "$SaverPath"
        Call ReadSaverChoice
        ${If} $SaverChosen <> 1
          !insertmacro UnselectSection ${SecUseAsSaver}
        ${EndIf}
      ${EndIf}
    ${EndIf}
  ${EndIf}
FunctionEnd

Function ShowFinishPage
  ${If} ${RunningX64}
    StrCpy $ControlPanelDir "$WINDIR\Sysnative"
  ${Else}
    StrCpy $ControlPanelDir "$SYSDIR"
  ${EndIf}
  ${IfNot} ${FileExists} "$ControlPanelDir\desk.cpl"
  ${OrIfNot} ${FileExists} "$ControlPanelDir\control.exe"
    ; Out of reach of the keyboard too, so that nothing is started.
    ShowWindow $mui.FinishPage.Run ${SW_HIDE}
    EnableWindow $mui.FinishPage.Run 0
  ${EndIf}
FunctionEnd

Function OpenSaverSettings
  Exec '"$ControlPanelDir\control.exe" desk.cpl,,@screensaver'
FunctionEnd

; Acts only on its own install: the folder it registered, holding this uninstaller (run in
; place, or as the copy of itself that it runs from the temporary folder). Anywhere else, say
; "_?=C:\OtherApp", it changes nothing.
Function un.onInit
  Call un.MakePluginsDir
  !insertmacro CHOOSE_CHINESE
  !insertmacro SET_SAVER_PATH
  ReadRegStr $R0 HKLM "${UNINSTALL_KEY}" "InstallLocation"
  StrCpy $R1 ""
  ${If} $R0 != ""
    Push $R0
    Call un.FileIdentity
    Pop $R1
  ${EndIf}
  Push $INSTDIR
  Call un.FileIdentity
  Pop $R2
  StrCpy $R3 0
  ${If} $R1 != ""
  ${AndIf} $R1 == $R2
    Push "$INSTDIR\uninstall.exe"
    Push "$EXEPATH"
    Call un.SameContents
    Pop $R3
  ${EndIf}
  ${If} $R3 <> 1
    MessageBox MB_OK|MB_ICONSTOP "$(NotOwnInstall)" /SD IDOK
    SetErrorLevel ${EXIT_NOT_OWN_INSTALL}
    Quit
  ${EndIf}
FunctionEnd

; Two paths on the stack -> 1 when both files exist and hold the same bytes, else 0. Uses $0-$7.
Function un.SameContents
  Pop $1
  Pop $0
  StrCpy $7 0
  ClearErrors
  FileOpen $2 "$0" r
  ${If} ${Errors}
    Push 0
    Return
  ${EndIf}
  FileOpen $3 "$1" r
  ${If} ${Errors}
    FileClose $2
    Push 0
    Return
  ${EndIf}
  System::Call 'kernel32::GetFileSize(p r2, p 0) i .r4'
  System::Call 'kernel32::GetFileSize(p r3, p 0) i .r5'
  ${If} $4 = $5
  ${AndIf} $4 > 0
    System::Alloc $4
    Pop $5
    System::Alloc $4
    Pop $6
    System::Call 'kernel32::ReadFile(p r2, p r5, i r4, *i .r0, p 0)'
    System::Call 'kernel32::ReadFile(p r3, p r6, i r4, *i .r1, p 0)'
    ${If} $0 = $4
    ${AndIf} $1 = $4
      System::Call 'ntdll::RtlCompareMemory(p r5, p r6, i r4) i .r0'
      ${If} $0 = $4
        StrCpy $7 1
      ${EndIf}
    ${EndIf}
    System::Free $5
    System::Free $6
  ${EndIf}
  FileClose $3
  FileClose $2
  Push $7
FunctionEnd

Section "Uninstall"
  Call un.TakeSetupLock
  Call un.WaitForFreeSaver
  ; Read while the file still exists, so that its identity can be compared.
  Call un.ReadSaverChoice

  ClearErrors
  Delete "$SaverPath"
  ${If} ${FileExists} "$SaverPath"
    DetailPrint "$(NothingChanged)"
    SetErrorLevel ${EXIT_SAVER_RUNNING}
    Abort
  ${EndIf}

  ; Only where it names this saver: another screen saver the user chose stays chosen.
  ${If} $SaverChosen = 1
    DeleteRegValue HKCU "${DESKTOP_KEY}" "SCRNSAVE.EXE"
  ${EndIf}
  ; The saver's own settings: nothing else reads them.
  DeleteRegKey HKCU "${SETTINGS_KEY}"
  DeleteRegKey HKLM "${UNINSTALL_KEY}"
  Delete "$INSTDIR\LICENSE.txt"
  Delete "$INSTDIR\uninstall.exe"
  RMDir "$INSTDIR"
  Call un.ReleaseSetupLock
SectionEnd

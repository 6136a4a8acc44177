; Korean (한국어): the installer's and the uninstaller's own texts; NSIS brings the words of
; its pages. $(^NameDA), $_CLICK and $INSTDIR are filled in when shown; $\r$\n ends a line.

; The first page, under its title.
LangString WelcomeText ${LANG_KOREAN} "설치 프로그램이 $(^NameDA)을(를) 컴퓨터에 설치합니다.$\r$\n$\r$\nquorlin1은 MIT (Expat) 라이선스의 자유 소프트웨어입니다. Copyright 2026 the quorlin1 authors. 라이선스는 제거 프로그램과 같은 폴더에 LICENSE.txt로 설치됩니다.$\r$\n$\r$\n$_CLICK"
; The components page: the saver itself.
LangString SaverSectionName ${LANG_KOREAN} "quorlin1 화면 보호기"
; The components page: the box that makes it the screen saver.
LangString UseAsSaverName ${LANG_KOREAN} "quorlin1을 화면 보호기로 사용"
; The Finish page: the box that opens the screen saver settings.
LangString OpenSaverSettings ${LANG_KOREAN} "화면 보호기 설정 열기"
; While the saver runs (Retry and Cancel named as Windows labels those buttons).
LangString SaverInUse ${LANG_KOREAN} "quorlin1이 실행 중이므로(화면 보호기, 미리 보기 또는 설정 화면) 파일을 변경할 수 없습니다.$\r$\n$\r$\nquorlin1을 닫고 [다시 시도]를 선택하거나, [취소]를 선택하면 아무것도 변경하지 않고 끝납니다."
; The details line when it stopped for a running saver.
LangString NothingChanged ${LANG_KOREAN} "중지됨: quorlin1이 실행 중입니다. 아무것도 변경하지 않았습니다."
; The details line while another setup runs.
LangString WaitingForSetup ${LANG_KOREAN} "다른 quorlin1 설치 프로그램이 끝나기를 기다리는 중..."
; The uninstaller, pointed at another folder.
LangString NotOwnInstall ${LANG_KOREAN} "이 제거 프로그램은 quorlin1을 설치한 폴더(이 제거 프로그램이 있는 폴더)에서만 제거합니다.$\r$\n$\r$\n$INSTDIR은(는) 그 폴더가 아니거나 quorlin1이 설치되어 있지 않습니다. 아무것도 변경하지 않았습니다."

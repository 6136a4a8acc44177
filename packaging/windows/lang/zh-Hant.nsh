; Chinese (Traditional) (繁體中文): the installer's and the uninstaller's own texts; NSIS brings the words of
; its pages. $(^NameDA), $_CLICK and $INSTDIR are filled in when shown; $\r$\n ends a line.

; The first page, under its title.
LangString WelcomeText ${LANG_TRADCHINESE} "安裝程式將在您的電腦上安裝 $(^NameDA)。$\r$\n$\r$\nquorlin1 是採用 MIT (Expat) 授權的自由軟體。Copyright 2026 the quorlin1 authors. 授權條款會以 LICENSE.txt 安裝在解除安裝程式所在的資料夾中。$\r$\n$\r$\n$_CLICK"
; The components page: the saver itself.
LangString SaverSectionName ${LANG_TRADCHINESE} "quorlin1 螢幕保護程式"
; The components page: the box that makes it the screen saver.
LangString UseAsSaverName ${LANG_TRADCHINESE} "將 quorlin1 設為我的螢幕保護程式"
; The Finish page: the box that opens the screen saver settings.
LangString OpenSaverSettings ${LANG_TRADCHINESE} "開啟螢幕保護程式設定"
; While the saver runs (Retry and Cancel named as Windows labels those buttons).
LangString SaverInUse ${LANG_TRADCHINESE} "quorlin1 正在執行（作為螢幕保護程式、在預覽中或在其設定中），因此無法變更它的檔案。$\r$\n$\r$\n請關閉它後選擇 [重試]，或選擇 [取消] 以保持一切不變。"
; The details line when it stopped for a running saver.
LangString NothingChanged ${LANG_TRADCHINESE} "已停止：quorlin1 正在執行。未做任何變更。"
; The details line while another setup runs.
LangString WaitingForSetup ${LANG_TRADCHINESE} "正在等待另一個 quorlin1 安裝程式完成..."
; The uninstaller, pointed at another folder.
LangString NotOwnInstall ${LANG_TRADCHINESE} "此解除安裝程式只會從 quorlin1 的安裝資料夾（即此解除安裝程式所在的資料夾）中移除它。$\r$\n$\r$\n$INSTDIR 不是該資料夾，或未安裝 quorlin1。未做任何變更。"

; Chinese (Simplified) (简体中文): the installer's and the uninstaller's own texts; NSIS brings the words of
; its pages. $(^NameDA), $_CLICK and $INSTDIR are filled in when shown; $\r$\n ends a line.

; The first page, under its title.
LangString WelcomeText ${LANG_SIMPCHINESE} "安装程序将在你的电脑上安装 $(^NameDA)。$\r$\n$\r$\nquorlin1 是采用 MIT (Expat) 许可证的自由软件。Copyright 2026 the quorlin1 authors. 许可证以 LICENSE.txt 安装在卸载程序所在的文件夹中。$\r$\n$\r$\n$_CLICK"
; The components page: the saver itself.
LangString SaverSectionName ${LANG_SIMPCHINESE} "quorlin1 屏幕保护程序"
; The components page: the box that makes it the screen saver.
LangString UseAsSaverName ${LANG_SIMPCHINESE} "将 quorlin1 设为我的屏幕保护程序"
; The Finish page: the box that opens the screen saver settings.
LangString OpenSaverSettings ${LANG_SIMPCHINESE} "打开屏幕保护程序设置"
; While the saver runs (Retry and Cancel named as Windows labels those buttons).
LangString SaverInUse ${LANG_SIMPCHINESE} "quorlin1 正在运行（作为屏幕保护程序、在预览中或在其设置中），因此无法更改它的文件。$\r$\n$\r$\n请关闭它后选择“重试”，或者选择“取消”以保持一切不变。"
; The details line when it stopped for a running saver.
LangString NothingChanged ${LANG_SIMPCHINESE} "已停止：quorlin1 正在运行。未进行任何更改。"
; The details line while another setup runs.
LangString WaitingForSetup ${LANG_SIMPCHINESE} "正在等待另一个 quorlin1 安装程序完成..."
; The uninstaller, pointed at another folder.
LangString NotOwnInstall ${LANG_SIMPCHINESE} "此卸载程序只从 quorlin1 的安装文件夹（即此卸载程序所在的文件夹）中删除它。$\r$\n$\r$\n$INSTDIR 不是该文件夹，或者未安装 quorlin1。未进行任何更改。"

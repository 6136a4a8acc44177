; Russian (Русский): the installer's and the uninstaller's own texts; NSIS brings the words of
; its pages. $(^NameDA), $_CLICK and $INSTDIR are filled in when shown; $\r$\n ends a line.

; The first page, under its title.
LangString WelcomeText ${LANG_RUSSIAN} "Программа установки установит $(^NameDA) на этот компьютер.$\r$\n$\r$\nquorlin1 — свободное программное обеспечение по лицензии MIT (Expat). Copyright 2026 the quorlin1 authors. Лицензия устанавливается рядом с программой удаления в файл LICENSE.txt.$\r$\n$\r$\n$_CLICK"
; The components page: the saver itself.
LangString SaverSectionName ${LANG_RUSSIAN} "Заставка quorlin1"
; The components page: the box that makes it the screen saver.
LangString UseAsSaverName ${LANG_RUSSIAN} "Использовать quorlin1 в качестве заставки"
; The Finish page: the box that opens the screen saver settings.
LangString OpenSaverSettings ${LANG_RUSSIAN} "Открыть параметры заставки"
; While the saver runs (Retry and Cancel named as Windows labels those buttons).
LangString SaverInUse ${LANG_RUSSIAN} "quorlin1 запущен (как заставка, в окне предварительного просмотра или в своих параметрах), поэтому его файл нельзя изменить.$\r$\n$\r$\nЗакройте его и нажмите «Повторить» или нажмите «Отмена», чтобы ничего не менять."
; The details line when it stopped for a running saver.
LangString NothingChanged ${LANG_RUSSIAN} "Остановлено: quorlin1 запущен. Ничего не изменено."
; The details line while another setup runs.
LangString WaitingForSetup ${LANG_RUSSIAN} "Ожидание завершения другой установки quorlin1..."
; The uninstaller, pointed at another folder.
LangString NotOwnInstall ${LANG_RUSSIAN} "Эта программа удаления удаляет quorlin1 только из папки, в которую он был установлен и в которой находится эта программа удаления.$\r$\n$\r$\n$INSTDIR — не эта папка, или quorlin1 не установлен. Ничего не изменено."

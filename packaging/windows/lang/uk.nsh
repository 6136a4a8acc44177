; Ukrainian (Українська): the installer's and the uninstaller's own texts; NSIS brings the words of
; its pages. $(^NameDA), $_CLICK and $INSTDIR are filled in when shown; $\r$\n ends a line.

; The first page, under its title.
LangString WelcomeText ${LANG_UKRAINIAN} "Програма інсталяції інсталює $(^NameDA) на цей комп'ютер.$\r$\n$\r$\nquorlin1 — вільне програмне забезпечення за ліцензією MIT (Expat). Copyright 2026 the quorlin1 authors. Ліцензію буде інстальовано поруч із програмою видалення як LICENSE.txt.$\r$\n$\r$\n$_CLICK"
; The components page: the saver itself.
LangString SaverSectionName ${LANG_UKRAINIAN} "Заставка quorlin1"
; The components page: the box that makes it the screen saver.
LangString UseAsSaverName ${LANG_UKRAINIAN} "Використовувати quorlin1 як заставку"
; The Finish page: the box that opens the screen saver settings.
LangString OpenSaverSettings ${LANG_UKRAINIAN} "Відкрити параметри заставки"
; While the saver runs (Retry and Cancel named as Windows labels those buttons).
LangString SaverInUse ${LANG_UKRAINIAN} "quorlin1 запущено (як заставку, у попередньому перегляді або в його параметрах), тому його файл не можна змінити.$\r$\n$\r$\nЗакрийте його та виберіть «Повторити» або виберіть «Скасувати», щоб нічого не змінювати."
; The details line when it stopped for a running saver.
LangString NothingChanged ${LANG_UKRAINIAN} "Зупинено: quorlin1 запущено. Нічого не змінено."
; The details line while another setup runs.
LangString WaitingForSetup ${LANG_UKRAINIAN} "Очікування завершення іншої інсталяції quorlin1..."
; The uninstaller, pointed at another folder.
LangString NotOwnInstall ${LANG_UKRAINIAN} "Ця програма видалення видаляє quorlin1 лише з папки, до якої його інстальовано і в якій міститься ця програма видалення.$\r$\n$\r$\n$INSTDIR — не ця папка, або quorlin1 не інстальовано. Нічого не змінено."

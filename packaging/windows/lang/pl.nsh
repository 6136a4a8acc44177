; Polish (Polski): the installer's and the uninstaller's own texts; NSIS brings the words of
; its pages. $(^NameDA), $_CLICK and $INSTDIR are filled in when shown; $\r$\n ends a line.

; The first page, under its title.
LangString WelcomeText ${LANG_POLISH} "Instalator zainstaluje $(^NameDA) na tym komputerze.$\r$\n$\r$\nquorlin1 to wolne oprogramowanie na licencji MIT (Expat). Copyright 2026 the quorlin1 authors. Licencja zostanie zainstalowana obok dezinstalatora jako LICENSE.txt.$\r$\n$\r$\n$_CLICK"
; The components page: the saver itself.
LangString SaverSectionName ${LANG_POLISH} "Wygaszacz ekranu quorlin1"
; The components page: the box that makes it the screen saver.
LangString UseAsSaverName ${LANG_POLISH} "Użyj quorlin1 jako wygaszacza ekranu"
; The Finish page: the box that opens the screen saver settings.
LangString OpenSaverSettings ${LANG_POLISH} "Otwórz ustawienia wygaszacza ekranu"
; While the saver runs (Retry and Cancel named as Windows labels those buttons).
LangString SaverInUse ${LANG_POLISH} "Program quorlin1 jest uruchomiony (jako wygaszacz ekranu, w podglądzie lub w swoich ustawieniach), więc nie można zmienić jego pliku.$\r$\n$\r$\nZamknij go i wybierz „Ponów próbę” lub wybierz „Anuluj”, aby niczego nie zmieniać."
; The details line when it stopped for a running saver.
LangString NothingChanged ${LANG_POLISH} "Zatrzymano: program quorlin1 jest uruchomiony. Niczego nie zmieniono."
; The details line while another setup runs.
LangString WaitingForSetup ${LANG_POLISH} "Oczekiwanie na zakończenie innej instalacji quorlin1..."
; The uninstaller, pointed at another folder.
LangString NotOwnInstall ${LANG_POLISH} "Ten dezinstalator usuwa quorlin1 tylko z folderu, w którym go zainstalowano i w którym znajduje się ten dezinstalator.$\r$\n$\r$\n$INSTDIR nie jest tym folderem lub quorlin1 nie jest zainstalowany. Niczego nie zmieniono."

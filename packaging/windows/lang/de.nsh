; German (Deutsch): the installer's and the uninstaller's own texts; NSIS brings the words of
; its pages. $(^NameDA), $_CLICK and $INSTDIR are filled in when shown; $\r$\n ends a line.

; The first page, under its title.
LangString WelcomeText ${LANG_GERMAN} "Das Setup installiert $(^NameDA) auf Ihrem Computer.$\r$\n$\r$\nquorlin1 ist freie Software unter der MIT-Lizenz (Expat). Copyright 2026 the quorlin1 authors. Die Lizenz wird neben dem Deinstallationsprogramm als LICENSE.txt installiert.$\r$\n$\r$\n$_CLICK"
; The components page: the saver itself.
LangString SaverSectionName ${LANG_GERMAN} "quorlin1-Bildschirmschoner"
; The components page: the box that makes it the screen saver.
LangString UseAsSaverName ${LANG_GERMAN} "quorlin1 als Bildschirmschoner verwenden"
; The Finish page: the box that opens the screen saver settings.
LangString OpenSaverSettings ${LANG_GERMAN} "Bildschirmschonereinstellungen öffnen"
; While the saver runs (Retry and Cancel named as Windows labels those buttons).
LangString SaverInUse ${LANG_GERMAN} "quorlin1 wird ausgeführt (als Bildschirmschoner, in einer Vorschau oder in seinen Einstellungen), daher kann die Datei nicht geändert werden.$\r$\n$\r$\nBeenden Sie quorlin1 und wählen Sie „Wiederholen“, oder wählen Sie „Abbrechen“, um alles unverändert zu lassen."
; The details line when it stopped for a running saver.
LangString NothingChanged ${LANG_GERMAN} "Abgebrochen: quorlin1 wird ausgeführt. Es wurde nichts geändert."
; The details line while another setup runs.
LangString WaitingForSetup ${LANG_GERMAN} "Warten auf den Abschluss eines anderen quorlin1-Setups..."
; The uninstaller, pointed at another folder.
LangString NotOwnInstall ${LANG_GERMAN} "Dieses Deinstallationsprogramm entfernt quorlin1 nur aus dem Ordner, in den es installiert wurde und in dem sich dieses Deinstallationsprogramm befindet.$\r$\n$\r$\n$INSTDIR ist nicht dieser Ordner, oder quorlin1 ist nicht installiert. Es wurde nichts geändert."

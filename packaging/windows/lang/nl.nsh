; Dutch (Nederlands): the installer's and the uninstaller's own texts; NSIS brings the words of
; its pages. $(^NameDA), $_CLICK and $INSTDIR are filled in when shown; $\r$\n ends a line.

; The first page, under its title.
LangString WelcomeText ${LANG_DUTCH} "Met Setup wordt $(^NameDA) op uw computer geïnstalleerd.$\r$\n$\r$\nquorlin1 is vrije software onder de MIT-licentie (Expat). Copyright 2026 the quorlin1 authors. De licentie wordt naast het verwijderprogramma geïnstalleerd als LICENSE.txt.$\r$\n$\r$\n$_CLICK"
; The components page: the saver itself.
LangString SaverSectionName ${LANG_DUTCH} "quorlin1-schermbeveiliging"
; The components page: the box that makes it the screen saver.
LangString UseAsSaverName ${LANG_DUTCH} "quorlin1 als schermbeveiliging gebruiken"
; The Finish page: the box that opens the screen saver settings.
LangString OpenSaverSettings ${LANG_DUTCH} "Instellingen voor schermbeveiliging openen"
; While the saver runs (Retry and Cancel named as Windows labels those buttons).
LangString SaverInUse ${LANG_DUTCH} "quorlin1 wordt uitgevoerd (als schermbeveiliging, in een voorbeeld of in de instellingen), dus het bestand kan niet worden gewijzigd.$\r$\n$\r$\nSluit het en kies Opnieuw, of kies Annuleren om alles te laten zoals het is."
; The details line when it stopped for a running saver.
LangString NothingChanged ${LANG_DUTCH} "Gestopt: quorlin1 wordt uitgevoerd. Er is niets gewijzigd."
; The details line while another setup runs.
LangString WaitingForSetup ${LANG_DUTCH} "Wachten tot een andere installatie van quorlin1 is voltooid..."
; The uninstaller, pointed at another folder.
LangString NotOwnInstall ${LANG_DUTCH} "Dit verwijderprogramma verwijdert quorlin1 alleen uit de map waarin het is geïnstalleerd en waarin dit verwijderprogramma staat.$\r$\n$\r$\n$INSTDIR is niet die map, of quorlin1 is niet geïnstalleerd. Er is niets gewijzigd."

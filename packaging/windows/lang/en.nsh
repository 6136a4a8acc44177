; English (English): the installer's and the uninstaller's own texts; NSIS brings the words of
; its pages. $(^NameDA), $_CLICK and $INSTDIR are filled in when shown; $\r$\n ends a line.

; The first page, under its title.
LangString WelcomeText ${LANG_ENGLISH} "Setup will install $(^NameDA) on your computer.$\r$\n$\r$\nquorlin1 is free software under the MIT (Expat) licence. Copyright 2026 the quorlin1 authors. The licence is installed beside the uninstaller as LICENSE.txt.$\r$\n$\r$\n$_CLICK"
; The components page: the saver itself.
LangString SaverSectionName ${LANG_ENGLISH} "quorlin1 screen saver"
; The components page: the box that makes it the screen saver.
LangString UseAsSaverName ${LANG_ENGLISH} "Use quorlin1 as my screen saver"
; The Finish page: the box that opens the screen saver settings.
LangString OpenSaverSettings ${LANG_ENGLISH} "Open the screen saver settings"
; While the saver runs (Retry and Cancel named as Windows labels those buttons).
LangString SaverInUse ${LANG_ENGLISH} "quorlin1 is running (as the screen saver, in a preview or its settings), so its file cannot be changed.$\r$\n$\r$\nClose it and choose Retry, or choose Cancel to leave everything as it is."
; The details line when it stopped for a running saver.
LangString NothingChanged ${LANG_ENGLISH} "Stopped: quorlin1 is running. Nothing was changed."
; The details line while another setup runs.
LangString WaitingForSetup ${LANG_ENGLISH} "Waiting for another quorlin1 setup to finish..."
; The uninstaller, pointed at another folder.
LangString NotOwnInstall ${LANG_ENGLISH} "This uninstaller removes quorlin1 only from the folder it was installed into, which must hold this uninstaller.$\r$\n$\r$\n$INSTDIR is not that folder, or quorlin1 is not installed. Nothing was changed."

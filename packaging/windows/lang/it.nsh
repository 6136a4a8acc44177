; Italian (Italiano): the installer's and the uninstaller's own texts; NSIS brings the words of
; its pages. $(^NameDA), $_CLICK and $INSTDIR are filled in when shown; $\r$\n ends a line.

; The first page, under its title.
LangString WelcomeText ${LANG_ITALIAN} "Il programma di installazione installerà $(^NameDA) nel computer.$\r$\n$\r$\nquorlin1 è software libero con licenza MIT (Expat). Copyright 2026 the quorlin1 authors. La licenza viene installata accanto al programma di disinstallazione come LICENSE.txt.$\r$\n$\r$\n$_CLICK"
; The components page: the saver itself.
LangString SaverSectionName ${LANG_ITALIAN} "Screen saver quorlin1"
; The components page: the box that makes it the screen saver.
LangString UseAsSaverName ${LANG_ITALIAN} "Usa quorlin1 come screen saver"
; The Finish page: the box that opens the screen saver settings.
LangString OpenSaverSettings ${LANG_ITALIAN} "Apri le impostazioni dello screen saver"
; While the saver runs (Retry and Cancel named as Windows labels those buttons).
LangString SaverInUse ${LANG_ITALIAN} "quorlin1 è in esecuzione (come screen saver, in un'anteprima o nelle sue impostazioni), quindi il suo file non può essere modificato.$\r$\n$\r$\nChiudilo e scegli Riprova, oppure scegli Annulla per lasciare tutto com'è."
; The details line when it stopped for a running saver.
LangString NothingChanged ${LANG_ITALIAN} "Interrotto: quorlin1 è in esecuzione. Non è stato modificato nulla."
; The details line while another setup runs.
LangString WaitingForSetup ${LANG_ITALIAN} "In attesa che termini un'altra installazione di quorlin1..."
; The uninstaller, pointed at another folder.
LangString NotOwnInstall ${LANG_ITALIAN} "Questo programma di disinstallazione rimuove quorlin1 solo dalla cartella in cui è stato installato, che deve contenere questo programma di disinstallazione.$\r$\n$\r$\n$INSTDIR non è quella cartella, oppure quorlin1 non è installato. Non è stato modificato nulla."

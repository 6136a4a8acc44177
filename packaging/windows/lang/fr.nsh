; French (Français): the installer's and the uninstaller's own texts; NSIS brings the words of
; its pages. $(^NameDA), $_CLICK and $INSTDIR are filled in when shown; $\r$\n ends a line.

; The first page, under its title.
LangString WelcomeText ${LANG_FRENCH} "Le programme d'installation va installer $(^NameDA) sur votre ordinateur.$\r$\n$\r$\nquorlin1 est un logiciel libre sous licence MIT (Expat). Copyright 2026 the quorlin1 authors. La licence est installée à côté du programme de désinstallation sous le nom LICENSE.txt.$\r$\n$\r$\n$_CLICK"
; The components page: the saver itself.
LangString SaverSectionName ${LANG_FRENCH} "Écran de veille quorlin1"
; The components page: the box that makes it the screen saver.
LangString UseAsSaverName ${LANG_FRENCH} "Utiliser quorlin1 comme écran de veille"
; The Finish page: the box that opens the screen saver settings.
LangString OpenSaverSettings ${LANG_FRENCH} "Ouvrir les paramètres de l'écran de veille"
; While the saver runs (Retry and Cancel named as Windows labels those buttons).
LangString SaverInUse ${LANG_FRENCH} "quorlin1 est en cours d'exécution (comme écran de veille, dans un aperçu ou dans ses paramètres) : son fichier ne peut pas être modifié.$\r$\n$\r$\nFermez-le et choisissez Réessayer, ou choisissez Annuler pour tout laisser en l'état."
; The details line when it stopped for a running saver.
LangString NothingChanged ${LANG_FRENCH} "Arrêté : quorlin1 est en cours d'exécution. Rien n'a été modifié."
; The details line while another setup runs.
LangString WaitingForSetup ${LANG_FRENCH} "En attente de la fin d'une autre installation de quorlin1..."
; The uninstaller, pointed at another folder.
LangString NotOwnInstall ${LANG_FRENCH} "Ce programme de désinstallation ne supprime quorlin1 que du dossier où il a été installé, qui doit contenir ce programme de désinstallation.$\r$\n$\r$\n$INSTDIR n'est pas ce dossier, ou quorlin1 n'est pas installé. Rien n'a été modifié."

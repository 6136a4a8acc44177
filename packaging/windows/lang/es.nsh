; Spanish (Español): the installer's and the uninstaller's own texts; NSIS brings the words of
; its pages. $(^NameDA), $_CLICK and $INSTDIR are filled in when shown; $\r$\n ends a line.

; The first page, under its title.
LangString WelcomeText ${LANG_SPANISHINTERNATIONAL} "El programa de instalación instalará $(^NameDA) en el equipo.$\r$\n$\r$\nquorlin1 es software libre con licencia MIT (Expat). Copyright 2026 the quorlin1 authors. La licencia se instala junto al desinstalador como LICENSE.txt.$\r$\n$\r$\n$_CLICK"
; The components page: the saver itself.
LangString SaverSectionName ${LANG_SPANISHINTERNATIONAL} "Protector de pantalla quorlin1"
; The components page: the box that makes it the screen saver.
LangString UseAsSaverName ${LANG_SPANISHINTERNATIONAL} "Usar quorlin1 como protector de pantalla"
; The Finish page: the box that opens the screen saver settings.
LangString OpenSaverSettings ${LANG_SPANISHINTERNATIONAL} "Abrir la configuración del protector de pantalla"
; While the saver runs (Retry and Cancel named as Windows labels those buttons).
LangString SaverInUse ${LANG_SPANISHINTERNATIONAL} "quorlin1 se está ejecutando (como protector de pantalla, en una vista previa o en su configuración), por lo que no se puede cambiar su archivo.$\r$\n$\r$\nCiérrelo y elija Reintentar, o elija Cancelar para dejarlo todo como está."
; The details line when it stopped for a running saver.
LangString NothingChanged ${LANG_SPANISHINTERNATIONAL} "Detenido: quorlin1 se está ejecutando. No se ha cambiado nada."
; The details line while another setup runs.
LangString WaitingForSetup ${LANG_SPANISHINTERNATIONAL} "Esperando a que termine otra instalación de quorlin1..."
; The uninstaller, pointed at another folder.
LangString NotOwnInstall ${LANG_SPANISHINTERNATIONAL} "Este desinstalador quita quorlin1 solo de la carpeta en la que se instaló, que debe contener este desinstalador.$\r$\n$\r$\n$INSTDIR no es esa carpeta, o quorlin1 no está instalado. No se ha cambiado nada."

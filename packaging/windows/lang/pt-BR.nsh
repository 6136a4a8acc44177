; Portuguese (Brazil) (Português (Brasil)): the installer's and the uninstaller's own texts; NSIS brings the words of
; its pages. $(^NameDA), $_CLICK and $INSTDIR are filled in when shown; $\r$\n ends a line.

; The first page, under its title.
LangString WelcomeText ${LANG_PORTUGUESEBR} "O programa de instalação instalará o $(^NameDA) no computador.$\r$\n$\r$\nO quorlin1 é software livre sob a licença MIT (Expat). Copyright 2026 the quorlin1 authors. A licença é instalada junto ao desinstalador como LICENSE.txt.$\r$\n$\r$\n$_CLICK"
; The components page: the saver itself.
LangString SaverSectionName ${LANG_PORTUGUESEBR} "Proteção de tela quorlin1"
; The components page: the box that makes it the screen saver.
LangString UseAsSaverName ${LANG_PORTUGUESEBR} "Usar o quorlin1 como proteção de tela"
; The Finish page: the box that opens the screen saver settings.
LangString OpenSaverSettings ${LANG_PORTUGUESEBR} "Abrir as configurações de proteção de tela"
; While the saver runs (Retry and Cancel named as Windows labels those buttons).
LangString SaverInUse ${LANG_PORTUGUESEBR} "O quorlin1 está em execução (como proteção de tela, em uma visualização ou nas configurações), por isso o arquivo não pode ser alterado.$\r$\n$\r$\nFeche-o e escolha Repetir, ou escolha Cancelar para deixar tudo como está."
; The details line when it stopped for a running saver.
LangString NothingChanged ${LANG_PORTUGUESEBR} "Interrompido: o quorlin1 está em execução. Nada foi alterado."
; The details line while another setup runs.
LangString WaitingForSetup ${LANG_PORTUGUESEBR} "Aguardando a conclusão de outra instalação do quorlin1..."
; The uninstaller, pointed at another folder.
LangString NotOwnInstall ${LANG_PORTUGUESEBR} "Este desinstalador remove o quorlin1 somente da pasta em que foi instalado, que deve conter este desinstalador.$\r$\n$\r$\n$INSTDIR não é essa pasta, ou o quorlin1 não está instalado. Nada foi alterado."

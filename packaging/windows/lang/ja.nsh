; Japanese (日本語): the installer's and the uninstaller's own texts; NSIS brings the words of
; its pages. $(^NameDA), $_CLICK and $INSTDIR are filled in when shown; $\r$\n ends a line.

; The first page, under its title.
LangString WelcomeText ${LANG_JAPANESE} "セットアップは、$(^NameDA) をコンピュータにインストールします。$\r$\n$\r$\nquorlin1 は MIT (Expat) ライセンスのフリーソフトウェアです。Copyright 2026 the quorlin1 authors. ライセンスはアンインストーラーと同じフォルダーに LICENSE.txt として置かれます。$\r$\n$\r$\n$_CLICK"
; The components page: the saver itself.
LangString SaverSectionName ${LANG_JAPANESE} "quorlin1 スクリーンセーバー"
; The components page: the box that makes it the screen saver.
LangString UseAsSaverName ${LANG_JAPANESE} "quorlin1 をスクリーンセーバーに設定する"
; The Finish page: the box that opens the screen saver settings.
LangString OpenSaverSettings ${LANG_JAPANESE} "スクリーンセーバーの設定を開く"
; While the saver runs (Retry and Cancel named as Windows labels those buttons).
LangString SaverInUse ${LANG_JAPANESE} "quorlin1 が実行中のため (スクリーンセーバー、プレビューまたは設定画面)、そのファイルを変更できません。$\r$\n$\r$\n終了してから [再試行] を選ぶか、[キャンセル] を選ぶと何も変更せずに終わります。"
; The details line when it stopped for a running saver.
LangString NothingChanged ${LANG_JAPANESE} "中止しました: quorlin1 が実行中です。何も変更していません。"
; The details line while another setup runs.
LangString WaitingForSetup ${LANG_JAPANESE} "ほかの quorlin1 のセットアップが終わるのを待っています..."
; The uninstaller, pointed at another folder.
LangString NotOwnInstall ${LANG_JAPANESE} "このアンインストーラーは、quorlin1 をインストールしたフォルダー (このアンインストーラーがあるフォルダー) からだけ削除します。$\r$\n$\r$\n$INSTDIR はそのフォルダーではないか、quorlin1 がインストールされていません。何も変更していません。"

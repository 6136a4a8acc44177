; Turkish (Türkçe): the installer's and the uninstaller's own texts; NSIS brings the words of
; its pages. $(^NameDA), $_CLICK and $INSTDIR are filled in when shown; $\r$\n ends a line.

; The first page, under its title.
LangString WelcomeText ${LANG_TURKISH} "Kurulum, $(^NameDA) uygulamasını bilgisayarınıza yükleyecek.$\r$\n$\r$\nquorlin1, MIT (Expat) lisansı altında özgür bir yazılımdır. Copyright 2026 the quorlin1 authors. Lisans, kaldırma programının yanına LICENSE.txt olarak yüklenir.$\r$\n$\r$\n$_CLICK"
; The components page: the saver itself.
LangString SaverSectionName ${LANG_TURKISH} "quorlin1 ekran koruyucusu"
; The components page: the box that makes it the screen saver.
LangString UseAsSaverName ${LANG_TURKISH} "quorlin1'i ekran koruyucum olarak kullan"
; The Finish page: the box that opens the screen saver settings.
LangString OpenSaverSettings ${LANG_TURKISH} "Ekran koruyucu ayarlarını aç"
; While the saver runs (Retry and Cancel named as Windows labels those buttons).
LangString SaverInUse ${LANG_TURKISH} "quorlin1 çalışıyor (ekran koruyucu olarak, bir önizlemede veya ayarlarında); bu nedenle dosyası değiştirilemiyor.$\r$\n$\r$\nKapatıp Yeniden Dene'yi seçin veya her şeyi olduğu gibi bırakmak için İptal'i seçin."
; The details line when it stopped for a running saver.
LangString NothingChanged ${LANG_TURKISH} "Durduruldu: quorlin1 çalışıyor. Hiçbir şey değiştirilmedi."
; The details line while another setup runs.
LangString WaitingForSetup ${LANG_TURKISH} "Başka bir quorlin1 kurulumunun bitmesi bekleniyor..."
; The uninstaller, pointed at another folder.
LangString NotOwnInstall ${LANG_TURKISH} "Bu kaldırma programı quorlin1'i yalnızca yüklendiği ve bu kaldırma programını içeren klasörden kaldırır.$\r$\n$\r$\n$INSTDIR bu klasör değil veya quorlin1 yüklü değil. Hiçbir şey değiştirilmedi."

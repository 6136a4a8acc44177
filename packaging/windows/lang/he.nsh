; Hebrew (עברית): the installer's and the uninstaller's own texts; NSIS brings the words of
; its pages. $(^NameDA), $_CLICK and $INSTDIR are filled in when shown; $\r$\n ends a line.

; The first page, under its title.
LangString WelcomeText ${LANG_HEBREW} "תוכנית ההתקנה תתקין את $(^NameDA) במחשב שלך.$\r$\n$\r$\nquorlin1 היא תוכנה חופשית ברישיון MIT (Expat). Copyright 2026 the quorlin1 authors. הרישיון מותקן לצד תוכנית הסרת ההתקנה בשם LICENSE.txt.$\r$\n$\r$\n$_CLICK"
; The components page: the saver itself.
LangString SaverSectionName ${LANG_HEBREW} "שומר המסך quorlin1"
; The components page: the box that makes it the screen saver.
LangString UseAsSaverName ${LANG_HEBREW} "השתמש ב-quorlin1 כשומר המסך שלי"
; The Finish page: the box that opens the screen saver settings.
LangString OpenSaverSettings ${LANG_HEBREW} "פתח את הגדרות שומר המסך"
; While the saver runs (Retry and Cancel named as Windows labels those buttons).
LangString SaverInUse ${LANG_HEBREW} "quorlin1 פועל (כשומר מסך, בתצוגה מקדימה או בהגדרות שלו), ולכן לא ניתן לשנות את הקובץ שלו.$\r$\n$\r$\nסגור אותו ובחר 'נסה שוב', או בחר 'ביטול' כדי להשאיר הכול כפי שהוא."
; The details line when it stopped for a running saver.
LangString NothingChanged ${LANG_HEBREW} "הופסק: quorlin1 פועל. דבר לא שונה."
; The details line while another setup runs.
LangString WaitingForSetup ${LANG_HEBREW} "ממתין לסיום התקנה אחרת של quorlin1..."
; The uninstaller, pointed at another folder.
LangString NotOwnInstall ${LANG_HEBREW} "תוכנית הסרת התקנה זו מסירה את quorlin1 רק מהתיקייה שאליה הוא הותקן, שחייבת להכיל את תוכנית הסרת ההתקנה הזו.$\r$\n$\r$\n$INSTDIR אינה התיקייה הזו, או ש-quorlin1 אינו מותקן. דבר לא שונה."

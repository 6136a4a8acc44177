; Arabic (العربية): the installer's and the uninstaller's own texts; NSIS brings the words of
; its pages. $(^NameDA), $_CLICK and $INSTDIR are filled in when shown; $\r$\n ends a line.

; The first page, under its title.
LangString WelcomeText ${LANG_ARABIC} "سيقوم برنامج الإعداد بتثبيت $(^NameDA) على الكمبيوتر.$\r$\n$\r$\nquorlin1 برنامج حر بموجب ترخيص MIT (Expat). Copyright 2026 the quorlin1 authors. يتم تثبيت الترخيص بجانب برنامج إلغاء التثبيت باسم LICENSE.txt.$\r$\n$\r$\n$_CLICK"
; The components page: the saver itself.
LangString SaverSectionName ${LANG_ARABIC} "شاشة التوقف quorlin1"
; The components page: the box that makes it the screen saver.
LangString UseAsSaverName ${LANG_ARABIC} "استخدام quorlin1 كشاشة توقف"
; The Finish page: the box that opens the screen saver settings.
LangString OpenSaverSettings ${LANG_ARABIC} "فتح إعدادات شاشة التوقف"
; While the saver runs (Retry and Cancel named as Windows labels those buttons).
LangString SaverInUse ${LANG_ARABIC} "quorlin1 قيد التشغيل (كشاشة توقف، أو في معاينة، أو في إعداداته)، لذا لا يمكن تغيير ملفه.$\r$\n$\r$\nأغلقه ثم اختر إعادة المحاولة، أو اختر إلغاء الأمر لترك كل شيء كما هو."
; The details line when it stopped for a running saver.
LangString NothingChanged ${LANG_ARABIC} "تم الإيقاف: quorlin1 قيد التشغيل. لم يتم تغيير أي شيء."
; The details line while another setup runs.
LangString WaitingForSetup ${LANG_ARABIC} "جارٍ انتظار انتهاء إعداد آخر لـ quorlin1..."
; The uninstaller, pointed at another folder.
LangString NotOwnInstall ${LANG_ARABIC} "يقوم برنامج إلغاء التثبيت هذا بإزالة quorlin1 فقط من المجلد الذي تم تثبيته فيه، والذي يجب أن يحتوي على برنامج إلغاء التثبيت هذا.$\r$\n$\r$\n$INSTDIR ليس ذلك المجلد، أو أن quorlin1 غير مثبت. لم يتم تغيير أي شيء."

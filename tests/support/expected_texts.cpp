/*
 * Looks up the texts a test expects on screen by language tag. LanguageTag takes the tag from the
 * environment, the header's default arguments hand it to the functions below, and these scan one
 * of two tables: kMessages here for message boxes, settings_test::kDialogs for the dialog. Both
 * scans compare tags exactly and fall back to the table's first row, so the order of rows matters
 * in each. Message boxes are returned as copies, the dialog as a reference into its table.
 */
#include "tests/support/expected_texts.h"

#include <cstdlib>
#include <cstring>

namespace expected {

namespace {

// One language's row. It is filled by position, and the four boxes share one type, so swapping two
// of them in a row still compiles and only shows up as wrong expectations.
struct Messages {
  const char* tag;
  // The two creation failures carry the same text within a row; only the caption, ending in 1 or
  // 2, tells them apart. A test that has to know which one appeared must compare captions.
  Box readingFailed, writingFailed, previewCreationFailed, fullScreenCreationFailed;
};

// Japanese must stay first, because MessagesIn returns row 0 for a tag it does not find. The rows
// hold std::wstring objects that are built during static initialization, so do not call the
// lookups from a namespace-scope initializer in another source file: it may run before the table
// exists.
const Messages kMessages[] = {
    {"ja",
     {L"レジストリから情報を取得できません", L"設定値取得エラー"},
     {L"レジストリへ登録できません", L"設定値登録エラー"},
     {L"ウィンドウが作成できません", L"初期化エラー１"},
     {L"ウィンドウが作成できません", L"初期化エラー２"}},
    {"en",
     {L"The settings cannot be read from the registry.", L"Settings not read"},
     {L"The settings cannot be saved in the registry.", L"Settings not saved"},
     {L"The window cannot be created.", L"Start-up error 1"},
     {L"The window cannot be created.", L"Start-up error 2"}},
    {"zh-Hans",
     {L"无法从注册表读取设置。", L"未读取设置"},
     {L"无法将设置保存到注册表。", L"未保存设置"},
     {L"无法创建窗口。", L"启动错误 1"},
     {L"无法创建窗口。", L"启动错误 2"}},
    {"zh-Hant",
     {L"無法從登錄讀取設定。", L"未讀取設定"},
     {L"無法將設定儲存到登錄。", L"未儲存設定"},
     {L"無法建立視窗。", L"啟動錯誤 1"},
     {L"無法建立視窗。", L"啟動錯誤 2"}},
    {"ko",
     {L"레지스트리에서 설정을 읽을 수 없습니다.", L"설정을 읽지 못함"},
     {L"레지스트리에 설정을 저장할 수 없습니다.", L"설정을 저장하지 못함"},
     {L"창을 만들 수 없습니다.", L"시작 오류 1"},
     {L"창을 만들 수 없습니다.", L"시작 오류 2"}},
    {"de",
     {L"Die Einstellungen können nicht aus der Registrierung gelesen werden.",
      L"Einstellungen nicht gelesen"},
     {L"Die Einstellungen können nicht in der Registrierung gespeichert werden.",
      L"Einstellungen nicht gespeichert"},
     {L"Das Fenster kann nicht erstellt werden.", L"Startfehler 1"},
     {L"Das Fenster kann nicht erstellt werden.", L"Startfehler 2"}},
    {"fr",
     {L"Impossible de lire les paramètres dans le Registre.", L"Paramètres non lus"},
     {L"Impossible d'enregistrer les paramètres dans le Registre.", L"Paramètres non enregistrés"},
     {L"Impossible de créer la fenêtre.", L"Erreur de démarrage 1"},
     {L"Impossible de créer la fenêtre.", L"Erreur de démarrage 2"}},
    {"es",
     {L"No se puede leer la configuración del Registro.", L"Configuración no leída"},
     {L"No se puede guardar la configuración en el Registro.", L"Configuración no guardada"},
     {L"No se puede crear la ventana.", L"Error de inicio 1"},
     {L"No se puede crear la ventana.", L"Error de inicio 2"}},
    {"pt-BR",
     {L"Não é possível ler as configurações do Registro.", L"Configurações não lidas"},
     {L"Não é possível salvar as configurações no Registro.", L"Configurações não salvas"},
     {L"Não é possível criar a janela.", L"Erro de inicialização 1"},
     {L"Não é possível criar a janela.", L"Erro de inicialização 2"}},
    {"it",
     {L"Impossibile leggere le impostazioni dal Registro di sistema.", L"Impostazioni non lette"},
     {L"Impossibile salvare le impostazioni nel Registro di sistema.", L"Impostazioni non salvate"},
     {L"Impossibile creare la finestra.", L"Errore di avvio 1"},
     {L"Impossibile creare la finestra.", L"Errore di avvio 2"}},
    {"ru",
     {L"Не удается прочитать параметры из реестра.", L"Параметры не прочитаны"},
     {L"Не удается сохранить параметры в реестре.", L"Параметры не сохранены"},
     {L"Не удается создать окно.", L"Ошибка запуска 1"},
     {L"Не удается создать окно.", L"Ошибка запуска 2"}},
    {"pl",
     {L"Nie można odczytać ustawień z rejestru.", L"Ustawienia nieodczytane"},
     {L"Nie można zapisać ustawień w rejestrze.", L"Ustawienia niezapisane"},
     {L"Nie można utworzyć okna.", L"Błąd uruchamiania 1"},
     {L"Nie można utworzyć okna.", L"Błąd uruchamiania 2"}},
    {"tr",
     {L"Ayarlar kayıt defterinden okunamıyor.", L"Ayarlar okunamadı"},
     {L"Ayarlar kayıt defterine kaydedilemiyor.", L"Ayarlar kaydedilemedi"},
     {L"Pencere oluşturulamıyor.", L"Başlatma hatası 1"},
     {L"Pencere oluşturulamıyor.", L"Başlatma hatası 2"}},
    {"nl",
     {L"De instellingen kunnen niet uit het register worden gelezen.",
      L"Instellingen niet gelezen"},
     {L"De instellingen kunnen niet in het register worden opgeslagen.",
      L"Instellingen niet opgeslagen"},
     {L"Het venster kan niet worden gemaakt.", L"Opstartfout 1"},
     {L"Het venster kan niet worden gemaakt.", L"Opstartfout 2"}},
    {"uk",
     {L"Не вдається прочитати параметри з реєстру.", L"Параметри не прочитано"},
     {L"Не вдається зберегти параметри в реєстрі.", L"Параметри не збережено"},
     {L"Не вдається створити вікно.", L"Помилка запуску 1"},
     {L"Не вдається створити вікно.", L"Помилка запуску 2"}},
    {"ar",
     {L"تتعذر قراءة الإعدادات من السجل.", L"لم تتم قراءة الإعدادات"},
     {L"يتعذر حفظ الإعدادات في السجل.", L"لم يتم حفظ الإعدادات"},
     {L"يتعذر إنشاء النافذة.", L"خطأ في بدء التشغيل 1"},
     {L"يتعذر إنشاء النافذة.", L"خطأ في بدء التشغيل 2"}},
    {"he",
     {L"לא ניתן לקרוא את ההגדרות מהרישום.", L"ההגדרות לא נקראו"},
     {L"לא ניתן לשמור את ההגדרות ברישום.", L"ההגדרות לא נשמרו"},
     {L"לא ניתן ליצור את החלון.", L"שגיאת הפעלה 1"},
     {L"לא ניתן ליצור את החלון.", L"שגיאת הפעלה 2"}},
};

// Finds the row by a linear scan and returns a reference into the static table, so nothing is
// copied until a caller picks a box out of it. The tag must not be null, since strcmp reads it.
const Messages& MessagesIn(const char* tag) {
  for (const Messages& messages : kMessages) {
    // Case and region count: "pt-BR" finds its row, while "pt", "pt-br" and "zh" match nothing and
    // end at the Japanese fallback.
    if (std::strcmp(messages.tag, tag) == 0) return messages;
  }
  // The caller gets no sign that the tag was unknown. With a new language whose row was forgotten,
  // a test compares against Japanese.
  return kMessages[0];
}

}  // namespace

// The result is either a literal or a pointer into the environment's own storage, so use it before
// anything changes that variable.
const char* LanguageTag() {
  const char* tag = std::getenv("QUORLIN_EXPECTED_LANGUAGE");
  // Unset and empty both mean Japanese, and the null test has to come before the dereference. Any
  // other value is passed on unchecked: "xx" is returned as it stands, and the table lookups
  // decide what to do with it.
  return tag == nullptr || *tag == '\0' ? "ja" : tag;
}

// This and the three functions after it return a copy of the box, which the caller may keep or
// change without touching the table. When the tag is left out, LanguageTag is evaluated anew at
// each call.
Box ReadingFailed(const char* tag) { return MessagesIn(tag).readingFailed; }
Box WritingFailed(const char* tag) { return MessagesIn(tag).writingFailed; }
Box PreviewCreationFailed(const char* tag) { return MessagesIn(tag).previewCreationFailed; }
Box FullScreenCreationFailed(const char* tag) { return MessagesIn(tag).fullScreenCreationFailed; }

// Same exact matching as MessagesIn, over a table defined elsewhere; the reference points into
// that table.
const settings_test::ExpectedDialog& Dialog(const char* tag) {
  for (const settings_test::ExpectedDialog& dialog : settings_test::kDialogs) {
    if (std::strcmp(dialog.tag, tag) == 0) return dialog;
  }
  // The header promises Japanese here, which holds only while kDialogs keeps its Japanese row
  // first.
  return settings_test::kDialogs[0];
}

}  // namespace expected

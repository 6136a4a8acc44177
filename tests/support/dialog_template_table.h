// Dialog 101 as the user must get it: one layout for every language (the controls in the order of
// the template, which is also the Tab order, with their ids, classes, styles and places) and, for
// each language, its caption, font, direction, the width of its degree label and the texts it
// shows. Written out here as the user must read them, never taken from the program.
#pragma once

#include <windows.h>

namespace settings_test {

// Which text a control shows: one of its language's, or the same in every language.
enum class Shown { Ok, Cancel, TimerLabel, AngleLabel, TimerUnit, AngleUnit, Slider, Nothing };
constexpr int kLanguageTexts = 6;  // Ok to AngleUnit

// One control of the template.
struct ExpectedControl {
  int id;
  WORD atom;              // predefined class atom, or 0 for a class named by string
  const char* className;  // as GetClassNameA reports it
  Shown shown;
  DWORD style;
  DWORD exStyle;
  short x, y, width, height;  // dialog units; kLanguagesWidth: the language's own
};

constexpr short kLanguagesWidth = -1;
constexpr int kControlCount = 10;
constexpr DWORD kDialogStyle = 0x80C800C0;
constexpr short kDialogX = 100, kDialogY = 100, kDialogWidth = 329, kDialogHeight = 141;

constexpr ExpectedControl kLayout[kControlCount] = {
    {1, 0x0080, "Button", Shown::Ok, 0x50010001, 0, 272, 7, 50, 14},
    {1007, 0x0080, "Button", Shown::Cancel, 0x50010000, 0, 272, 24, 50, 14},
    {1000, 0, "msctls_trackbar32", Shown::Slider, 0x50010018, 0, 7, 34, 217, 18},
    {1001, 0, "msctls_trackbar32", Shown::Slider, 0x50010018, 0, 7, 89, 218, 18},
    {1006, 0x0082, "Static", Shown::TimerLabel, 0x50020000, 0, 13, 18, 221, 8},
    {1005, 0x0082, "Static", Shown::AngleLabel, 0x50020000, 0, 13, 76, 221, 8},
    {-1, 0x0082, "Static", Shown::TimerUnit, 0x50020000, 0, 247, 55, 21, 9},
    {-1, 0x0082, "Static", Shown::AngleUnit, 0x50020000, 0, 250, 109, kLanguagesWidth, 12},
    {1003, 0x0081, "Edit", Shown::Nothing, 0x50010080, 0x00020000, 224, 107, 18, 12},
    {1004, 0x0081, "Edit", Shown::Nothing, 0x50010080, 0x00020000, 224, 51, 18, 12},
};

// The dialog in one language.
struct ExpectedDialog {
  const char* tag;   // as res/lang/ names the language's file
  WORD language;     // of the resource
  bool rightToLeft;  // mirrored
  const wchar_t* fontName;
  WORD pointSize;
  short angleUnitWidth;  // dialog units
  const wchar_t* caption;
  const wchar_t* texts[kLanguageTexts];  // by Shown
};

// Japanese first, as the program was first written; English is every other UI language's.
// clang-format off
constexpr ExpectedDialog kDialogs[] = {
    {"ja", 0x0411, false, L"ＭＳ Ｐゴシック", 9, 20, L"スクリーンセーバーの設定",
     {L"OK", L"ｷｬﾝｾﾙ", L"タイマー割り込み間隔", L"回転角度", L"ミリ秒", L"度"}},
    {"en", 0x0409, false, L"MS Shell Dlg", 8, 30, L"Screen saver settings",
     {L"OK", L"Cancel", L"Timer interval", L"Rotation per frame", L"ms", L"degrees"}},
    {"zh-Hans", 0x0804, false, L"宋体", 9, 30, L"屏幕保护程序设置",
     {L"确定", L"取消", L"计时器间隔", L"每帧旋转角度", L"毫秒", L"度"}},
    {"zh-Hant", 0x0404, false, L"新細明體", 9, 30, L"螢幕保護裝置設定",
     {L"確定", L"取消", L"計時器間隔", L"每個畫面的旋轉角度", L"毫秒", L"度"}},
    {"ko", 0x0412, false, L"굴림", 9, 30, L"화면 보호기 설정",
     {L"확인", L"취소", L"타이머 간격", L"프레임당 회전 각도", L"ms", L"도"}},
    {"de", 0x0407, false, L"MS Shell Dlg", 8, 30, L"Bildschirmschonereinstellungen",
     {L"OK", L"Abbrechen", L"Zeitgeberintervall", L"Drehung pro Bild", L"ms", L"Grad"}},
    {"fr", 0x040C, false, L"MS Shell Dlg", 8, 30, L"Paramètres de l'écran de veille",
     {L"OK", L"Annuler", L"Intervalle de la minuterie", L"Rotation par image", L"ms", L"degrés"}},
    {"es", 0x0C0A, false, L"MS Shell Dlg", 8, 30, L"Configuración del protector de pantalla",
     {L"Aceptar", L"Cancelar", L"Intervalo del temporizador", L"Giro por fotograma", L"ms", L"grados"}},
    {"pt-BR", 0x0416, false, L"MS Shell Dlg", 8, 30, L"Configurações de Proteção de Tela",
     {L"OK", L"Cancelar", L"Intervalo do temporizador", L"Rotação por quadro", L"ms", L"graus"}},
    {"it", 0x0410, false, L"MS Shell Dlg", 8, 30, L"Impostazioni screen saver",
     {L"OK", L"Annulla", L"Intervallo del timer", L"Rotazione per fotogramma", L"ms", L"gradi"}},
    {"ru", 0x0419, false, L"MS Shell Dlg", 8, 36, L"Параметры экранной заставки",
     {L"ОК", L"Отмена", L"Интервал таймера", L"Поворот за кадр", L"мс", L"градусов"}},
    {"pl", 0x0415, false, L"MS Shell Dlg", 8, 30, L"Ustawienia wygaszacza ekranu",
     {L"OK", L"Anuluj", L"Interwał czasomierza", L"Obrót na klatkę", L"ms", L"stopni"}},
    {"tr", 0x041F, false, L"MS Shell Dlg", 8, 30, L"Ekran Koruyucu Ayarları",
     {L"Tamam", L"İptal", L"Zamanlayıcı aralığı", L"Kare başına dönüş", L"ms", L"derece"}},
    {"nl", 0x0413, false, L"MS Shell Dlg", 8, 30, L"Instellingen voor schermbeveiliging",
     {L"OK", L"Annuleren", L"Timerinterval", L"Draaiing per frame", L"ms", L"graden"}},
    {"uk", 0x0422, false, L"MS Shell Dlg", 8, 36, L"Параметри екранної заставки",
     {L"OK", L"Скасувати", L"Інтервал таймера", L"Поворот за кадр", L"мс", L"градусів"}},
    {"ar", 0x0401, true, L"MS Shell Dlg", 8, 30, L"إعدادات شاشة التوقف",
     {L"موافق", L"إلغاء الأمر", L"الفاصل الزمني للمؤقت", L"الدوران لكل إطار", L"م ث", L"درجة"}},
    {"he", 0x040D, true, L"Microsoft Sans Serif", 8, 30, L"הגדרות שומר מסך",
     {L"אישור", L"ביטול", L"מרווח קוצב הזמן", L"סיבוב לכל מסגרת", L"מ״ש", L"מעלות"}},
};
// clang-format on

constexpr const wchar_t* TextOf(const ExpectedDialog& dialog, const ExpectedControl& control) {
  return control.shown == Shown::Slider    ? L"Slider1"
         : control.shown == Shown::Nothing ? L""
                                           : dialog.texts[static_cast<int>(control.shown)];
}

constexpr short WidthIn(const ExpectedDialog& dialog, const ExpectedControl& control) {
  return control.width == kLanguagesWidth ? dialog.angleUnitWidth : control.width;
}

}  // namespace settings_test

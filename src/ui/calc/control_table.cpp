/*
 * Holds the keypad's layout as plain data: a row joins a control's place, look, focus and key
 * flags and texts with the TfmCalc member to run on a click. The rows take their fonts from a few
 * shared constants, and the full class is included because taking the address of its members needs
 * more than a forward declaration. Fields are filled by position, so swapping the two neighbouring
 * flags or the two trailing texts still compiles. The row count is fixed at 37 in the header as
 * well, and a dropped row would leave a nameless, zero-sized Button at the end.
 */
#include "ui/calc/control_table.hpp"

#include "ui/calc/calcfrm.hpp"

namespace numeon {
namespace {

using K = ControlKind;
// Takes the defaults of ControlFont: 11 pixels, regular weight, no Ink::Black. Digits, function
// keys, group boxes and the angle group use it, so changing those defaults restyles most of the
// keypad. Function captions can be replaced at run time through SetFunctionCaptions, so this size
// has to suit the replacement texts too, not just the ones in the table. edHide names it only to
// fill the field, as its caption is empty and its width is 0.
constexpr ControlFont kDefault{};
// Same size as kDefault with only the weight changed. It serves the decimal comma and the bracket
// indicator stP, whose box is just 22 by 17 pixels and sits inside the frame of gbBr: 275 to 297
// across within 260 to 311. A larger size here would crowd the indicator long before the 37-pixel
// comma button.
constexpr ControlFont kBold11{11, true};
// Shared by two buttons of different width, the 37-pixel btBkSpace and the 41-pixel biE. The
// five-character caption of btBkSpace is the tighter fit, so judge any increase by that one.
constexpr ControlFont kBold13{13, true};
// Used by the four arithmetic signs, the equals sign and both brackets, whose captions are single
// characters and can stand larger than words. Their buttons follow the common grid: 37 wide at a
// step of 40, as in 136 + 37 = 173 with the next at 176, and 29 high at a step of 32, which leaves
// 3 pixels between neighbours.
constexpr ControlFont kBold16{16, true};
// Only btPow uses this size. At 24 pixels it takes up nearly all of the button's 29-pixel height,
// so it does not suit a taller caption or a lower button.
constexpr ControlFont kBold24{24, true};
// The middle false has to be written out, because black is the third field and can be reached only
// by filling bold first; {11, true} would give bold text in the ordinary colour instead. btClear
// alone uses it, which sets that button apart by ink while its size and weight match kDefault.
constexpr ControlFont kDefaultBlack{11, false, true};
// For the result field edInOut, which is 25 pixels high against 29 for the buttons. It is regular
// weight in Ink::Black, so it differs from kBold13 in both weight and ink despite the equal size,
// and the two cannot stand in for each other.
constexpr ControlFont kDisplay{13, false, true};

}  // namespace

// clang-format off
const std::array<ControlRow, 37> kControlTable = {{
//   name           kind          left top  w    h   caption   font           tab  stop   keys   hint                                                   accessible name                       click
    {"gbBr",        K::GroupBox,   260, 32, 51, 33, "Скобки", kDefault,      36, false, false, "",                                                    "Скобки",                              nullptr},
    {"gbFn",        K::GroupBox,    88, 32, 63, 33, "Функция", kDefault,     32, false, false, "",                                                    "Функция",                             nullptr},
    {"bt1",         K::Button,       8, 132, 37, 29, "1",     kDefault,       2, true,  true,  "Ввод \"1\"",                                          "Цифра 1",                             &TfmCalc::btClick},
    {"bt4",         K::Button,       8, 100, 37, 29, "4",     kDefault,       5, true,  true,  "Ввод \"4\"",                                          "Цифра 4",                             &TfmCalc::btClick},
    {"bt7",         K::Button,       8,  68, 37, 29, "7",     kDefault,       8, true,  true,  "Ввод \"7\"",                                          "Цифра 7",                             &TfmCalc::btClick},
    {"bt2",         K::Button,      48, 132, 37, 29, "2",     kDefault,       3, true,  true,  "Ввод \"2\"",                                          "Цифра 2",                             &TfmCalc::btClick},
    {"bt5",         K::Button,      48, 100, 37, 29, "5",     kDefault,       6, true,  true,  "Ввод \"5\"",                                          "Цифра 5",                             &TfmCalc::btClick},
    {"bt8",         K::Button,      48,  68, 37, 29, "8",     kDefault,       9, true,  true,  "Ввод \"8\"",                                          "Цифра 8",                             &TfmCalc::btClick},
    {"bt3",         K::Button,      88, 132, 37, 29, "3",     kDefault,       4, true,  true,  "Ввод \"3\"",                                          "Цифра 3",                             &TfmCalc::btClick},
    {"bt6",         K::Button,      88, 100, 37, 29, "6",     kDefault,       7, true,  true,  "Ввод \"6\"",                                          "Цифра 6",                             &TfmCalc::btClick},
    {"bt9",         K::Button,      88,  68, 37, 29, "9",     kDefault,      10, true,  true,  "Ввод \"9\"",                                          "Цифра 9",                             &TfmCalc::btClick},
    {"bt0",         K::Button,      48, 164, 37, 29, "0",     kDefault,      11, true,  true,  "Ввод \"0\"",                                          "Цифра 0",                             &TfmCalc::btClick},
    {"btPlusMinus", K::Button,       8, 164, 37, 29, "+/-",   kDefault,      12, true,  true,  "Изменение знака числа (Клавиша <Пробел>)",            "Сменить знак",                        &TfmCalc::btPlusMinusClick},
    {"btClear",     K::Button,       8,  36, 37, 29, "Сброс", kDefaultBlack,  0, true,  true,  "Очиска регистров (Клавиша <Esc>)",                    "Сброс",                               &TfmCalc::btClearClick},
    {"btSum",       K::Button,     136, 132, 37, 29, "+",     kBold16,       16, true,  true,  "Операция сложения (Клавиша <Серый +> или <+>)",       "Сложить",                             &TfmCalc::btSumClick},
    {"btDec",       K::Button,     136, 164, 37, 29, "-",     kBold16,       17, true,  true,  "Операция вычитания (Клавиша <Серый -> или <->)",      "Вычесть",                             &TfmCalc::btDecClick},
    {"btMul",       K::Button,     176, 100, 37, 29, "x",     kBold16,       14, true,  true,  "Операция умножения (Клавиша <Серый *> или <*>)",      "Умножить",                            &TfmCalc::btMulClick},
    {"btDiv",       K::Button,     176, 132, 37, 29, "/",     kBold16,       15, true,  true,  "Операция деления (Клавиша <Серый /> или </>)",        "Разделить",                           &TfmCalc::btDivClick},
    {"btFormer",    K::Button,      88, 164, 37, 29, ",",     kBold11,       13, true,  true,  "Ввод десятичной запятой (Клавиша <.> или <,>)",       "Десятичная запятая",                  &TfmCalc::btFormerClick},
    {"btBkSpace",   K::Button,      48,  36, 37, 29, "<----", kBold13,        1, true,  true,  "Отмена поледней цифры (Клавиша <Backspace>)",         "Стереть последнюю цифру",             &TfmCalc::btBkSpaceClick},
    {"btRes",       K::Button,     176, 164, 37, 29, "=",     kBold16,       19, true,  true,  "Получение результата (Клавиша <Enter> или <=>)",      "Равно",                               &TfmCalc::btResClick},
    {"edInOut",     K::Display,      4,   0, 309, 25, "0",    kDisplay,      31, false, true,  "Поле вывода результата",                              "Результат",                           nullptr},
    {"btSquare",    K::Button,     224, 164, 41, 29, "x^2",   kDefault,      24, true,  false, "Возведение текущего числа в квадрат/корень (<F6>)",   "Квадрат",                             &TfmCalc::btSquareClick},
    {"btLogN",      K::Button,     268, 164, 41, 29, "Ln x",  kDefault,      25, true,  false, "Натуральный логарифм/экспонента (<F7>)",              "Натуральный логарифм",                &TfmCalc::btLogNClick},
    {"btSin",       K::Button,     224, 100, 41, 29, "Sin",   kDefault,      20, true,  false, "Синус/Арксинус (<F2>)",                               "Синус",                               &TfmCalc::btSinClick},
    {"btCos",       K::Button,     268, 100, 41, 29, "Cos",   kDefault,      21, true,  false, "Косинус/Арккосинус (<F3>)",                           "Косинус",                             &TfmCalc::btCosClick},
    {"btTan",       K::Button,     224, 132, 41, 29, "Tan",   kDefault,      22, true,  false, "Тангенс/Арктангенс (<F4>)",                           "Тангенс",                             &TfmCalc::btTanClick},
    {"cbInv",       K::CheckBox,    93,  44, 53, 17, "Обрат.", kDefault,     26, true,  false, "Использование обратных функций (\"i\")",              "Обратные функции",                    nullptr},
    {"btCtg",       K::Button,     268, 132, 41, 29, "Ctg",   kDefault,      23, true,  false, "Котангенс/Арккотангенс (<F5>)",                       "Котангенс",                           &TfmCalc::btCtgClick},
    {"rgDeg",       K::RadioGroup, 155,  32, 101, 33, "Углы", kDefault,      27, true,  false, "Системы измерения углов градусы/радианы (\"d\")",     "Единица углов",                       nullptr},
    {"btPi",        K::Button,     224,  68, 41, 29, "Pi",    kDefault,      28, true,  false, "Число Пи (Клавиша \"P\")",                            "Число пи",                            &TfmCalc::btPiClick},
    {"biE",         K::Button,     268,  68, 41, 29, "e",     kBold13,       29, true,  false, "Число е (Клавиша \"E\")",                             "Число е",                             &TfmCalc::biEClick},
    {"edHide",      K::FocusSink,  128,  48,  0,  5, "",      kDefault,      30, false, true,  "",                                                    "",                                    nullptr},
    {"btPow",       K::Button,     136, 100, 37, 29, "^",     kBold24,       18, true,  true,  "Возвести в степень (<F8> или <^>)",                   "Возвести в степень",                  &TfmCalc::btPowClick},
    {"btLBrac",     K::Button,     136,  68, 37, 29, "(",     kBold16,       33, true,  true,  "Открыть скобку (Клавиша <(>)",                        "Открыть скобку",                      &TfmCalc::btLBracClick},
    {"btRBrac",     K::Button,     176,  68, 37, 29, ")",     kBold16,       34, true,  true,  "Закрыть скобку (Клавиша <)>)",                        "Закрыть скобку",                      &TfmCalc::btRBracClick},
    {"stP",         K::Indicator,  275,  45, 22, 17, "(=0",   kBold11,       35, false, false, "",                                                    kBracketIndicatorName,                 nullptr},
}};
// clang-format on

}  // namespace numeon

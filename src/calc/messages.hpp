#pragma once
// The texts of every message box the calculator shows, indexed as the engine's result
// codes are, and the three kinds of box with their captions.

#include <array>
#include <cstdint>
#include <string_view>

namespace numeon {

enum MessageIndex : std::int32_t {
    msgNone = -1,  // nothing to report
    msgDivByZero = 0,
    msgInfinity = 1,
    msgOverflow = 2,
    msgNotComputable = 3,
    msgClipboardNotNumber = 4,
    msgHelpNotFound = 5,
    msgComplexResult = 6,
    msgLogDomain = 7,
    msgArcDomain = 8,
    msgCotZero = 9,
    msgHelpNoViewer = 10,
};

enum MessageBoxKind : std::int32_t { mbkError = 0, mbkAttention = 1, mbkWarning = 2 };

inline constexpr std::array<std::string_view, 11> MessageTexts = {
    "Деление на нуль запрещено!",
    "Результат - бесконечность",
    "Результат - переполнение или потеря значимости",
    "Результат невычисляем",
    "В буфере обмена не число!",
    "Не найден файл справки!\r\nПри необходимости переустановите его в папку приложения",
    "Результат - комплексное число!",
    "Логарифм определён для чисел больше нуля!",
    "Значение аргумента синуса и косинуса в диапазоне [-1;1]!",
    "Котангенс и аркконтангенс нуля не рассчитывают!",
    "Нет программы для открытия файла справки!\r\nУстановите программу просмотра файлов CHM, например xchm, и пакет xdg-utils",
};

inline constexpr std::array<std::string_view, 3> MessageBoxCaptions = {
    "Ошибка!",
    "Внимание!",
    "Предупреждение!",
};

}  // namespace numeon

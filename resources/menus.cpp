// The main menu 11011, the popups the content windows merge into it, and the
// accelerator table 11011.
#include "orvresources.h"
#include "resource.h"

namespace {

using Items = std::vector<TMenuItemTemplate>;
// A null text marks the dividing line between items, so code that walks these lists has to test
// the text before using it.
const TMenuItemTemplate Separator{nullptr};

// Builds the lists from the inside out, since a popup item holds the list it opens. The key named
// after a tab is only a label: the keystroke itself works through RegisterAcceleratorTable, so the
// two have to be changed together.
void RegisterMainMenu() {
  // The two nested lists come first because the "&Файл" list below takes them as the contents of
  // its export and import items.
  Items exportItems = {{"DXF", 236}, {"UCM", 198}, {"&ФОД", 197}, {"NXY", 219},
                       {"XYN", 232}, {"Межевые", 237}, {"РК-1", 238}, {"OBJ", 239}};
  Items importItems = {{"ФОД", 194}, {"Kartex", 193}, {"NXY", 218}};
  // An item with -1 opens the list given as its third value instead of sending a command. For
  // example, F5 beside 119 is matched by the VK_F5 entry of the accelerator table.
  Items file = {{"&Новый...", 24331},
                {"&Открыть...", 24332},
                {"&Сохранить", 24333},
                {"&Закрыть...", 24339},
                Separator,
                {"Перекодировать классификаторы...", 226},
                Separator,
                {"Печатать...\tF5", 119},
                {"Параметры принтера...", 118},
                Separator,
                {"Новый объект..", 141},
                Separator,
                {"&Экспорт", -1, exportItems},
                {"&Импорт", -1, importItems},
                Separator,
                {"&Выход\tAlt+F4", 24310}};
  // An ampersand underlines the letter after it and makes it the item's key while the menu is
  // open, so two items of one list should not share a letter.
  Items edit = {{"&Отменить\tAlt+BkSp", 24321},
                {"Повторить\tAlt+Shift+BkSp", 24300},
                Separator,
                {"Вырезать\tShift+Del", 24322},
                {"&Копировать\tCtrl+Ins", 24323},
                {"&Вставить\tShift+Ins", 24324},
                {"Очистить\tCtrl+Del", 24326},
                {"&Удалить\tDel", 24325},
                Separator,
                {"&Найти...", 24351},
                {"&Заменить...", 24352},
                {"&Продолжить\tF3", 24353},
                Separator,
                {"Автонумерация...\tCtrl+A", 139},
                {"Добавить шифр\tCtrl+Q", 170}};
  Items view = {{"Титульный лист...", 182},
                {"Исходные...", 181},
                Separator,
                {"&Журнал", 169},
                {"План", 166},
                {"База", 164},
                {"Сообщения", 168},
                Separator,
                {"Объекты...", 165},
                {"Землепользователи", 222},
                {"Инфо...", 163}};
  Items options = {{"Параметры отрисовки...", 149}, {"Шрифт окон...", 203}, {"Файл базы и.п.", 186},
                   {"Формат углов...", 147},        {"Точность...", 146},   {"Сохранить...", 148}};
  // F9 computes through 129 and Ctrl+F9 through 128; of the two, only 128 also has a button on the
  // control bar.
  Items count = {{"&Посчитать\tF9", 129},
                 {"Посчитать все\tCtrl+F9", 128},
                 Separator,
                 {"Обратная задача...", 127},
                 {"Полярная засечка...", 126},
                 {"Линейная засечка...", 185},
                 {"Угловая засечка...", 184},
                 {"Пересечение направлений", 189},
                 {"Площадь по 3 точкам", 191},
                 {"Площадь по 2 точкам и радиусу", 190}};
  Items window = {{"&Каскад", 24361},
                  {"&Мозаика", 24362},
                  {"Упорядочить иконки", 24364},
                  Separator,
                  {"Скрыть\tF12", 125},
                  {"Стандарт\tCtrl+F12", 157},
                  {"Удалить...", 124}};
  Items help = {{"Содержание", 229}, {"&О программе...", 24389}, {"Контекстная справка\tF1", 235}};
  // Groups 4, 0, 4, 0, 0, 0: the active content window's popup stands
  // between "Опции" and "&Считать".
  RegisterMenu({IDM_MAIN,
                {{"&Файл", -1, file},
                 {"&Правка", -1, edit},
                 {"&Просмотр", -1, view},
                 {"Опции", -1, options},
                 {"&Считать", -1, count},
                 {"&Окно", -1, window},
                 {"&Справка", -1, help}}});
}

// Each popup is a menu of its own with a single top-level entry, so that merging it adds one
// column to the main menu.
void RegisterWindowMenus() {
  RegisterMenu({IDM_POINT, {{"Точка", -1, {{"Изменить номер...", 104}}}}});
  RegisterMenu({IDM_MESSAGES, {{"Сообщения", -1, {{"Очисть список", 105}}}}});
  // The plus and minus in these labels are the numeric keypad's: the table binds VK_ADD and
  // VK_SUBTRACT, which differ from the codes of the main row's keys.
  RegisterMenu({IDM_PLAN,
                {{"План", -1,
                  {{"Информация", 217},
                   Separator,
                   {"Увеличить\tCtrl+", 120},
                   {"Уменьшить\tCtrl-", 121},
                   {"Показать все\tCtrl+S", 122}}}}});
  // Commands 217 and 122 also stand in the "План" popup, 122 under another caption. The id alone
  // does not tell which popup it came from.
  RegisterMenu({IDM_BASE,
                {{"База", -1,
                  {{"Добавить точку...", 113},
                   {"Удалить точку...", 112},
                   Separator,
                   {"Информация", 217},
                   {"Показать на плане", 122}}}}});
  RegisterMenu({IDM_HOD, {{"Ход", -1, {{"Характеристики...\tAlt+I", 215}}}}});
  RegisterMenu({IDM_JURNAL,
                {{"Журнал", -1,
                  {{"Новая точка...\tCtrl+P", 116},
                   {"Новый ход\tCtrl+N", 115},
                   Separator,
                   {"Вычислить предварительные координаты", 214},
                   {"Пересчитать координирование", 212},
                   {"Разбить на ходы", 233}}}}});
}

// Modifiers must match exactly, which lets one key serve several commands: F12 alone sends 125 and
// with Ctrl 157, while Enter sends 106 with Ctrl and 216 with Alt.
void RegisterAcceleratorTable() {
  // With FVIRTKEY the key field is a virtual-key code, not a character, and the Shift, Ctrl and
  // Alt flags take effect. 'P' thus means the key itself, whatever the state of Caps Lock.
  const uint8 V = FVIRTKEY;
  // Commands 106, 216 and 234 appear in none of the menus above nor on the control bar, so
  // removing their entries takes away the only access this table's neighbours give.
  RegisterAccelerators({IDM_MAIN,
                        {{uint8(V | FSHIFT), VK_DELETE, 24322},
                         {uint8(V | FCONTROL), VK_INSERT, 24323},
                         {uint8(V | FSHIFT), VK_INSERT, 24324},
                         {uint8(V | FCONTROL), VK_DELETE, 24326},
                         {V, VK_F9, 129},
                         {uint8(V | FCONTROL), VK_F9, 128},
                         {V, VK_F1, 235},
                         {V, VK_F12, 125},
                         {V, VK_F5, 119},
                         {uint8(V | FCONTROL), VK_ADD, 120},
                         {uint8(V | FCONTROL), VK_SUBTRACT, 121},
                         {uint8(V | FCONTROL), VK_RETURN, 106},
                         {uint8(V | FCONTROL), 'P', 116},
                         {uint8(V | FCONTROL), 'N', 115},
                         {uint8(V | FCONTROL), 'D', 102},
                         {uint8(V | FCONTROL), VK_F12, 157},
                         {uint8(V | FCONTROL), 'Q', 170},
                         {uint8(V | FCONTROL), 'S', 122},
                         {uint8(V | FALT), 'I', 215},
                         {uint8(V | FALT), VK_RETURN, 216},
                         {uint8(V | FALT), VK_BACK, 24321},
                         {uint8(V | FALT | FSHIFT), VK_BACK, 24300},
                         {V, VK_F3, 24353},
                         {uint8(V | FCONTROL | FALT | FSHIFT), 'C', 234}}});
}

}  // namespace

// The header's extern declaration gives this const array external linkage; without that include it
// would be private to this file and other users would fail to link. Commands 101, 228 and 231 are
// on the bar but in neither the menus nor the accelerator table.
const TBarButton ControlBarButtons[] = {
    {24331, false}, {24332, false}, {24333, false}, {0, false},   {119, false},  {0, false},
    {128, false},   {0, false},     {24322, false}, {24323, false}, {24324, false}, {0, false},
    {24321, false}, {24300, false}, {0, false},     {24351, false}, {24352, false}, {24353, false},
    {0, false},     {116, false},   {115, false},   {0, false},     {101, false},  {102, false},
    {0, false},     {122, false},   {231, true},    {217, true},    {0, false},    {120, true},
    {121, false},   {228, true},
};
// Other files see the array without its length, so the count has to be taken here. It includes the
// separators: 23 buttons and 9 zeros make 32.
const int ControlBarButtonCount = int(sizeof ControlBarButtons / sizeof ControlBarButtons[0]);

void RegisterProgramMenus();
// Command ids tie the menus, the keys and the control bar together. For instance, 116 is an item
// of the "Журнал" popup, the Ctrl+P entry and a bar button, so a new number has to be given in all
// three places.
void RegisterProgramMenus() {
  RegisterMainMenu();
  RegisterWindowMenus();
  RegisterAcceleratorTable();
}

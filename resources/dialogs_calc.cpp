// Templates of the calculation dialogs of the "Считать" menu (positions in
// dialog units).
#include "modal.h"
#include "resource.h"

namespace {

// Base style of the one-line fields; a read-only field is made by adding Shown to it.
constexpr uint32 Field = ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP;
// There is no ES_AUTOHSCROLL here, so a line wider than the column wraps and takes more than one
// row, which puts it out of step with the neighbouring columns.
constexpr uint32 Column = ES_MULTILINE | ES_AUTOVSCROLL | WS_VSCROLL | WS_BORDER | WS_TABSTOP;
// Read-only rather than disabled: the text can still be selected and copied.
constexpr uint32 Shown = ES_READONLY;

// The two ray dialogs share their layout; `polar` says which fields are typed.
TDlgTemplate RayTemplate(int id, const char* caption, bool polar) {
  // Exactly one of these two masks is zero for either value of `polar`, so angle and distance are
  // typed while X and Y are read-only, or the other way round.
  const uint32 computed = polar ? 0 : Shown;   // angle, distance: typed for polar rays
  const uint32 coordinates = polar ? Shown : 0;  // X and Y: typed for the inverse problem
  TDlgTemplate t{id, caption, 20, 20, 426, 222, {}};
  // The reference is to the list itself and not to an item, so it stays valid while push_back
  // makes the list grow.
  auto& i = t.Items;
  i.push_back({TCtlKind::Static, -1, "Номер пункта", 84, 6, 70, 8});
  i.push_back({TCtlKind::Static, -1, "X", 160, 6, 70, 8});
  i.push_back({TCtlKind::Static, -1, "Y", 236, 6, 70, 8});
  i.push_back({TCtlKind::Static, -1, "Точка наблюдения", 8, 18, 74, 8});
  // The ids do not follow the screen order: in this row X is 4106 and Y is 4104, in the standing
  // point's row X is 4107 and Y is 4105.
  i.push_back({TCtlKind::Edit, 4101, "", 84, 16, 70, 12, Field});
  i.push_back({TCtlKind::Edit, 4106, "", 160, 16, 70, 12, Field});
  i.push_back({TCtlKind::Edit, 4104, "", 236, 16, 70, 12, Field});
  i.push_back({TCtlKind::Static, -1, "Дир.угол", 8, 34, 74, 8});
  // The direction angle is typed for polar rays and read-only for the inverse problem, like the
  // angle column below.
  i.push_back({TCtlKind::Edit, 4103, "", 84, 32, 70, 12, Field | (polar ? 0 : Shown)});
  i.push_back({TCtlKind::Static, -1, "Точка стояния", 8, 50, 74, 8});
  i.push_back({TCtlKind::Edit, 4102, "", 84, 48, 70, 12, Field});
  i.push_back({TCtlKind::Edit, 4107, "", 160, 48, 70, 12, Field});
  i.push_back({TCtlKind::Edit, 4105, "", 236, 48, 70, 12, Field});
  // `style` holds only the bits added to Column; 0 leaves the column open for typing. Point
  // numbers are typed in both dialogs, and the direction angle column is read-only in both.
  struct Col {
    int id;
    const char* title;
    uint32 style;
  } columns[] = {{4108, "Номера пунктов", 0},     {4113, "Угол", computed},
                 {4109, "Расстояние", computed},  {4110, "Дир.угол", Shown},
                 {4111, "Х", coordinates},        {4112, "Y", coordinates}};
  // Six columns of 56 units with a step of 58 start at 8, 66, 124, 182, 240 and 298. The last ends
  // at 354, 10 units before the buttons at 364, so a seventh would run under them.
  int x = 8;
  for (const Col& c : columns) {
    i.push_back({TCtlKind::Static, -1, c.title, x, 70, 56, 8});
    i.push_back({TCtlKind::Edit, c.id, "", x, 80, 56, 134, Column | c.style});
    x += 58;
  }
  // Here 5003 prints and 5004 transfers, while Buttons() gives 5003 to the transfer. Code that
  // handles both kinds of dialog cannot go by the id alone.
  i.push_back({TCtlKind::Button, 5001, "Найти", 364, 16, 54, 14, WS_TABSTOP});
  i.push_back({TCtlKind::Button, 5002, "Считать", 364, 34, 54, 14, WS_TABSTOP});
  i.push_back({TCtlKind::Button, 5003, "Печатать", 364, 52, 54, 14, WS_TABSTOP});
  i.push_back({TCtlKind::Button, 5004, "Перенести", 364, 70, 54, 14, WS_TABSTOP});
  i.push_back({TCtlKind::DefButton, IDOK, "Закрыть", 364, 182, 54, 14, WS_TABSTOP});
  i.push_back({TCtlKind::Button, 998, "Справка", 364, 200, 54, 14, WS_TABSTOP});
  return t;
}

// Rows of name, X and Y under the column titles, from `top` down.
void PointRows(TDlgTemplate& t, int labelWidth, std::initializer_list<const char*> labels, int firstId, int top) {
  // The fields begin after the labels: a width of 44 gives x = 52 and the row ends at 250, a width
  // of 0 gives x = 8 and an end at 206. The buttons of the caller must start beyond that.
  int x = 8 + labelWidth;
  // The titles stand 12 units above the first row, so `top` has to leave room for them; 18 puts
  // them at 6.
  t.Items.push_back({TCtlKind::Static, -1, "Номера пунктов", x, top - 12, 70, 8});
  t.Items.push_back({TCtlKind::Static, -1, "X", x + 74, top - 12, 60, 8});
  t.Items.push_back({TCtlKind::Static, -1, "Y", x + 138, top - 12, 60, 8});
  // Each row takes three ids in turn, for name, X and Y. From 4101 the second row has 4104 to
  // 4106, and five rows use everything up to 4115; ids the caller adds must lie outside this
  // range.
  int id = firstId, y = top;
  for (const char* label : labels) {
    // With a zero width the texts are not used, but their number still sets the number of rows,
    // which is why callers pass empty strings.
    if (labelWidth > 0) t.Items.push_back({TCtlKind::Static, -1, label, 8, y + 2, labelWidth - 4, 8});
    t.Items.push_back({TCtlKind::Edit, id, "", x, y, 70, 12, Field});
    t.Items.push_back({TCtlKind::Edit, id + 1, "", x + 74, y, 60, 12, Field});
    t.Items.push_back({TCtlKind::Edit, id + 2, "", x + 138, y, 60, 12, Field});
    id += 3;
    y += 16;
  }
}

// Stacks the common buttons downwards from y = 6 in steps of 18, each push_back moving `y` before
// it is stored. The help button lands at 78 with the transfer button and at 60 without it, leaving
// no gap.
void Buttons(TDlgTemplate& t, int x, bool transfer) {
  int y = 6;
  t.Items.push_back({TCtlKind::DefButton, IDOK, "Закрыть", x, y, 54, 14, WS_TABSTOP});
  t.Items.push_back({TCtlKind::Button, 5001, "Найти", x, y += 18, 54, 14, WS_TABSTOP});
  t.Items.push_back({TCtlKind::Button, 5002, "Считать", x, y += 18, 54, 14, WS_TABSTOP});
  if (transfer) t.Items.push_back({TCtlKind::Button, 5003, "Перенести", x, y += 18, 54, 14, WS_TABSTOP});
  t.Items.push_back({TCtlKind::Button, 998, "Справка", x, y += 18, 54, 14, WS_TABSTOP});
}

}  // namespace

// Registers six templates. The ray dialogs come complete from RayTemplate; the other four are
// built in a local variable by PointRows, Buttons and direct push_backs, and are registered only
// once their last control is in.
void RegisterCalcDialogs();
void RegisterCalcDialogs() {
  // The flag must agree with the caption: false makes the coordinates the input, true the angles
  // and distances.
  RegisterDialog(RayTemplate(10014, "Обратные засечки", false));
  RegisterDialog(RayTemplate(10013, "Полярные засечки", true));

  // The intersection: two known points with their measurements, the new
  // point's name and its two solutions.
  TDlgTemplate mark{10032, "Засечка", 20, 20, 346, 112, {}};
  mark.Items.push_back({TCtlKind::Static, -1, "Номера пунктов", 8, 6, 70, 8});
  mark.Items.push_back({TCtlKind::Static, -1, "X", 82, 6, 60, 8});
  mark.Items.push_back({TCtlKind::Static, -1, "Y", 146, 6, 60, 8});
  mark.Items.push_back({TCtlKind::Static, -1, "Измерения", 210, 6, 60, 8});
  for (int row = 0; row < 2; ++row) {
    // Four ids per row: 4101 to 4104 for the first point and 4105 to 4108 for the second, with the
    // measurement last. The new point's name takes the next one, 4109, so a third row would
    // collide with it.
    int id = 4101 + 4 * row, y = 18 + 16 * row;
    mark.Items.push_back({TCtlKind::Edit, id, "", 8, y, 70, 12, Field});
    mark.Items.push_back({TCtlKind::Edit, id + 1, "", 82, y, 60, 12, Field});
    mark.Items.push_back({TCtlKind::Edit, id + 2, "", 146, y, 60, 12, Field});
    mark.Items.push_back({TCtlKind::Edit, id + 3, "", 210, y, 60, 12, Field});
  }
  mark.Items.push_back({TCtlKind::Static, -1, "Новая точка", 8, 54, 70, 8});
  mark.Items.push_back({TCtlKind::Edit, 4109, "", 8, 64, 70, 12, Field});
  mark.Items.push_back({TCtlKind::Static, -1, "Решения: X, Y", 82, 54, 124, 8});
  // LBS_USETABSTOPS expands tab characters in an item, so that X and Y can stand in columns.
  mark.Items.push_back({TCtlKind::ListBox, 6501, "", 82, 64, 188, 40,
                        LBS_NOTIFY | LBS_USETABSTOPS | WS_BORDER | WS_VSCROLL | WS_TABSTOP});
  Buttons(mark, 284, true);
  RegisterDialog(mark);

  TDlgTemplate cross{10034, "Пересечение направлений", 20, 20, 318, 112, {}};
  // The rows start at y 18, 34, 50, 66 and 82, so the test for 82 below picks out the result row
  // alone, and its label at 84. They move to 90 and 92. Another `top` or number of rows needs
  // another threshold.
  PointRows(cross, 44, {"Точка 1", "Точка 2", "Точка 3", "Точка 4", "Результат"}, 4101, 18);
  // The result row stands apart.
  for (auto& item : cross.Items)
    if (item.Y >= 82) item.Y += 8;
  // Added after the shift, so the buttons keep their even step whatever their height.
  Buttons(cross, 258, true);
  RegisterDialog(cross);

  // Two points and a radius fix a chord, which cuts the circle into two segments; there are two
  // read-only areas, 4110 and 4111. The radius is input here and has 4107, the first id after the
  // two rows.
  TDlgTemplate area2{10039, "Подсчет площади сегмента по двум точкам и радиусу", 20, 20, 282, 96, {}};
  PointRows(area2, 0, {"", ""}, 4101, 18);
  area2.Items.push_back({TCtlKind::Static, -1, "Радиус скругления", 8, 56, 130, 8});
  area2.Items.push_back({TCtlKind::Edit, 4107, "", 146, 54, 60, 12, Field});
  area2.Items.push_back({TCtlKind::Static, -1, "Площади:", 8, 76, 70, 8});
  area2.Items.push_back({TCtlKind::Edit, 4110, "", 82, 74, 60, 12, Field | Shown});
  area2.Items.push_back({TCtlKind::Edit, 4111, "", 146, 74, 60, 12, Field | Shown});
  Buttons(area2, 220, false);
  RegisterDialog(area2);

  // Three points determine the circle, so the radius is a read-only result here. It has id 4111,
  // which is the second area in the two-point dialog. The rows use 4101 to 4109.
  TDlgTemplate area3{10040, "Подсчет площади сегмента по трем точкам", 20, 20, 282, 112, {}};
  PointRows(area3, 0, {"", "", ""}, 4101, 18);
  area3.Items.push_back({TCtlKind::Static, -1, "Площадь:", 8, 72, 130, 8});
  area3.Items.push_back({TCtlKind::Edit, 4110, "", 146, 70, 60, 12, Field | Shown});
  area3.Items.push_back({TCtlKind::Static, -1, "Радиус скругления", 8, 90, 130, 8});
  area3.Items.push_back({TCtlKind::Edit, 4111, "", 146, 88, 60, 12, Field | Shown});
  Buttons(area3, 220, false);
  RegisterDialog(area3);
}

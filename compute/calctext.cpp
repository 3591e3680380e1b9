/*
 * Moves values between the edit fields of the calculation dialogs and the numbers or base points
 * behind them. Readers cut the text to its limit, take a blank as 0 and otherwise parse it, with a
 * refusal shown over the owner window. Writers format through Fixed, so coordinates looked up in
 * the base reach the fields with two decimals. Nothing is kept between calls; the base and the
 * dialog are passed in.
 */
#include "calctext.h"

#include <charconv>
#include <cstring>

#include "angle.h"
#include "calcdialogs.h"
#include "datatable.h"
#include "modal.h"

namespace calc {

namespace {

bool Blank(const std::string& typed) { return typed.find_first_not_of(" \t") == std::string::npos; }

}  // namespace

bool ReadNumber(const void* owner, const std::string& text, const std::string& field, double& value, size_t limit) {
  // The cut comes before the blank test, so text whose first `limit` characters are all blanks
  // reads as 0 whatever follows them.
  const std::string typed = text.substr(0, limit);
  if (Blank(typed)) {
    value = 0;
    return true;
  }
  return ReadNumberField(owner, typed.c_str(), field, value);
}

// An angle keeps the forms of the angle format.
bool ReadAngle(const void* owner, const std::string& text, const std::string& field, double& value, size_t limit) {
  const std::string typed = text.substr(0, limit);
  if (Blank(typed)) {
    value = 0;
    return true;
  }
  TAngle v(0.0);
  if (v.SetFromString(typed.c_str())) {
    value = v;
    return true;
  }
  RefuseNumberField(owner, field);
  return false;
}

// Stops at the first refused field, X before Y in each row; values read before it are already in x
// and y. For i = 1 the fields are 4105 and 4106.
bool ReadPointRows(const TDialog& d, int count, double* x, double* y) {
  for (int i = 0; i < count; ++i) {
    const std::string point = " точки " + std::to_string(i + 1);
    if (!ReadNumber(&d, EditText(d, 4102 + 3 * i), "X" + point, x[i]) ||
        !ReadNumber(&d, EditText(d, 4103 + 3 * i), "Y" + point, y[i]))
      return false;
  }
  return true;
}

std::string Fixed(double v, int width) {
  std::string s = FixedText(v, 2);
  // Pads only: 3.5 in width 7 gets three spaces before "3.50", while a longer text is kept whole.
  if (int(s.size()) < width) s.insert(0, size_t(width) - s.size(), ' ');
  return s;
}

std::string AngleText(double radians) { return TAngle(radians).AsString(); }

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  size_t start = 0;
  // In "a\r\nb" the LF right after the CR gives an empty piece, which is skipped.
  while (start <= text.size()) {
    size_t end = text.find_first_of("\r\n", start);
    if (end == std::string::npos) end = text.size();
    if (end > start) lines.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return lines;
}

bool FindXY(const TDataTable& base, const std::string& name, std::string& x, std::string& y) {
  int i = base.FindPoint(name.c_str());
  if (i < 0) {
    x.clear();
    y.clear();
    return false;
  }
  x = Fixed(base.Points[i].X);
  y = Fixed(base.Points[i].Y);
  return true;
}

std::string EditText(const TDialog& d, int id) {
  auto* e = d.ControlAs<TEdit>(id);
  return e ? e->GetText() : std::string();
}

void SetEditText(TDialog& d, int id, const std::string& text) {
  if (auto* e = d.ControlAs<TEdit>(id)) e->SetText(text.c_str());
}

void FindRows(TDialog& d, TCalcHost* host, std::initializer_list<int> names) {
  TDataTable* base = host ? host->CalcBase() : nullptr;
  if (!base) return;
  std::string x, y;
  for (int row : names) {
    // The result is not tested: an unknown name leaves x and y empty, which clears the row's old
    // coordinates.
    FindXY(*base, EditText(d, row), x, y);
    SetEditText(d, row + 1, x);
    SetEditText(d, row + 2, y);
  }
}

bool AddUserPoint(TDataTable& base, const void* owner, const std::string& name, double x, double y) {
  if (const std::string far = PointProblem(name.c_str(), x, y); !far.empty()) {
    MessageBox(owner, far.c_str(), nullptr, MB_OK);
    return false;
  }
  // The replacement question belongs to the dialog that moves the point.
  const void* before = base.Owner;
  base.Owner = owner;
  int added = base.AddPoint(name.c_str(), x, y, pkUser);
  base.Owner = before;
  return added != 0;
}

std::string LongNameText(const std::string& name) {
  if (name.size() <= sizeof(TDataPoint::Name) - 1) return {};
  return "Номер пункта " + name + " длиннее 20 символов.\r\nТакой номер в базу точек не записывается.";
}

}  // namespace calc

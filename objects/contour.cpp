#include "contour.h"

#include <cmath>
#include <cstring>

#include "datatable.h"
#include "modal.h"
#include "pstream.h"
#include "records.h"
#include "trigon.h"

namespace {

// Point numbers of the record are read with this limit.
constexpr size_t PointLimit = 255;
// The old point block was read into a buffer of this size.
constexpr int OldBlockLimit = 9999;

// A point number without its arc marker.
std::string PlainNumber(const std::string& entry) {
  return IsArc(entry.c_str()) ? entry.substr(1) : entry;
}

// The record of a point in the base, or null.
const TDataPoint* Lookup(const TDataTable* base, const std::string& entry) {
  if (!base) return nullptr;
  std::string name = PlainNumber(entry);
  int k = base->FindPoint(name.c_str());
  return k < 0 ? nullptr : &base->Points[k];
}

std::string Fixed2(double v) { return FixedText(v, 2); }

}  // namespace

void FormatFixed2(char* field, size_t size, double value) {
  if (!field || size == 0) return;
  std::string text = Fixed2(value);
  if (text.size() < size) {
    std::memcpy(field, text.c_str(), text.size() + 1);
    return;
  }
  // Too long for the field: the same value in exponent form, as many digits
  // as fit.
  for (int digits = 6; digits >= 0; --digits) {
    int len = std::snprintf(field, size, "%.*e", digits, value);
    if (len >= 0 && static_cast<size_t>(len) < size) return;
  }
}

double WholeSquareMetres(double area) {
  if (!std::isfinite(area)) return area;
  const double whole = std::floor(std::fabs(area) + 0.5 + 1e-6);
  return whole == 0 ? 0.0 : std::copysign(whole, area);
}

std::string SquareMetresText(double area) { return FixedText(WholeSquareMetres(area), 0); }

TCHBase::TCHBase(TOvMDIClient* client, int index, TContourOwner* owner)
    : TWindowsShell(client, index), Owner(owner) {
  Points.reserve(11);
  X.reserve(11);
  Y.reserve(11);
}

TCHBase::~TCHBase() = default;

TContourHost& TCHBase::Host() const {
  static TContourHost plain;
  return Owner && Owner->Host ? *Owner->Host : plain;
}

// ------------------------------------------------------------ the record

int TCHBase::Write(opstream& os) {
  TWindowsShell::Write(os);
  os.writeWord32(static_cast<uint32_t>(Points.size()));
  for (const std::string& p : Points) os.writeString(p);
  return 1;
}

int TCHBase::Read(ipstream& is, int version) {
  if (TWindowsShell::Read(is, version) < 0) return -1;
  if (version <= 9) return ReadOld(is);
  uint32_t n = is.readWord32();
  if (!is.good()) return -1;
  if (n > is.remaining()) {  // every number takes a byte at least
    is.setFail();
    return -1;
  }
  std::vector<std::string> points;
  points.reserve(n);
  for (uint32_t i = 0; i < n; ++i) {
    std::string p = is.readString(PointLimit);
    if (!is.good()) return -1;
    points.push_back(std::move(p));
  }
  Points.insert(Points.end(), points.begin(), points.end());
  return 0;
}

// The numbers in one counted block separated by line breaks, the stored
// computed flag and two words.
int TCHBase::ReadOld(ipstream& is) {
  int16_t len = is.readShort();
  if (!is.good()) return -1;
  if (len < 0 || len > OldBlockLimit || static_cast<size_t>(len) > is.remaining()) {
    is.setFail();
    return -1;
  }
  std::vector<std::string> points;
  if (!ReadOldNumberBlock(is, static_cast<size_t>(len), PointLimit, points)) return -1;
  int16_t computed = is.readShort();
  is.readWord16();
  is.readWord16();
  if (!is.good()) return -1;
  Points.insert(Points.end(), points.begin(), points.end());
  Computed = computed;
  return 0;
}

// ------------------------------------------------------------ the window

int TCHBase::UpdateFromWindow() {
  if (!Window) return 0;
  return TWindowsShell::UpdateFromWindow();
}

int TCHBase::RefreshWindow() {
  if (!Window) return 0;
  TWindowsShell::RefreshWindow();
  Window->DisableRepaint();
  Window->SetRowNum(static_cast<int>(Points.size()));
  for (size_t i = 0; i < Points.size(); ++i) Window->SetData(0, static_cast<int>(i), Points[i].c_str());
  Compute();
  if (Window) Window->EnableRepaint();
  return 0;
}

std::string TCHBase::StorePoint(int row, const char* text) {
  std::string name = text ? std::string(text, strnlen(text, PointLimit)) : std::string();
  SpacesNoPasaran(name.data());
  name.resize(std::strlen(name.c_str()));
  if (row < 0) return name;
  if (static_cast<size_t>(row) >= Points.size()) Points.resize(static_cast<size_t>(row) + 1);
  Points[static_cast<size_t>(row)] = name;
  return name;
}

void TCHBase::InsertRow(int row) {
  if (row < 0) row = 0;
  if (row > static_cast<int>(Points.size())) row = static_cast<int>(Points.size());
  Points.insert(Points.begin() + row, std::string());
}

void TCHBase::DeleteRow(int row) {
  if (row >= 0 && row < static_cast<int>(Points.size())) Points.erase(Points.begin() + row);
}

void TCHBase::PointTyped(int row, const char* text) {
  if (row < 0) return;
  std::string stored = StorePoint(row, text);
  if (Window) Window->SetData(0, row, stored.c_str());
  const TDataPoint* p = Lookup(Base(), stored);
  if (Window) {
    Window->SetData(4, row, TLinear(p ? p->X : NoValue).AsString());
    Window->SetData(5, row, TLinear(p ? p->Y : NoValue).AsString());
  }
  if (!IsArc(stored.c_str())) return;
  // An arc's middle point never stands beside another one.
  const int n = static_cast<int>(Points.size());
  const int prev = row == 0 ? n - 1 : row - 1;
  const int next = row == n - 1 ? 0 : row + 1;
  if (!IsArc(Points[static_cast<size_t>(prev)].c_str()) && !IsArc(Points[static_cast<size_t>(next)].c_str()))
    return;
  MessageBox(MessageOwner(Owner ? Owner->OwnerWindow() : nullptr), "Точка уже принадлежит дуге", "Orvena", MB_OK);
  std::string plain = PlainNumber(stored);
  Points[static_cast<size_t>(row)] = plain;
  if (Window) Window->SetData(0, row, plain.c_str());
}

void TCHBase::CoordinateTyped(int column, int row, const char* xText, const char* yText) {
  if ((column != 4 && column != 5) || row < 0 || static_cast<size_t>(row) >= Points.size()) return;
  TLinear x, y;
  x.SetFromString(xText ? xText : "");
  y.SetFromString(yText ? yText : "");
  if (!IsSet(x) && !IsSet(y)) return;
  TDataTable* base = Base();
  const std::string name = PlainNumber(Points[static_cast<size_t>(row)]);
  const TDataPoint* p = Lookup(base, name);
  const std::string far = CoordinatesProblem(name.c_str(), IsSet(x) ? double(x) : 0.0, IsSet(y) ? double(y) : 0.0);
  if (!far.empty()) {
    // The cell shows again what the base holds.
    MessageBox(MessageOwner(Owner ? Owner->OwnerWindow() : nullptr), far.c_str(), "Orvena", MB_OK);
    if (Window) Window->SetData(column, row, TLinear(p ? (column == 4 ? p->X : p->Y) : NoValue).AsString());
    return;
  }
  if (!p || p->Kind == pkUser) {
    // A point enters the base only with both of its coordinates: the one
    // not yet typed is no value, never a zero.
    if (base && IsSet(x) && IsSet(y)) base->AddPoint(name.c_str(), x, y, pkUser);
    return;
  }
  Host().SetStatusText(("Вы не можете изменить координаты точки " + name).c_str());
  if (Window) Window->SetData(column, row, TLinear(column == 4 ? p->X : p->Y).AsString());
}

// A coordinate of the base is the bytes of its double behind 'b'; a text
// waiting for its point follows 't'.
bool TCHBase::CellValue(int column, int row, const char* cellText, std::string& value) const {
  if (row < 0 || static_cast<size_t>(row) >= Points.size()) return false;
  const std::string& entry = Points[static_cast<size_t>(row)];
  if (column == 0) {
    value = entry;
    return true;
  }
  if (column != 4 && column != 5) return false;
  const TDataPoint* p = Lookup(Base(), entry);
  if (!p) {
    value = std::string("t") + (cellText ? cellText : "");
    return true;
  }
  const double d = column == 4 ? p->X : p->Y;
  value = "b";
  value.append(reinterpret_cast<const char*>(&d), sizeof d);
  return true;
}

bool TCHBase::PutCellValue(int column, int row, const std::string& value) {
  if (row < 0 || static_cast<size_t>(row) >= Points.size()) return false;
  if (column == 0) {
    PointTyped(row, value.c_str());
    return true;
  }
  if ((column != 4 && column != 5) || value.empty()) return false;
  if (value[0] == 't') {
    if (Window) Window->SetData(column, row, value.c_str() + 1);
    return true;
  }
  double d;
  if (value[0] != 'b' || value.size() != 1 + sizeof d) return false;
  std::memcpy(&d, value.data() + 1, sizeof d);
  TDataTable* base = Base();
  const std::string name = PlainNumber(Points[static_cast<size_t>(row)]);
  const TDataPoint* p = Lookup(base, name);
  if (p && (column == 4 ? p->X : p->Y) != d) {
    if (p->Kind != pkUser) {
      Host().SetStatusText(("Вы не можете изменить координаты точки " + name).c_str());
    } else {
      const double x = column == 4 ? d : p->X, y = column == 5 ? d : p->Y;
      base->AddPoint(name.c_str(), x, y, pkUser);
    }
    p = Lookup(base, name);
  }
  if (Window) Window->SetData(column, row, p ? TLinear(column == 4 ? p->X : p->Y).AsString() : "");
  return true;
}

void TCHBase::AddCode(int row, const char* cellText) {
  if (row < 0) return;
  std::string text = cellText ? std::string(cellText, strnlen(cellText, PointLimit)) : std::string();
  text += "/";
  text += Host().BoundaryCode();
  if (text.size() > PointLimit) text.resize(PointLimit);
  if (static_cast<size_t>(row) >= Points.size()) Points.resize(static_cast<size_t>(row) + 1);
  Points[static_cast<size_t>(row)] = text;
  if (Window) Window->SetData(0, row, text.c_str());
}

void TCHBase::CmShowOnPlan() {
  const size_t n = Points.size();
  if (!LoadCoordinates()) return;
  double maxX = X[0], minX = X[0], maxY = Y[0], minY = Y[0];
  for (size_t i = 0; i < n && i < X.size(); ++i) {
    if (X[i] > maxX) maxX = X[i];
    if (Y[i] > maxY) maxY = Y[i];
    if (X[i] < minX) minX = X[i];
    if (Y[i] < minY) minY = Y[i];
  }
  ClearCoordinates();
  Host().ZoomPlan(maxX, maxY, minX, minY);
}

// ------------------------------------------------------------ coordinates

int TCHBase::LoadCoordinates() {
  UpdateFromWindow();
  if (Points.size() < 3) {
    Computed = 0;
    return 0;
  }
  ClearCoordinates();
  const TDataTable* base = Base();
  for (const std::string& entry : Points) {
    const TDataPoint* p = Lookup(base, entry);
    if (!p) {
      Computed = 0;
      ClearCoordinates();
      return 0;
    }
    X.emplace_back(p->X);
    Y.emplace_back(p->Y);
  }
  return 1;
}

int TCHBase::ClearCoordinates() {
  X.clear();
  Y.clear();
  return 1;
}

// ------------------------------------------------------------ the table

int TCHBase::Compute() {
  UpdateFromWindow();
  Computed = 0;
  const int n = static_cast<int>(Points.size());
  if (Window)
    for (int row = 0; row < n; ++row)
      for (int col = 1; col <= 3; ++col) Window->SetData(col, row, "");
  if (n < 3) return 0;

  ClearCoordinates();
  const TDataTable* base = Base();
  for (int k = 0; k < n; ++k) {
    const TDataPoint* p = Lookup(base, Points[static_cast<size_t>(k)]);
    if (!p) {
      if (Window) {
        Host().SetWindowStatusText(Window->OwnerWindow(),
                                   ("Нет координат точки " + PlainNumber(Points[static_cast<size_t>(k)])).c_str());
        if (Window) Window->SetCurPos(0, k);
      }
      ClearCoordinates();
      return 0;
    }
    X.emplace_back(p->X);
    Y.emplace_back(p->Y);
  }

  // The cross products are formed on coordinates reduced to the first
  // vertex: with zone coordinates of millions of metres each product would
  // swallow the hundredths of a square metre. Sides and directions take the
  // differences of the full coordinates.
  std::vector<double> x(static_cast<size_t>(n)), y(static_cast<size_t>(n));
  for (int k = 0; k < n; ++k) {
    x[static_cast<size_t>(k)] = X[static_cast<size_t>(k)] - X[0];
    y[static_cast<size_t>(k)] = Y[static_cast<size_t>(k)] - Y[0];
  }
  auto at = [n](int k) { return static_cast<size_t>((k % n + n) % n); };

  double area = 0, perimeter = 0;
  for (int k = 0; k < n; ++k) {
    size_t a = at(k), b = at(k + 1);
    perimeter += Rasst(X[a], Y[a], X[b], Y[b]);
    area += x[a] * y[b] - x[b] * y[a];
  }
  area *= 0.5;

  // Arc corrections: the polygon through P, I, N becomes the area bounded by
  // the arc P-I-N.
  for (int k = 0; k < n;) {
    if (!IsArc(Points[static_cast<size_t>(k)].c_str())) {
      ++k;
      continue;
    }
    const double XP = x[at(k - 1)], YP = y[at(k - 1)];
    const double XI = x[at(k)], YI = y[at(k)];
    const double XN = x[at(k + 1)], YN = y[at(k + 1)];
    const double D = (XI - XP) * (YI - YN) - (YI - YP) * (XI - XN);
    if (D == 0) {
      ++k;
      continue;
    }
    // The segment between the chord PN and the arc through I, taken from the
    // arc's own angle: a centre and radius formed here would lose every digit
    // of a flat arc.
    const double S = ArcSegmentArea(XP, YP, XI, YI, XN, YN);
    const double t = (XP * YI - XI * YP + XI * YN - XN * YI + XN * YP - XP * YN) / 2;
    const double s = area >= 0 ? 1 : -1;
    if (s * t > 0) area = std::fabs(area) - std::fabs(t) + S;
    else area = std::fabs(area) + std::fabs(t) - S;
    area = s * std::fabs(area);
    k += 2;
  }
  Area = std::fabs(area);
  Perimeter = perimeter;

  if (Window) {
    for (int k = 0; k < n; ++k) {
      size_t p = at(k - 1), i = at(k), q = at(k + 1);
      const double out = DirUgol(X[i], Y[i], X[q], Y[q]);
      Window->SetData(4, k, X[i].AsString());
      Window->SetData(5, k, Y[i].AsString());
      Window->SetData(3, k, TLinear(Rasst(X[i], Y[i], X[q], Y[q])).AsString());
      Window->SetData(2, k, TAngle(out).AsString());
      Window->SetData(1, k, TAngle(TurnAngle(X[p], Y[p], X[i], Y[i], X[q], Y[q])).AsString());
    }
    if (Host().HasPlan()) Host().RepaintPlan();
  }

  ClearCoordinates();
  Computed = 1;
  if (Window) {
    char text[128];
    std::snprintf(text, sizeof text, "Площадь контура составляет %.2f кв.м.", Area);
    Host().SetWindowStatusText(Window->OwnerWindow(), text);
  }
  return 1;
}

std::string TCHBase::ComputeProblem() const {
  if (Points.size() < 3) return "в контуре меньше трех точек";
  const TDataTable* base = Base();
  for (const std::string& entry : Points)
    if (!Lookup(base, entry)) return "нет координат точки " + PlainNumber(entry);
  return std::string();
}

void TCHBase::ComputeAsTyped() {
  if (ComputeProblem().empty()) {
    Compute();
    return;
  }
  Computed = 0;
  if (!Window) return;
  for (int row = 0; row < static_cast<int>(Points.size()); ++row)
    for (int col = 1; col <= 3; ++col) Window->SetData(col, row, "");
}

// ------------------------------------------------------------ DXF labels

int TCHBase::WriteDXFLabels(std::ostream& out) {
  if (!LoadCoordinates()) return 0;
  const size_t n = X.size();
  std::string text;
  for (size_t i = 0; i < n; ++i) {
    const size_t p = (i + n - 1) % n, q = (i + 1) % n;
    const double out_ = DirUgol(X[i], Y[i], X[q], Y[q]);
    const std::string y = Fixed2(Y[i]), x = Fixed2(X[i]);
    text += "0\r\nTEXT\r\n1\r\n";
    text += TAngle(TurnAngle(X[p], Y[p], X[i], Y[i], X[q], Y[q])).AsString();
    text += "\r\n10\r\n" + y + "\r\n20\r\n" + x + "\r\n40\r\n1\r\n11\r\n" + y + "\r\n21\r\n" + x +
            "\r\n62\r\n1\r\n8\r\nangle\r\n";
    const double d = Rasst(X[i], Y[i], X[q], Y[q]);
    text += "0\r\nTEXT\r\n1\r\n";
    text += TLinear(d).AsString();
    text += "\r\n10\r\n" + Fixed2(Y[i] + d * std::sin(out_) * 0.5) + "\r\n20\r\n" +
            Fixed2(X[i] + d * std::cos(out_) * 0.5) + "\r\n40\r\n1\r\n62\r\n1\r\n8\r\ndistance\r\n";
  }
  out << text;
  ClearCoordinates();
  return 1;
}

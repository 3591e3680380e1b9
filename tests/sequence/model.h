// What a user's step must do to the work, told from the work before it and
// the step alone: the model the sequence test holds the program to. It
// reads the typed texts itself and knows nothing of how the program does
// it.
#pragma once
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "novalue.h"

namespace model {

// The item windows the user types in, and their columns a user may type in.
enum Window { Page, Parcel, Building, Traverse, kWindows };

inline bool Editable(Window w, int col) {
  if (w == Page) return col <= 2;
  if (w == Traverse) return col == 0;
  return col == 0 || col == 4 || col == 5;
}

// How many characters an edit of the column takes.
inline size_t TypedWidth(Window w, int col) { return (w == Parcel || w == Building) && col >= 4 ? 13 : 20; }

// One observation of a station page.
struct Observation {
  std::string name;
  double direction = NoValue, distance = NoValue;
};

struct Point {
  double x = 0, y = 0;
  int kind = 0;
};
enum { kSource = 0, kUser = 3 };

// The work as the model sees it: the pages, the point numbers of the
// parcel, the building and the traverse, the base, and the coordinates that
// wait in a contour's row for a point the base lacks (by row).
struct State {
  std::vector<std::pair<std::string, std::vector<Observation>>> pages;
  std::array<std::vector<std::string>, kWindows> points;
  std::map<std::string, Point> base;
  std::array<std::map<int, std::array<std::string, 2>>, kWindows> waiting;

  std::vector<Observation>* Station(const std::string& name) {
    for (auto& [station, obs] : pages)
      if (station == name) return &obs;
    return nullptr;
  }
  // The rows of a window.
  size_t Rows(Window w) {
    if (w == Page) {
      auto* obs = Station("1");
      return obs ? obs->size() : 0;
    }
    return points[w].size();
  }
};

inline bool Blank(const std::string& t) { return t.find_first_not_of(" \t") == std::string::npos; }

inline std::string Plain(const std::string& name) { return !name.empty() && name[0] == '@' ? name.substr(1) : name; }

enum class Reading { Blank, Read, NotRead, Unsure };

// One decimal number, blanks around it, a sign, "." or "," before its
// fraction, no exponent; its whole and fraction digits apart.
inline Reading Decimal(const std::string& text, int& sign, std::string& whole, std::string& fraction) {
  if (Blank(text)) return Reading::Blank;
  const size_t b = text.find_first_not_of(" \t"), e = text.find_last_not_of(" \t");
  std::string t = text.substr(b, e - b + 1);
  sign = 1;
  size_t i = 0;
  if (t[0] == '-' || t[0] == '+') sign = t[i++] == '-' ? -1 : 1;
  whole.clear();
  fraction.clear();
  bool point = false;
  for (; i < t.size(); ++i) {
    const char c = t[i];
    if (c >= '0' && c <= '9') (point ? fraction : whole) += c;
    else if ((c == '.' || c == ',') && !point) point = true;
    else return Reading::NotRead;
  }
  return whole.empty() && fraction.empty() ? Reading::NotRead : Reading::Read;
}

inline Reading Number(const std::string& text, double& v) {
  int sign;
  std::string whole, fraction;
  const Reading r = Decimal(text, sign, whole, fraction);
  if (r == Reading::Read) v = sign * std::strtod(("0" + whole + "." + fraction + "0").c_str(), nullptr);
  return r;
}

// A direction typed in angle format `mode` (1 radians, 2 grads, 3 degrees,
// 4 ггг.ммм, 5 ггг.ммсс), in radians. Texts with degree, minute or second
// signs are not the model's to read.
inline Reading Angle(const std::string& text, int mode, double& v) {
  if (text.find_first_of("\xB0'\"") != std::string::npos) return Reading::Unsure;
  if (!Blank(text) && text.find_first_not_of(" \t") < text.find_last_not_of(" \t") &&
      text.substr(text.find_first_not_of(" \t"), text.find_last_not_of(" \t") - text.find_first_not_of(" \t"))
              .find_first_of(" \t") != std::string::npos)
    return Reading::Unsure;
  int sign;
  std::string whole, f;
  const Reading r = Decimal(text, sign, whole, f);
  if (r != Reading::Read) return r;
  const double pi = 3.14159265358979323846;
  const double number = std::strtod(("0" + whole + "." + f + "0").c_str(), nullptr);
  double degrees = 0;
  switch (mode) {
    case 1: v = sign * number; return r;
    case 2: v = sign * number * pi / 200; return r;
    case 3: degrees = number; break;
    case 4:
    case 5: {
      while (f.size() < 4) f += '0';
      const double d = std::strtod(("0" + whole).c_str(), nullptr);
      const double m = mode == 4 ? std::strtod((f.substr(0, 2) + "." + f.substr(2)).c_str(), nullptr)
                                 : std::strtod(f.substr(0, 2).c_str(), nullptr);
      const double s = mode == 4 ? 0 : std::strtod((f.substr(2, 2) + "." + f.substr(4) + "0").c_str(), nullptr);
      if (m >= 60 || s >= 60) return Reading::NotRead;
      degrees = d + m / 60 + s / 3600;
      break;
    }
    default: return Reading::Unsure;
  }
  v = sign * degrees * pi / 180;
  return r;
}

// A coordinate as the base stores a user's: n = floor((v + 0.005) * 100), the
// product taken as a double before the floor, and n / 100. Halves go up, as
// far as the sum and the product, each rounded to a double, hold them: a
// typed 24.205 is 24.2049999... in binary and stays 24.20.
inline double Centimetres(double v) { return std::floor((v + 0.005) * 100) / 100; }

// A coordinate as the base's files write it.
inline std::string Written(double v) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.2f", v);
  return buf;
}

inline bool Same(double a, double b) {
  if (a == NoValue || b == NoValue) return a == b;
  return std::fabs(a - b) <= 1e-9 * std::max(1.0, std::fabs(a));
}

// What a step's prediction leaves open: rows whose number may have lost its
// arc marker and whose waiting coordinates are not told, and numbers whose
// waiting coordinates are not told in any window; a window whose rows may
// grow by empty ones at the end.
struct Expectation {
  State want;
  std::set<std::pair<int, int>> looseRows;
  std::set<std::string> looseNames;
  int grows = -1;
  // A typed coordinate the contour refused after the grid took it, one that
  // changes nothing, or a user's no: the work stays as it was, and no undo
  // step is made.
  bool refused = false;
};

// A value carried by a copy: a number, or a text.
struct Carried {
  bool number = false;
  double value = NoValue;
  std::string text;
};
struct Clip {
  bool known = false;
  bool fromText = false;  // the lines of a text put on the clipboard
  Window from = Page;
  int col = 0;
  std::vector<std::vector<Carried>> cells;
};

// The steps' effects on the work. `answer`: 0 yes, 1 no, 2 cancel.
class Model {
 public:
  int mode = 1;
  std::string code;  // the work's boundary code
  // What waits for a number in a contour window, typed there before; none
  // where the window's history is not known.
  std::function<std::optional<std::array<std::string, 2>>(Window, const std::string&)> waits;

  // The text typed into cell (col, row) taken by the work; false when the
  // model cannot tell what it does.
  bool Commit(Expectation& e, Window w, int col, int row, const std::string& text, int answer) {
    State& s = e.want;
    if (row < 0 || size_t(row) >= s.Rows(w)) return false;
    if (w == Page) {
      Observation& o = (*s.Station("1"))[size_t(row)];
      if (col == 0) {
        if (text.find(' ') != std::string::npos) return false;
        o.name = text.substr(0, 20);
        return true;
      }
      double v = NoValue;
      const Reading r = col == 1 ? Angle(text, mode, v) : Number(text, v);
      if (r == Reading::Unsure) return false;
      if (r == Reading::NotRead) return true;  // refused aloud: the value stays
      if (col == 1) o.direction = v;
      else o.distance = v > 0 ? v : NoValue;
      return true;
    }
    std::vector<std::string>& points = s.points[w];
    if (col == 0) {
      if (text.find(' ') != std::string::npos) return false;
      points[size_t(row)] = text.substr(0, 20);
      if (w == Traverse) return true;
      // The row shows the point the number names; what waited in it was
      // the old number's.
      if (text[0] == '@') e.looseRows.insert({w, row});
      Named(e, w, row);
      return true;
    }
    if (w == Traverse) return false;
    const std::string name = Plain(points[size_t(row)]);
    if (name.empty()) {  // refused aloud, the cell emptied
      e.refused = !Blank(text);
      return true;
    }
    for (size_t r = 0; r < points.size(); ++r)
      if (int(r) != row && Plain(points[r]) == name) return false;
    double v = NoValue;
    const Reading r = Number(text, v);
    if (r == Reading::NotRead) return true;
    if (r == Reading::Read && std::fabs(v) >= 1e8) return false;  // beyond the base's reach
    const int k = col == 4 ? 0 : 1;
    auto at = s.base.find(name);
    if (at != s.base.end()) {
      if (r == Reading::Blank) return false;
      Point& p = at->second;
      Point q = p;
      (k == 0 ? q.x : q.y) = Centimetres(v);
      e.refused = true;
      if (q.x == p.x && q.y == p.y) return p.kind == kUser || p.kind == kSource;
      if (p.kind != kUser) return p.kind == kSource;  // not the user's to move: refused
      if (answer == 0) {
        p = {q.x, q.y, kUser};
        e.refused = false;
      }
      return true;
    }
    std::array<std::string, 2> texts = s.waiting[w].count(row) ? s.waiting[w][row] : std::array<std::string, 2>{};
    texts[k] = r == Reading::Blank ? "" : text;
    double x = 0, y = 0;
    if (Number(texts[0], x) == Reading::Read && Number(texts[1], y) == Reading::Read) {
      if (std::fabs(x) >= 1e8 || std::fabs(y) >= 1e8) return false;
      s.base[name] = {Centimetres(x), Centimetres(y), kUser};
      Settle(e);
      return true;
    }
    if (Blank(texts[0]) && Blank(texts[1])) s.waiting[w].erase(row);
    else s.waiting[w][row] = texts;
    return true;
  }

  // Ctrl+Q on `row`: the number (the open edit's text when it is the
  // number's) with the boundary code; a coordinate being typed goes to the
  // new number.
  bool AddCode(Expectation& e, Window w, int row, bool editing, int col, const std::string& typed, int answer) {
    State& s = e.want;
    if (w == Traverse || row < 0 || size_t(row) >= s.Rows(w)) return false;
    const std::string number =
        editing && col == 0 ? typed : w == Page ? (*s.Station("1"))[size_t(row)].name : s.points[w][size_t(row)];
    const std::string coded = (number + "/" + code).substr(0, 20);
    if (w == Page) {
      (*s.Station("1"))[size_t(row)].name = coded;
    } else {
      s.points[w][size_t(row)] = coded;
      Named(e, w, row);
    }
    if (editing && col != 0) return Commit(e, w, col, row, typed, answer);
    return true;
  }

  // A point given by the base's window (`imported` false) or an import.
  // Where the base holds it as its files write the coordinates given,
  // nothing is asked and it stays; the base's window makes a computed one
  // the user's.
  bool Give(Expectation& e, const std::string& name, double x, double y, int answer, bool imported) {
    auto at = e.want.base.find(name);
    if (at != e.want.base.end()) {
      Point& p = at->second;
      if (Written(p.x) == Written(Centimetres(x)) && Written(p.y) == Written(Centimetres(y))) {
        if (!imported && p.kind != kSource) p.kind = kUser;
        return true;
      }
      if (answer != 0) return true;
    }
    e.want.base[name] = {Centimetres(x), Centimetres(y), kUser};
    Settle(e);
    return true;
  }

  // A point deleted by the base's window; false when it stays.
  bool Delete(Expectation& e, const std::string& name) {
    auto at = e.want.base.find(name);
    if (at == e.want.base.end() || at->second.kind == kSource) return false;
    e.want.base.erase(at);
    return true;
  }

  // A row deleted with its number.
  bool DeleteRow(Expectation& e, Window w, int row) {
    State& s = e.want;
    if (s.Rows(w) < 2 || row < 0 || size_t(row) >= s.Rows(w)) return false;
    if (w == Page) {
      auto& obs = *s.Station("1");
      obs.erase(obs.begin() + row);
      return true;
    }
    s.points[w].erase(s.points[w].begin() + row);
    std::map<int, std::array<std::string, 2>> moved;
    for (auto& [r, texts] : s.waiting[w])
      if (r != row) moved[r > row ? r - 1 : r] = texts;
    s.waiting[w] = moved;
    return true;
  }

  // The clipboard put down at (col, row) of window `w`.
  bool Paste(Expectation& e, const Clip& clip, Window w, int col, int row, int answer) {
    if (!clip.known) return false;
    // A line of empty texts goes as an empty line, which counts for nothing.
    for (const auto& line : clip.cells) {
      bool empty = true;
      for (const Carried& v : line) empty = empty && !v.number && v.text.empty();
      if (empty && !clip.fromText) return false;
    }
    for (size_t i = 0; i < clip.cells.size(); ++i)
      for (size_t j = 0; j < clip.cells[i].size(); ++j) {
        const int c = col + int(j), r = row + int(i);
        if (c > 5) continue;
        if (size_t(r) >= e.want.Rows(w)) return false;
        if (!Editable(w, c)) continue;
        const Carried& v = clip.cells[i][j];
        if (!v.number) {
          if (!Commit(e, w, c, r, v.text, answer)) return false;
          continue;
        }
        // A number goes only where it came from: a value of its kind.
        if (KindOf(clip.from) != KindOf(w) || clip.col + int(j) != c) return false;
        if (w == Page) {
          Observation& o = (*e.want.Station("1"))[size_t(r)];
          (c == 1 ? o.direction : o.distance) = v.value;
          continue;
        }
        const std::string name = Plain(e.want.points[w][size_t(r)]);
        auto at = name.empty() ? e.want.base.end() : e.want.base.find(name);
        if (at == e.want.base.end()) return false;
        Point& p = at->second;
        // A computed or given point is not the user's to move: refused
        // aloud; the user's asks before it changes.
        double& held = c == 4 ? p.x : p.y;
        if (p.kind != kUser || held == v.value) continue;
        // The base holds a user's point to the centimetre: a value it
        // already holds so, written alike, asks nothing and changes nothing.
        const double rounded = Centimetres(v.value);
        if (Written(held) == Written(rounded) || answer != 0) continue;
        held = rounded;
      }
    return true;
  }

  // Row `row` of a contour names a number anew: it shows what waits for
  // that number in the window.
  void Named(Expectation& e, Window w, int row) {
    e.want.waiting[w].erase(row);
    const std::string name = Plain(e.want.points[w][size_t(row)]);
    if (name.empty() || e.want.base.count(name)) return;
    const auto texts = waits ? waits(w, name) : std::nullopt;
    if (!texts) e.looseNames.insert(name);
    else if (!Blank((*texts)[0]) || !Blank((*texts)[1])) e.want.waiting[w][row] = *texts;
  }

  // Rows whose number the base now holds wait for nothing.
  static void Settle(Expectation& e) {
    for (int w = Parcel; w <= Building; ++w)
      for (auto it = e.want.waiting[w].begin(); it != e.want.waiting[w].end();)
        it = e.want.base.count(Plain(e.want.points[w][size_t(it->first)])) ? e.want.waiting[w].erase(it)
                                                                            : std::next(it);
  }

 private:
  static int KindOf(Window w) { return w == Building ? Parcel : w; }
};

}  // namespace model

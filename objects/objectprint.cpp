// The land object's own prints: the header block of its reports, the title
// page of the case file, and the reports of its four documents with the act
// of handing the boundary marks over.
#include "fixedfield.h"
#include "objectprint.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include "classificator.h"
#include "gdi.h"
#include "goodtextdc.h"
#include "landobject.h"
#include "modal.h"
#include "printframe.h"
#include "tdate.h"
#include "workinfo.h"

namespace {

TDate Clock() { return TDate(); }

// A name of a subject in its register: kind 1 legal, 2 natural; "" else.
std::string SubjectName(const TObject* object, int kind, int index, bool full) {
  TObjectHost* host = object ? object->ObjectHost : nullptr;
  if (!host) return std::string();
  if (kind == lkUridical) {
    TUridicalRegister* r = host->UridicalSubjects();
    if (!r || index < 0 || index >= r->Count()) return std::string();
    const TUridicalSubject* s = (*r)[index];
    return full ? FieldText(s->FullName, sizeof s->FullName) : FieldText(s->ShortName, sizeof s->ShortName);
  }
  if (kind == lkPhisical) {
    TPhisicalRegister* r = host->PhisicalSubjects();
    if (!r || index < 0 || index >= r->Count()) return std::string();
    const TPhisicalSubject* s = (*r)[index];
    return full ? FieldText(s->FullName, sizeof s->FullName) : FieldText(s->ShortName, sizeof s->ShortName);
  }
  return std::string();
}

// Measures `text` word-wrapped in (250, top, 1850, bottom) with `measure`
// flags, draws it with `draw` flags; returns the measured bottom.
int Wrapped(TDC& dc, const std::string& text, int top, int bottom, unsigned measure, unsigned draw) {
  TRect r(250, top, 1850, bottom);
  dc.DrawText(text.c_str(), -1, r, measure | DT_CALCRECT);
  r.right = 1850;
  dc.DrawText(text.c_str(), -1, r, draw);
  return r.bottom;
}

// The text of a key: "Не найдено" (the classifier's own answer) only for a
// key the file does not hold; a key with an empty text prints empty.
std::string KeyOrMissing(TClassificator& classifier, int key) {
  char text[256];
  classifier.GetValue(key, text, sizeof text);
  return text;
}

std::string Number(int value) { return std::to_string(value); }

// The frame every document report shares: the first page with its header
// band, the title and the object's header block, then the table and the
// signatures; the report's own page is ended.
void Report(TObjectDocument& d, TPrintFrame& frame, TDC& dc, const char* title, TTablePrint& table) {
  const int step = PrintLineStep();
  int y = -100;
  dc.StartPage();
  dc.SetMapMode(MM_LOMETRIC);
  dc.SelectObject(PrintFontOf(0));
  dc.SelectObject(TPen(TColor(0, 0, 0), 3, PS_SOLID));
  frame.PrintPageHeader(dc, 0);
  dc.SelectObject(PrintFontOf(3));
  y = Wrapped(dc, title, y, y - 10 * step, DT_CENTER, DT_CENTER);
  dc.SelectObject(PrintFontOf(0));
  if (d.Owner) d.Owner->PrintHeader(dc, y);
  table.Left = 250;
  table.Top = -100;
  table.Flags = tpRuledRows | tpWrappedRows;
  y -= 50;
  table.Print(dc, y, 0);
  y -= 50;
  frame.PrintSignatures(dc, y);
  dc.EndPage();
}

}  // namespace

TDate (*PrintToday)() = Clock;

namespace {

constexpr int TextLeft = 250, TextWidth = 1600;

int Width(const TDC& dc, const std::string& text) { return text.empty() ? 0 : dc.GetTextExtent(text.c_str()).cx; }

// The value of a header line cut at blanks into lines of the text width, the
// first after a label `labelWidth` wide, in the font selected; a word wider
// than a line is cut where the line ends.
std::vector<std::string> WrappedValue(const TDC& dc, int labelWidth, const std::string& value) {
  std::vector<std::string> lines;
  const size_t n = value.size();
  size_t pos = 0;
  while (pos < n) {
    const bool first = lines.empty();
    if (!first) {
      pos = value.find_first_not_of(' ', pos);
      if (pos == std::string::npos) break;
    }
    const int room = first ? TextWidth - labelWidth : TextWidth;
    size_t cut = pos;
    for (;;) {
      const size_t word = value.find_first_not_of(' ', cut);
      if (word == std::string::npos) break;
      size_t end = value.find(' ', word);
      if (end == std::string::npos) end = n;
      if (Width(dc, value.substr(pos, end - pos)) > room) break;
      cut = end;
    }
    if (cut == pos) {
      if (first) {  // the label stands alone; the value starts below it
        lines.emplace_back();
        continue;
      }
      cut = pos + 1;
      while (cut < n && Width(dc, value.substr(pos, cut + 1 - pos)) <= room) ++cut;
    }
    lines.push_back(value.substr(pos, cut - pos));
    pos = cut;
  }
  if (lines.empty()) lines.emplace_back();
  return lines;
}

}  // namespace

void PrintHeaderLine(TDC& dc, int& y, const char* label, const std::string& value) {
  dc.SelectObject(PrintFontOf(1));
  const TSize l = dc.GetTextExtent(label);
  const int boldValue = Width(dc, value);
  dc.SelectObject(PrintFontOf(2));
  const int italicValue = Width(dc, value);
  // A pair wider than the text width wraps its value onto further lines,
  // each centred, so that no word falls off the page.
  std::vector<std::string> lines{value};
  std::vector<int> widths{l.cx + boldValue};
  if (l.cx + std::max(boldValue, italicValue) > TextWidth) {
    lines = WrappedValue(dc, l.cx, value);
    widths.clear();
    for (size_t i = 0; i < lines.size(); ++i) widths.push_back((i == 0 ? l.cx : 0) + Width(dc, lines[i]));
  }
  // On a drawing that keeps its labels apart the line is one label: label
  // and value are written together (the label's margin would refuse the
  // value that starts where it ends) and the whole line is kept free of the
  // drawing's own labels.
  auto* drawing = dynamic_cast<TGoodTextDC*>(&dc);
  TDC& out = drawing ? drawing->Target() : dc;
  for (size_t i = 0; i < lines.size(); ++i) {
    const int x = TextLeft + (TextWidth - widths[i]) / 2;
    const int valueX = i == 0 ? x + l.cx : x;
    if (i == 0) {
      dc.SelectObject(PrintFontOf(1));
      out.TextOut(x, y, label);
      dc.SelectObject(PrintFontOf(2));
    }
    if (!lines[i].empty()) out.TextOut(valueX, y, lines[i].c_str());
    if (drawing) {
      const TPoint pen = drawing->GetCurrentPosition();
      drawing->PaintRectangle(x, y, widths[i] + 10, l.cy + 10, 0);
      drawing->MoveTo(pen.x, pen.y);
    }
    y = int(y - 1.1 * l.cy);
  }
}

std::string TObject::LandUserShortName() const { return SubjectName(this, LandUserKind, LandUserIndex, false); }
std::string TObject::LandUserFullName() const { return SubjectName(this, LandUserKind, LandUserIndex, true); }

int TObject::PrintHeader(TDC& dc, int& y) {
  PrintHeaderLine(dc, y, "Производитель работ : ", FieldText(WorkInfo.Firm, sizeof WorkInfo.Firm));
  PrintHeaderLine(dc, y, LandUserKind == lkPhisical ? "Заказчик : " : "Объект : ", LandUserShortName());
  PrintHeaderLine(dc, y, "Адрес работ : ", GetAddress());
  dc.SelectObject(PrintFontOf(0));
  return 1;
}

void TObject::PrintTitle(TDC& dc) {
  const int step = PrintLineStep();
  dc.StartPage();
  dc.SetMapMode(MM_LOMETRIC);
  dc.SelectObject(PrintFontOf(3));
  auto line = [&](const std::string& text, int top, unsigned align) {
    return Wrapped(dc, text, top, top - 2 * step, DT_WORDBREAK | align, DT_WORDBREAK | align) - 2 * step;
  };
  int y = line("Д Е Л О  №________ ", -700, DT_CENTER);
  dc.SelectObject(PrintFontOf(0));
  y = line("по выполнению натурных землеустроительных", y, DT_CENTER);
  y = line("работ для предоставления земельного участка", y, DT_CENTER);
  y = line(GetAddress(), y, DT_CENTER);
  line(LandUserFullName(), y, DT_CENTER);
  y = line("Кадастровый номер_______________", -2000, DT_LEFT);
  y = line("Санкт-Петербург", y, DT_CENTER);
  line(std::to_string(PrintToday().Year()) + " г.", y, DT_CENTER);
  dc.EndPage();
}

int TAreaDescription::Print(TPrintFrame& frame, TDC& dc) {
  UpdateFromWindow();
  const std::vector<int> rows = FilledRows();
  if (rows.empty()) return 0;
  TClassificator classifier(ClassifierPath().c_str());
  TTablePrint table;
  table.Bottom = -2550;
  table.Columns.reserve(5);  // the cells below are filled through references
  auto& n = table.AddColumn("№", 100, 1);
  auto& kind = table.AddColumn("Характеристика участка", 640, 4);
  auto& terms = table.AddColumn("Условия пользования", 640, 4);
  auto& area = table.AddColumn("Площадь (кв.м.)", 220, 1);
  for (size_t k = 0; k < rows.size(); ++k) {
    const size_t i = size_t(rows[k]);
    n.Cells.push_back(Number(int(k) + 1));
    kind.Cells.push_back(KeyOrMissing(classifier, Codes[i]));
    terms.Cells.push_back(" ");
    area.Cells.push_back(SquareMetresText(Areas[i]));
  }
  Report(*this, frame, dc, "Ведомость площадей", table);
  return 1;
}

int TAreaByType::Print(TPrintFrame& frame, TDC& dc) {
  UpdateFromWindow();
  const std::vector<int> rows = FilledRows();
  if (rows.empty()) return 0;
  TClassificator classifier(ClassifierPath().c_str());
  TTablePrint table;
  table.Bottom = -2550;
  table.Columns.reserve(5);  // the cells below are filled through references
  auto& n = table.AddColumn("№", 100, 1);
  auto& code = table.AddColumn("Код", 150, 4);
  auto& kind = table.AddColumn("Вид земель", 890, 4);
  auto& area = table.AddColumn("Площадь", 200, 1);
  auto& note = table.AddColumn("Примечание", 260, 1);
  double total = 0;
  for (size_t k = 0; k < rows.size(); ++k) {
    const size_t i = size_t(rows[k]);
    n.Cells.push_back(Number(int(k) + 1));
    code.Cells.push_back(Number(Codes[i]));
    kind.Cells.push_back(KeyOrMissing(classifier, Codes[i]));
    area.Cells.push_back(SquareMetresText(Areas[i]));
    note.Cells.push_back(" ");
    total += WholeSquareMetres(Areas[i]);  // the total adds the figures shown above it
  }
  n.Cells.push_back("");
  code.Cells.push_back("");
  kind.Cells.push_back("Итого");
  area.Cells.push_back(SquareMetresText(total));
  note.Cells.push_back(" ");
  Report(*this, frame, dc, "Экспликация земель по видам", table);
  return 1;
}

int TDocumentList::Print(TPrintFrame& frame, TDC& dc) {
  UpdateFromWindow();
  const std::vector<int> rows = FilledRows();
  if (rows.empty()) return 0;
  TClassificator classifier(ClassifierPath().c_str());
  TTablePrint table;
  table.Bottom = -2700;
  table.Columns.reserve(5);  // the cells below are filled through references
  auto& n = table.AddColumn("№", 100, 4);
  auto& doc = table.AddColumn("Содержание документа", 900, 4);
  auto& sheets = table.AddColumn("Номера листов", 200, 4);
  auto& count = table.AddColumn("Кол-во листов", 200, 1);
  auto& note = table.AddColumn("Примечание", 300, 1);
  for (size_t k = 0; k < rows.size(); ++k) {
    n.Cells.push_back(Number(int(k) + 1));
    doc.Cells.push_back(KeyOrMissing(classifier, Codes[size_t(rows[k])]));
    sheets.Cells.push_back(" ");
    count.Cells.push_back(" ");
    note.Cells.push_back(" ");
  }
  Report(*this, frame, dc, "Опись документов", table);
  return 1;
}

int TMZTablePrint::PrintHeader(TDC& dc, int& y) {
  dc.SetMapMode(MM_LOMETRIC);
  dc.SelectObject(TPen(TColor(0, 0, 0), 3, PS_SOLID));
  if (Client) Client->PrintPageHeader(dc, 0);
  dc.SelectObject(PrintFontOf(1));
  TRect r(Left, y, RightX, y - RowHeight);
  dc.DrawText("Описание межевых знаков (продолжение)", -1, r, DT_CENTER);
  y -= 2 * RowHeight;
  dc.SelectObject(PrintFontOf(0));
  return 1;
}

int TMZDescription::Print(TPrintFrame& frame, TDC& dc) {
  UpdateFromWindow();
  const int akt = PrintAkt(dc, &frame);
  return PrintDescription(frame, dc) | akt;
}

int TMZDescription::PrintDescription(TPrintFrame& frame, TDC& dc) {
  UpdateFromWindow();
  const std::vector<int> rows = FilledRows();
  if (rows.empty()) return 0;
  TClassificator classifier(ClassifierPath().c_str());
  TMZTablePrint table;
  table.Client = &frame;
  table.Bottom = -2550;
  table.Columns.reserve(2);  // the cells below are filled through references
  auto& number = table.AddColumn("Номер межевого знака", 420, 4);
  auto& kind = table.AddColumn("Краткое описание", 1180, 4);
  for (int row : rows) {
    number.Cells.push_back(Names[size_t(row)]);
    kind.Cells.push_back(KeyOrMissing(classifier, Codes[size_t(row)]));
  }
  Report(*this, frame, dc, "Описание межевых знаков", table);
  return 1;
}

std::vector<std::string> TMZDescription::Marks() const {
  std::vector<std::string> marks;
  for (const std::string& name : Names)
    if (!name.empty()) marks.push_back(name);
  return marks;
}

bool TMZDescription::HasAkt() const { return LandUserKind != lkNone && !Marks().empty(); }

std::string TMZDescription::PrintName() const { return HasAkt() ? "Акт межевых знаков" : "Описание межевых знаков"; }

int TMZDescription::PrintAkt(TDC& dc, TPrintFrame* frame) {
  UpdateFromWindow();
  const std::vector<std::string> marks = Marks();
  if (!HasAkt()) {
    const char* why =
        "Акт сдачи межевых знаков печататься не будет, не определены землепользователи, или нет межевых знаков!";
    if (frame) frame->PartRefused(why);
    else MessageBox(Owner ? Owner->MessageOwner() : nullptr, why, "Orvena", MB_OK);
    return 0;
  }
  const int L = PrintLineStep();
  const TFont bold = PrintFontOf(1), italic = PrintFontOf(2);
  const std::string firm = FieldText(WorkInfo.Firm, sizeof WorkInfo.Firm);
  const std::string admin = FieldText(WorkInfo.Administrator, sizeof WorkInfo.Administrator);
  const unsigned centred = DT_WORDBREAK | DT_CENTER;
  auto newPage = [&] {
    dc.StartPage();
    dc.SetMapMode(MM_LOMETRIC);
  };
  newPage();
  int y = -100;
  dc.SelectObject(PrintFontOf(3));
  y = Wrapped(dc, "А К Т", y, y - 2 * L, centred, centred);
  dc.SelectObject(bold);
  y = Wrapped(dc, "о сдаче межевых знаков под наблюдение за сохранностью", y, y - L, centred, centred);
  y = Wrapped(dc, "установленных при отводе земельного участка в натуре", y, y - L, centred, centred) - L;
  dc.SelectObject(italic);
  y = Wrapped(dc, Owner ? Owner->LandUserFullName() : std::string(), y, y - L, centred, centred) - L;
  y = Wrapped(dc, Owner ? Owner->GetAddress() : "", y, y - L, centred, centred) - L;

  const std::string user = SubjectName(Owner, LandUserKind, LandUserIndex, true);
  const std::string rep = SubjectName(Owner, RepKind, RepIndex, false);
  const int count = int(marks.size());
  std::string paragraph = "          Мы, нижеподписавшиеся, составили настоящий акт о том, что представитель  " + firm +
                          "   " + admin + "  сдал, а ";
  if (LandUserKind == lkPhisical)
    paragraph += " " + user + " принял";
  else if (RepKind == lkNone)
    paragraph += "представитель " + user + std::string(32, ' ') + "принял";
  else
    paragraph += "представитель " + user + "  " + rep + " принял";
  paragraph += " межевые знаки, в количестве " + std::to_string(count) +
               " штук, под наблюдение за сохранностью, согласно перечня:";
  y = Wrapped(dc, paragraph, y, y - 10 * L, centred, DT_WORDBREAK) - L;

  // The list of marks, broken to further sheets; every number is measured
  // before it is drawn, so none falls below the closing lines.
  auto measure = [&](const std::string& text) {
    TRect r(250, y, 1850, y);
    dc.DrawText(text.c_str(), -1, r, DT_WORDBREAK | DT_CALCRECT);
    return r.bottom;
  };
  auto breakPage = [&](const std::string& text, int bottom, int& sheet) {
    char note[64];
    std::snprintf(note, sizeof note, "(Продолжение см. лист № %d)", ++sheet);
    const std::string shown = text + note;
    TRect r(250, y, 1850, bottom);
    dc.DrawText(shown.c_str(), -1, r, DT_WORDBREAK);
    dc.EndPage();
    newPage();
    dc.SelectObject(italic);
    y = -100;
  };
  int sheet = 1;
  std::string text;
  for (int i = 0; i + 1 < count; ++i) {
    text += marks[size_t(i)] + ", ";
    const int bottom = measure(text);
    if (bottom <= -2350) {
      breakPage(text, bottom, sheet);
      text.clear();
    }
  }
  const std::string last = marks.back() + ".";
  if (!text.empty() && measure(text + last) <= -2350) {
    breakPage(text, measure(text), sheet);
    text.clear();
  }
  text += last;
  TRect list(250, y, 1850, -2350);
  dc.DrawText(text.c_str(), -1, list, DT_WORDBREAK);

  y = -2400;
  dc.SelectObject(bold);
  const char* made = "Акт составлен : ";
  dc.TextOut(250, y, made);
  const int madeWidth = dc.GetTextExtent(made).cx;
  dc.SelectObject(italic);
  dc.TextOut(250 + madeWidth, y, PrintToday().AsString().c_str());
  // A signatory's line: the label from the left, the name from x 1150 on
  // the label's line, or under the label when the label reaches that far;
  // both wrap within the band. The lower edge of the two.
  auto signatory = [&](const std::string& label, const std::string& name, int top) {
    dc.SelectObject(bold);
    TRect l(250, top, 1850, top);
    dc.DrawText(label.c_str(), -1, l, DT_WORDBREAK | DT_CALCRECT);
    TRect shown(250, top, 1850, l.bottom);
    dc.DrawText(label.c_str(), -1, shown, DT_WORDBREAK);
    const int nameTop = 250 + dc.GetTextExtent(label.c_str()).cx < 1150 ? top : l.bottom;
    dc.SelectObject(italic);
    TRect n(1150, nameTop, 1850, nameTop);
    dc.DrawText(name.c_str(), -1, n, DT_WORDBREAK | DT_CALCRECT);
    TRect named(1150, nameTop, 1850, n.bottom);
    dc.DrawText(name.c_str(), -1, named, DT_WORDBREAK);
    return std::min(l.bottom, n.bottom);
  };
  y -= L;
  const int repBottom = signatory("Представитель заказчика : ", rep, y);
  signatory("Представитель " + firm + ": ", admin, std::min(y - 3 * L, repBottom - 2 * L));
  dc.EndPage();
  return 1;
}

// The land objects of the topo-register file: each an "_ОБЪЕКТ" block that
// names its land users and points by their places in the two tables written
// before it.
#include <charconv>
#include <cstdio>
#include <cstring>
#include <vector>

#include "datatable.h"
#include "exports.h"
#include "fixedfield.h"
#include "fod.h"
#include "textout.h"
#include "workinfo.h"

namespace {

// The land users form one table, kind 2 first and kind 1 after the naturalCount entries of it:
// with naturalCount 3, kind 1 and index 0 give 3. An unset index or another kind gives -1.
int LandUserNumber(int kind, int index, int naturalCount) {
  if (index < 0) return -1;
  if (kind == 2) return index;
  if (kind == 1) return index + naturalCount;
  return -1;
}

// The contour's cells by their rows; false with the missing number and its
// row (from 0), or an empty number for a row that names no point.
bool Contour(std::string& out, const TFODContour& c, const TWrittenPoints& points, std::string& missing,
             size_t& row) {
  out += "_КОНТУР = [\r\n";
  for (row = 0; row < c.Points.size(); ++row) {
    const std::string& cell = c.Points[row];
    bool arc = !cell.empty() && cell[0] == '@';
    std::string name = arc ? cell.substr(1) : cell;
    // The reference is the point's row among the written points, so the point table of the file
    // must have been written from the same TWrittenPoints order.
    int ref = name.empty() ? -1 : points.Row(name);
    if (ref < 0) {
      missing = name;
      return false;
    }
    // The middle point of an arc goes into brackets of its own, which stand in place of the "@" of
    // the cell.
    out += arc ? " [ " + std::to_string(ref) + " ] " : std::to_string(ref) + " ";
  }
  out += "]\r\n";
  return true;
}

}  // namespace

std::string FodLandArea(double area) { return FixedText(area, 2); }

std::vector<std::string> FodPrefixCuts(int prefix) {
  std::string code = std::to_string(prefix);
  // A leading zero is lost in a number, so seven digits get it back: 1234567 gives 01, 0123,
  // 012345 and 01234567.
  if (code.size() == 7) code.insert(code.begin(), '0');
  std::vector<std::string> cuts;
  for (size_t n : {2, 4, 6, 8}) cuts.push_back(code.substr(0, n));
  return cuts;
}

// False means that stop holds the message and that out ends in the middle of the object, so the
// caller cannot use that text. An entry in notes does not stop the writing.
bool WriteObjectFOD(std::string& out, const TFODObject& o, int number, const TWrittenPoints& points, int naturalCount,
                    std::vector<TFODMessage>& notes, TFODMessage& stop) {
  auto fail = [&](std::string text, std::string caption = std::string()) {
    stop = {std::move(text), std::move(caption)};
    return false;
  };
  out += "\r\n_ОБЪЕКТ = [ \r\n_ИДЕНТИФИКАЦИЯ_ОБЪЕКТА = [\r\n";
  if (o.LandUserIndex == -1) return fail(FormatText("Не определен землевладелец по объекту %d", number));
  out += std::to_string(LandUserNumber(o.LandUserKind, o.LandUserIndex, naturalCount)) + "\r\n";
  out += "[ " + FodQuoted(o.PostIndex) + " ";
  for (const std::string& cut : FodPrefixCuts(o.Prefix)) out += cut + " \"\" ";
  out += std::to_string(o.Geonym) + " \"\" " + FodQuoted(o.House) + " ]\r\n";
  out += " ] \r\n";

  out += "_ОПИСЬ_ДОКУМЕНТОВ = [ \r\n";
  // An empty document text still takes a line, so the texts after it keep their places.
  for (const std::string& text : o.DocumentTexts) out += text.empty() ? "\r\n" : FodQuoted(text) + "\r\n";
  out += "]\r\n";

  out += "_ЭКСПЛИКАЦИЯ_ЗЕМЕЛЬ = [\r\n";
  for (const auto& [kind, area] : o.Lands) out += "[ [ " + std::to_string(kind) + " ]  " + FodLandArea(area) + " ]\r\n";
  out += "]\r\n";

  out += "_АКТ_СДАЧИ_МЗ = [ [\r\n";
  for (const std::string& mark : o.Marks) {
    // An empty mark is skipped, while one whose point was not written stops the export, as its
    // reference would have no row.
    if (mark.empty()) continue;
    int ref = points.Row(mark);
    if (ref < 0) return fail("Не могу найти точку в м.з. при формировании ФОДа", mark);
    out += std::to_string(ref) + " ";
  }
  out += "]\r\n";
  // The land user who accepts the marks and the one who represents it, each
  // named in its own note.
  if (o.ActLandUserIndex == -1)
    notes.push_back({FormatText("Не определен землепользователь в акте сдачи межевых по объекту %d", number), ""});
  if (o.ActRepIndex == -1)
    notes.push_back(
        {FormatText("Не определен представитель землепользователя в акте сдачи межевых по объекту %d", number), ""});
  out += "_СДАЛ =  " + FodQuoted(FieldText(WorkInfo.Administrator, sizeof WorkInfo.Administrator)) + " \r\n";
  out += "_ПРИНЯЛ = [ " + std::to_string(LandUserNumber(o.ActLandUserKind, o.ActLandUserIndex, naturalCount)) + " " +
         std::to_string(LandUserNumber(o.ActRepKind, o.ActRepIndex, naturalCount)) + " ]\r\n";
  out += "]\r\n";

  out += "_ПРОТОКОЛ_СОГЛАСОВАНИЯ = [ \r\n";
  if (o.Agreement.empty()) notes.push_back({FormatText("Не заполнен  протокол согласования по объекту %d", number), ""});
  for (const TFODAgreement& a : o.Agreement) {
    out += "_СМЕЖНЫЙ_ЗЕМЛЕПОЛЬЗОВАТЕЛЬ = [ \r\n_ГРАНИЦА = [ ";
    // The boundary is free text with names parted by blanks or line ends. Line ends become blanks
    // in a copy, so the loop below has one separator to look for and runs of them give no empty
    // names.
    std::string boundary = a.Boundary;
    for (char& c : boundary)
      if (c == '\r' || c == '\n') c = ' ';
    for (size_t at = 0; (at = boundary.find_first_not_of(' ', at)) != std::string::npos;) {
      size_t end = boundary.find(' ', at);
      std::string name = boundary.substr(at, end == std::string::npos ? std::string::npos : end - at);
      at = end == std::string::npos ? boundary.size() : end;
      int ref = points.Row(name);
      if (ref < 0) return fail(FormatText("Не могу найти межевой %s в протоколе согласования \r\nпри формировании ФОДа", name.c_str()));
      out += std::to_string(ref) + " ";
    }
    out += " ]\r\n";
    // In the agreement both the neighbour and its representative are required, so either one unset
    // stops the export.
    if (a.LandUserIndex == -1)
      return fail(FormatText("Не определен землепользователь  в протоколе согласования по объекту %d", number));
    if (a.RepIndex == -1)
      return fail(FormatText("Не определен представитель землепользователя  в протоколе согласования по объекту %d", number));
    out += "_ЗЕМЛЕПОЛЬЗОВАТЕЛЬ = [ " + std::to_string(LandUserNumber(a.LandUserKind, a.LandUserIndex, naturalCount)) +
           " " + std::to_string(LandUserNumber(a.RepKind, a.RepIndex, naturalCount)) + " ]\r\n";
    out += "_СТАТУС = [ " + std::to_string(uint32_t(a.Status)) + " ]\r\n ";
    out += "]\r\n";
  }
  out += "_СДЕЛАЛ = " + FodQuoted(FieldText(WorkInfo.Administrator, sizeof WorkInfo.Administrator)) + "\r\n ";
  out += "]\r\n";

  // Filled by Contour when it fails: row tells where, and an empty missing tells that the cell
  // names no point, which gets a message by row instead of by number.
  std::string missing;
  size_t row = 0;
  // A message names a point only by a number it has.
  auto noNumber = [&](const char* contour, int index) {
    return fail(FormatText("Нет номера точки в строке %d %s № %d  объекта № %d при формировании ФОДа", int(row) + 1,
                           contour, index + 1, number));
  };
  for (const TFODHouse& h : o.Houses) {
    out += "_ЭКСПЛИКАЦИЯ = [\r\n_НОМЕР = " + std::to_string(h.Index + 1) + "\r\n";
    out += "_ЭТАЖ = " + FodQuoted(h.Floors) + "\r\n";
    out += "_МАТЕРИАЛ = [ " + std::to_string(h.Material) + " ]\r\n";
    out += "_НАЗНАЧЕНИЕ = [ " + std::to_string(h.Purpose) + " ]\r\n";
    if (!Contour(out, h, points, missing, row)) {
      if (missing.empty()) return noNumber("экспликации", h.Index);
      return fail("Не могу найти точку в экспликации при формировании ФОДа", missing);
    }
    out += "_ПЛОЩАДЬ = " + FixedText(h.Area, 2) + " \r\n]\r\n";
  }
  for (const TFODParcel& p : o.Parcels) {
    out += "_УЧАСТОК = [\r\n";
    // A regime above 1000 carries the second type in it: 1005 is written as type 2 with regime 5,
    // while 1000 itself stays type 1.
    if (p.Regime > 1000) out += "_ТИП = 2\r\n_РЕЖИМ = [ " + std::to_string(p.Regime - 1000) + " ]\r\n";
    else out += "_ТИП = 1\r\n_РЕЖИМ = [ " + std::to_string(p.Regime) + " ]\r\n";
    out += "_ФУНКЦИЯ = [ 1 ]\r\n";
    if (!Contour(out, p, points, missing, row)) {
      if (missing.empty()) return noNumber("каталога", p.Index);
      return fail(FormatText("Не могу найти точку %s в каталоге № %d  объекта № %d при формировании ФОДа", missing.c_str(),
                         p.Index + 1, number));
    }
    out += "_ПЛОЩАДЬ = " + FixedText(p.Area, 2) + " \r\n]\r\n";
  }
  out += "_СДЕЛАЛ =   " + FodQuoted(FieldText(WorkInfo.Operator, sizeof WorkInfo.Operator)) + " \r\n";
  out += "_ПРОВЕРИЛ =  " + FodQuoted(FieldText(WorkInfo.Checker, sizeof WorkInfo.Checker)) + " \r\n";
  out += "]\r\n";
  return true;
}

// The computed points that the adjustment left out, solved again from the
// adjusted ones.
#include <new>
#include <string>

#include "adjustdriver.h"
#include "datatable.h"
#include "intlist.h"
#include "predv.h"
#include "relations.h"
#include "solver.h"

int RecalcPoints(TFieldBook& book, const TIntList& adjusted, TAdjustProgress& progress) {
  TDataTable* base = book.Base;
  if (!base) return 1;
  auto noMemory = [&] {
    book.Message(kMsgNoMemory);
    return 0;
  };
  try {
    TPStringArray names;
    for (int i = 0; i < base->Count; ++i)
      if (base->Points[i].Kind == pkControl && !adjusted.Contains(i)) names.Add(base->Points[i].Name);
    if (names.Count() == 0) return 1;

    book.Message("Перевычисление координат точек...");
    progress.SetText("Перевычисление координат точек");

    // The table takes the names last first: the points are tried in
    // descending base order.
    TPointsTable table;
    if (!table.Fill(&names, 0)) return noMemory();
    if (!LinkPoints(book, table)) return 0;

    const TStationIndex index(book);
    TKnownRelations relations;
    TPStringArray warned;
    int again = 1;
    int allowAmbiguous = 0;  // the user is never asked to choose here
    while (again) {
      again = 0;
      for (int i = 0; i < table.Count();) {
        progress.PumpWhenDue();
        TPointInfo& point = *table[i];
        if (!FillKnownRelations(book, point, relations, &index.Stations())) {
          relations.Flush();
          return noMemory();
        }
        const int solved = CalcPointPredvXY(&relations, point.Name, &book, &warned, &allowAmbiguous);
        relations.Flush();
        allowAmbiguous = 0;
        // A point is recomputed once: a solved one leaves the table at once.
        if (solved)
          table.Destroy(i);
        else
          ++i;
        again |= solved;
      }
    }

    if (table.Count() == 0) {
      book.Message(kMsgDone);
      return 1;
    }
    for (int i = 0; i < table.Count(); ++i)
      book.Message("Ошибка : Невозможно перевычислить координаты точки " + table[i]->Name);
    return 0;
  } catch (const std::bad_alloc&) {
    return noMemory();
  }
}

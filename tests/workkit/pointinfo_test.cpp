// The card of a point: the lines of everything that uses it, the card text,
// opening the chosen line, and the plan's information click.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>

#include "config.h"
#include "contouritems.h"
#include "contourwnd.h"
#include "fieldbookwindows.h"
#include "hod.h"
#include "landobject.h"
#include "orvresources.h"
#include "ovapp.h"
#include "ovclient.h"
#include "page.h"
#include "pointinfo.h"
#include "qtfixture.h"
#include "resource.h"
#include "scripted.h"
#include "workfixture.h"
#include "workkit.h"

namespace {

// Opens the card dialog of a point from the base window or the plan and checks its lines, its
// coordinates and what OK opens. A test fills the base and the work with users of a point; Card
// then queues a scripted answer, selects the point and routes the command, so the checks run while
// the dialog is live. The answer has to be queued first, because the command returns only after
// the dialog has closed.
class PointInfo : public OpenWork {
 protected:
  // A parcel (or building) of `object` through the points, with X and Y.
  template <class T>
  T* Contour(TObject* object, std::vector<T*>& list, std::vector<std::string> points) {
    // The number is taken before the push, so it equals the item's index: the first parcel gets 0.
    auto* item = new T(object->Client, int(list.size()), object, 0);
    list.push_back(item);
    item->Points = points;
    // Vertex i lies at (100 + i, 200 + i), far from the base points, so a card showing 102 and 202
    // took them from a third vertex.
    for (size_t i = 0; i < points.size(); ++i) {
      item->X.push_back(TLinear(100.0 + double(i)));
      item->Y.push_back(TLinear(200.0 + double(i)));
    }
    return item;
  }
  // "Информация" of the base window on the point at `index` (-1: none
  // selected); `act` sees the live card, which then closes by `answer`.
  void Card(int index, std::function<void(InfDlg*)> act, int answer = IDCANCEL) {
    // For IDOK the handler calls CmOk on the live dialog, so what it opened can be checked after
    // Card returns; the modal result is IDCANCEL in both cases.
    user.Answer(ModalKind::Dialog, [act, answer](ModalRequest& r) {
      EXPECT_EQ(r.resId, 10049);
      auto* d = static_cast<InfDlg*>(r.object);
      act(d);
      if (answer == IDOK) d->CmOk();
      return answer == IDOK ? int(IDCANCEL) : answer;
    });
    work->BaseWindow->List->SetSelIndex(index);
    EXPECT_TRUE(work->BaseWindow->RouteCommand(217));
    // An answer still queued would mean that no dialog opened and the checks in `act` never ran.
    EXPECT_EQ(user.Pending(), 0u);
  }
  static std::vector<std::string> Lines(InfDlg* d) {
    std::vector<std::string> lines;
    auto* list = d->ControlAs<TListBox>(6502);
    for (int i = 0; i < list->GetCount(); ++i) lines.push_back(list->GetString(i));
    return lines;
  }

};

TEST_F(PointInfo, ListsEveryParcelBuildingTraverseAndStationThatUsesThePoint) {
  work->Base.AddPoint("7", 6010.0, 2020.0, pkCoordinated);
  work->Base.AddPoint("8", 6011.0, 2021.0, pkCoordinated);
  TObject* o = work->Objects.NewObject(0, -1, 0);
  Contour(o, o->Catalogs, {"1", "7", "8"});
  Contour(o, o->Catalogs, {"7", "9", "@8"});  // an arc middle point is not "8"
  Contour(o, o->Houses, {"5", "6", "7"});
  // A traverse that passes the point twice gives two lines, and so does a station that observed it
  // twice.
  work->Book.CmNewHod()->Points = {"7", "2", "7"};
  TPage* page = work->Book.NewStation("2");
  TJournalPagePoint seen;
  seen.SetName("7");
  page->Points.push_back(seen);
  page->Points.push_back(seen);
  work->Book.NewStation("7");  // its own page is no line

  Card(0, [](InfDlg* d) {
    EXPECT_STREQ(d->PointName, "7");
    // Lines are grouped by kind: parcels, traverses, buildings, stations, though the building was
    // created before the traverse.
    EXPECT_EQ(Lines(d), (std::vector<std::string>{"Объект № 1 - Участок № 1", "Объект № 1 - Участок № 2",
                                                  "Теодолитный ход - 1", "Теодолитный ход - 1",
                                                  "Объект № 1 - Здание № 1", "Точка стояния - 2",
                                                  "Точка стояния - 2"}));
    EXPECT_EQ(d->Entries.size(), 7u);
    EXPECT_EQ(d->Entries[1].Kind, 0);
    EXPECT_EQ(d->Entries[1].Second, 1);
    EXPECT_EQ(d->Entries[6].Kind, 4);
    EXPECT_EQ(d->Entries[6].Second, d->Entries[5].Second + 1);
    // The last item found is the building, where "7" is its third vertex.
    EXPECT_EQ(d->Card, PointCard(102.0, 202.0) + "Координированная\r\nточка");
    EXPECT_EQ(d->Selected, 0);
  });
  Card(1, [](InfDlg* d) {
    EXPECT_EQ(Lines(d), (std::vector<std::string>{"Объект № 1 - Участок № 1"}));
    EXPECT_EQ(d->Card, PointCard(102.0, 202.0) + "Координированная\r\nточка");
  });
}

TEST_F(PointInfo, PointInNothingShowsOnlyAUserPointAsNoObject) {
  work->Base.AddPoint("12345678901234567890", 6001.5, 2002.25, pkUser);
  work->Base.AddPoint("S", 6100, 2100, pkSource);
  Card(0, [](InfDlg* d) {
    EXPECT_STREQ(d->PointName, "12345678901234567890");
    EXPECT_EQ(Lines(d), (std::vector<std::string>{"Нет объекта"}));
    EXPECT_EQ(d->Card, "X =    6001.50\r\nY =    2002.25\r\nПользовательская\r\nточка");
  }, IDOK);
  Card(1, [](InfDlg* d) {
    EXPECT_TRUE(Lines(d).empty());
    EXPECT_EQ(d->Card, PointCard(6100, 2100) + "Исходный пункт");
  }, IDOK);
  // Nothing selected in the base window: empty lists and card.
  Card(-1, [](InfDlg* d) {
    EXPECT_TRUE(Lines(d).empty());
    EXPECT_EQ(d->ControlAs<TListBox>(6501)->GetCount(), 0);
    EXPECT_TRUE(d->Card.empty());
  }, IDOK);
}

TEST_F(PointInfo, OpeningALineShowsItsWindows) {
  work->Base.AddPoint("7", 6010.0, 2020.0, pkControl);
  TObject* o = work->Objects.NewObject(0, -1, 0);
  Contour(o, o->Catalogs, {"1", "2"});
  TCatalog* parcel = Contour(o, o->Catalogs, {"3", "7"});
  THod* hod = work->Book.CmNewHod();
  hod->Points = {"7"};
  ASSERT_FALSE(o->IsOpen);
  parcel->X.clear();  // not computed yet: the base's coordinates
  parcel->Y.clear();
  Card(0, [](InfDlg* d) {
    EXPECT_EQ(Lines(d).size(), 2u);
    EXPECT_EQ(d->Card, PointCard(6010.0, 2020.0) + "Точка\r\nпланового обоснования");
  }, IDOK);
  EXPECT_TRUE(o->IsOpen);
  EXPECT_TRUE(parcel->IsOpen);
  EXPECT_FALSE(o->Catalogs[0]->IsOpen);
  // Hidden first, so that the traverse found open at the end was opened by the card.
  hod->Hide();
  Card(0, [](InfDlg* d) {
    auto* list = d->ControlAs<TListBox>(6502);
    list->SetSelIndex(1);
    // The test delivers the notification that a user's click would send; Selected and
    // SelectedFirst must follow it, and OK then opens that line.
    d->EvChildNotify(6502, LBN_SELCHANGE, nullptr);
    EXPECT_EQ(d->Selected, 1);
    EXPECT_EQ(d->SelectedFirst, 0);
  }, IDOK);
  EXPECT_TRUE(hod->IsOpen);
}

TEST_F(PointInfo, ManyUsesKeepRecordsAndLinesInStep) {
  work->Base.AddPoint("7", 6010.0, 2020.0, pkControl);
  THod* hod = work->Book.CmNewHod();
  // All 150 uses lie in one traverse, and each repeat needs its own record beside its line.
  hod->Points.assign(150, "7");
  Card(0, [](InfDlg* d) {
    EXPECT_EQ(d->Entries.size(), 150u);
    EXPECT_EQ(d->ControlAs<TListBox>(6502)->GetCount(), 150);
  });
}

TEST_F(PointInfo, PlanClickFindsPointsAndOpensTheCard) {
  // With a reach of 6.5 around (6000, 2000) the two points expected are A and B. B is off by 6 on
  // each axis, about 8.5 diagonally, while C is off by 7 on one axis, so the reach bounds each
  // axis and not the distance.
  work->Base.AddPoint("B", 6006.0, 2006.0, pkUser);
  work->Base.AddPoint("A", 6000.0, 2000.0, pkUser);
  work->Base.AddPoint("C", 6007.0, 2000.0, pkUser);
  user.Answer(ModalKind::Dialog, [](ModalRequest& r) {
    EXPECT_EQ(r.resId, 10049);
    auto* d = static_cast<InfDlg*>(r.object);
    auto* points = d->ControlAs<TListBox>(6501);
    EXPECT_EQ(points->GetCount(), 2);
    EXPECT_STREQ(d->PointName, "A");
    return int(IDCANCEL);
  });
  work->PlanHost.ShowPointInfo(nullptr, PointsNear(work->Base, 6000.0, 2000.0, 6.5));
  EXPECT_EQ(user.Pending(), 0u);
}

}  // namespace

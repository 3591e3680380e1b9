// Pictures drawn by the program itself: the control-bar buttons (20 x 20,
// numbered by their command ids), the splash 10300 (400 x 250) and the icon
// 12001.
#include <cstring>
#include <functional>

#include "gdi.h"
#include "orvresources.h"
#include "resource.h"

namespace {

// Palette shared by the painters below. Two entries serve as grounds as well as drawing colours:
// Face lies under the buttons and the icon, and Paper is the white ground of the tool cursor, so
// changing Paper would also change what that cursor is cleared to.
const TColor Face(240, 240, 240);
const TColor Ink(40, 40, 40);
const TColor Paper(255, 255, 255);
const TColor Blue(30, 90, 170);
const TColor Green(40, 130, 60);
const TColor Red(190, 40, 40);
const TColor Yellow(230, 190, 60);

// The selected pen stays current until another is selected, so the painters depend on call order:
// a Pen or Brush call governs the shapes after it, including those drawn inside Poly and Line.
void Pen(TDC& dc, TColor c, int w = 1) { dc.SelectObject(TPen(c, w)); }
void Brush(TDC& dc, TColor c) { dc.SelectObject(TBrush(c)); }
// With the null brush, closed shapes get an outline only and whatever was drawn beneath them
// remains visible.
void NoBrush(TDC& dc) { dc.SelectStockObject(NULL_BRUSH); }
// Leaves the current position at (x2, y2), so a caller can carry on with a bare LineTo, as Sheet
// does.
void Line(TDC& dc, int x1, int y1, int x2, int y2) {
  dc.MoveTo(x1, y1);
  dc.LineTo(x2, y2);
}
// Polygon joins the last point to the first and fills the inside with the current brush, so
// callers list each corner once.
void Poly(TDC& dc, std::initializer_list<TPoint> pts) { dc.Polygon(pts.begin(), int(pts.size())); }
// The height is passed negated, which makes GDI match it against the character height rather than
// the cell height. The transparent mode keeps the picture visible between the letters. Because the
// colour is the last parameter, a caller that wants one must spell out the weight too.
void Text(TDC& dc, int x, int y, const char* s, int height, int weight = FW_BOLD, TColor c = Ink) {
  dc.SelectObject(TFont("Arial", -height, 0, 0, 0, weight));
  dc.SetBkMode(TRANSPARENT);
  dc.SetTextColor(c);
  dc.TextOut(x, y, s);
}

// A sheet of paper with a folded corner.
void Sheet(TDC& dc, int x, int y) {
  Pen(dc, Ink);
  Brush(dc, Paper);
  // The outline is 12 wide and 15 high with the top right corner cut off by 4; the two strokes
  // after it draw the fold inside that cut.
  Poly(dc, {{x, y}, {x + 8, y}, {x + 12, y + 4}, {x + 12, y + 15}, {x, y + 15}});
  Line(dc, x + 8, y, x + 8, y + 4);
  // Continues from (x + 8, y + 4), where the Line call above stopped; a drawing call put between
  // them could break the fold.
  dc.LineTo(x + 12, y + 4);
}

void Magnifier(TDC& dc, int x, int y) {
  Pen(dc, Ink, 2);
  NoBrush(dc);
  dc.Ellipse(x, y, x + 9, y + 9);
  Line(dc, x + 8, y + 8, x + 13, y + 13);
}

void Arrow(TDC& dc, bool back) {
  Pen(dc, Blue, 2);
  NoBrush(dc);
  dc.Arc(TRect(4, 5, 16, 17), back ? TPoint(16, 11) : TPoint(10, 5), back ? TPoint(10, 5) : TPoint(4, 11));
  Brush(dc, Blue);
  Pen(dc, Blue);
  if (back) Poly(dc, {{2, 9}, {8, 9}, {5, 14}});
  else Poly(dc, {{12, 9}, {18, 9}, {15, 14}});
}

// Maps a command id to the function that draws its picture. The painters draw only the figure and
// expect a 20 x 20 surface already filled with the ground colour, which RegisterProgramBitmaps
// does before calling them.
std::function<void(TDC&)> ButtonPainter(int id) {
  switch (id) {
    case 24331:  // new work
      return [](TDC& dc) {
        Sheet(dc, 4, 2);
        Pen(dc, Yellow, 2);
        Line(dc, 13, 13, 19, 19);
        Line(dc, 19, 13, 13, 19);
      };
    case 24332:  // open
      return [](TDC& dc) {
        Pen(dc, Ink);
        Brush(dc, Yellow);
        Poly(dc, {{1, 5}, {7, 5}, {9, 7}, {16, 7}, {16, 16}, {1, 16}});
        Brush(dc, TColor(250, 220, 120));
        Poly(dc, {{4, 10}, {19, 10}, {16, 16}, {1, 16}});
      };
    case 24333:  // save
      return [](TDC& dc) {
        Pen(dc, Ink);
        Brush(dc, Blue);
        dc.Rectangle(2, 2, 18, 18);
        Brush(dc, Paper);
        dc.Rectangle(5, 3, 15, 9);
        Brush(dc, Face);
        dc.Rectangle(6, 12, 14, 18);
      };
    case 119:  // print
      return [](TDC& dc) {
        Pen(dc, Ink);
        Brush(dc, Paper);
        dc.Rectangle(5, 2, 15, 9);
        Brush(dc, TColor(170, 170, 170));
        // The body is drawn over the lower edge of the upper sheet, and the lower sheet over the
        // body, so the paper seems to pass through the printer.
        dc.Rectangle(2, 8, 18, 15);
        Brush(dc, Paper);
        dc.Rectangle(5, 13, 15, 19);
        Brush(dc, Green);
        dc.Rectangle(14, 10, 16, 12);
      };
    case 128:  // count all
      return [](TDC& dc) {
        Pen(dc, Blue, 2);
        TPoint sigma[] = {{16, 4}, {4, 4}, {10, 10}, {4, 16}, {16, 16}};
        dc.Polyline(sigma, 5);
      };
    case 24322:  // cut
      return [](TDC& dc) {
        Pen(dc, Ink);
        NoBrush(dc);
        dc.Ellipse(2, 12, 8, 18);
        dc.Ellipse(12, 12, 18, 18);
        Pen(dc, Ink, 2);
        Line(dc, 7, 13, 14, 2);
        Line(dc, 13, 13, 6, 2);
      };
    case 24323:  // copy
      return [](TDC& dc) {
        Sheet(dc, 2, 1);
        // The second sheet is filled, so it hides the part of the first one that it overlaps.
        Sheet(dc, 7, 4);
      };
    case 24324:  // paste
      return [](TDC& dc) {
        Pen(dc, Ink);
        Brush(dc, TColor(180, 130, 70));
        dc.Rectangle(2, 3, 14, 18);
        Brush(dc, TColor(200, 200, 200));
        dc.Rectangle(5, 1, 11, 5);
        Sheet(dc, 8, 5);
      };
    case 24321:  // undo
      return [](TDC& dc) { Arrow(dc, true); };
    case 24300:  // redo
      return [](TDC& dc) { Arrow(dc, false); };
    case 24351:  // find
      return [](TDC& dc) { Magnifier(dc, 3, 3); };
    case 24352:  // replace
      return [](TDC& dc) {
        Magnifier(dc, 1, 1);
        Text(dc, 11, 7, "ab", 10, FW_BOLD, Red);
      };
    case 24353:  // find next
      return [](TDC& dc) {
        Magnifier(dc, 1, 1);
        Pen(dc, Green);
        Brush(dc, Green);
        Poly(dc, {{13, 9}, {19, 14}, {13, 19}});
      };
    case 116:  // new station: a tripod
      return [](TDC& dc) {
        Pen(dc, Ink, 2);
        Line(dc, 10, 6, 4, 18);
        Line(dc, 10, 6, 16, 18);
        Line(dc, 10, 6, 10, 18);
        Pen(dc, Ink);
        Brush(dc, Red);
        // Drawn last so that the red head covers the point (10, 6) where the three legs meet.
        dc.Ellipse(7, 2, 13, 8);
      };
    case 115:  // new traverse: a broken line through stations
      return [](TDC& dc) {
        Pen(dc, Blue, 2);
        TPoint p[] = {{2, 16}, {7, 6}, {13, 12}, {18, 3}};
        dc.Polyline(p, 4);
        Pen(dc, Ink);
        Brush(dc, Paper);
        // GDI leaves out the right and bottom edges of the box, hence + 3 against - 2: for the
        // point (7, 6) the circle spans 5 to 9 across and 4 to 8 down, centred on the point.
        for (TPoint q : p) dc.Ellipse(q.x - 2, q.y - 2, q.x + 3, q.y + 3);
      };
    case 101:  // parcel
      return [](TDC& dc) {
        Pen(dc, Green, 2);
        Brush(dc, TColor(200, 235, 200));
        Poly(dc, {{2, 6}, {12, 2}, {18, 10}, {13, 18}, {3, 15}});
      };
    case 102:  // building
      return [](TDC& dc) {
        Pen(dc, Ink);
        Brush(dc, Red);
        Poly(dc, {{2, 9}, {10, 2}, {18, 9}});
        Brush(dc, TColor(230, 210, 170));
        dc.Rectangle(4, 9, 16, 18);
        Brush(dc, Blue);
        dc.Rectangle(8, 11, 12, 15);
      };
    case 122:  // show all
      return [](TDC& dc) {
        Pen(dc, Ink);
        NoBrush(dc);
        dc.Rectangle(2, 2, 18, 18);
        Pen(dc, Blue, 2);
        Line(dc, 5, 5, 15, 15);
        Line(dc, 15, 5, 5, 15);
      };
    case 231:  // zoom to a rectangle
      return [](TDC& dc) {
        // Selected directly because Pen has no style parameter. The dotted style needs a width of
        // 1, and a solid pen is chosen again before the pointer is drawn.
        dc.SelectObject(TPen(Ink, 1, PS_DOT));
        NoBrush(dc);
        dc.Rectangle(2, 2, 17, 14);
        Pen(dc, Ink);
        Brush(dc, Paper);
        Poly(dc, {{9, 8}, {9, 19}, {12, 16}, {15, 19}, {16, 18}, {13, 15}, {17, 14}});
      };
    case 217:  // information
      return [](TDC& dc) {
        Pen(dc, Blue);
        Brush(dc, Blue);
        dc.Ellipse(2, 2, 18, 18);
        Text(dc, 8, 2, "i", 14, FW_BOLD, Paper);
      };
    case 120:  // zoom in
      return [](TDC& dc) {
        Magnifier(dc, 2, 2);
        Pen(dc, Ink);
        Line(dc, 4, 6, 10, 6);
        Line(dc, 7, 3, 7, 10);
      };
    case 121:  // zoom out
      return [](TDC& dc) {
        Magnifier(dc, 2, 2);
        Pen(dc, Ink);
        Line(dc, 4, 6, 10, 6);
      };
    case 228:  // distance and direction: a ruler
      return [](TDC& dc) {
        Pen(dc, Ink);
        Brush(dc, Yellow);
        Poly(dc, {{1, 14}, {14, 1}, {19, 6}, {6, 19}});
        // Five parallel ticks step up along the ruler: k = 0 runs from (5, 13) to (7, 15) and k =
        // 4 from (13, 5) to (15, 7), all inside the yellow body.
        for (int k = 0; k < 5; ++k) Line(dc, 4 + 2 * k + 1, 14 - 2 * k - 1, 6 + 2 * k + 1, 16 - 2 * k - 1);
      };
    default:
      // An empty function, which the registration code tests for; such a button shows the plain
      // ground.
      return nullptr;
  }
}

// The application's mark: a survey peg on a parcel's corner with a compass needle.
void DrawMark(TDC& dc, int x, int y, int size) {
  // Coordinates are given on a 32 x 32 grid and scaled to size. Multiplying before dividing keeps
  // the precision: with size 96, s(10) is 960 / 32 = 30, while for sizes under 32 dividing first
  // would give 0.
  auto s = [size](int v) { return v * size / 32; };
  Pen(dc, Ink);
  Brush(dc, TColor(200, 235, 200));
  Poly(dc, {{x + s(2), y + s(10)}, {x + s(20), y + s(3)}, {x + s(30), y + s(18)}, {x + s(14), y + s(30)}});
  Brush(dc, Red);
  Poly(dc, {{x + s(16), y + s(2)}, {x + s(20), y + s(16)}, {x + s(12), y + s(16)}});
  Brush(dc, Blue);
  Poly(dc, {{x + s(12), y + s(16)}, {x + s(20), y + s(16)}, {x + s(16), y + s(30)}});
}

void DrawSplash(TDC& dc) {
  // A sky-to-field band, the mark, the name and a line of survey stations.
  for (int row = 0; row < 250; row += 5) {
    // Row 0 gives k = 0 and the colour (30, 70, 140); the last band, row 245, gives k = 249 and
    // (71, 119, 202), so no component passes 255.
    int k = row * 255 / 250;
    TColor c(30 + k / 6, 70 + k / 5, 140 + k / 4);
    dc.FillRect(TRect(0, row, 400, row + 5), TBrush(c));
  }
  DrawMark(dc, 30, 40, 96);
  Text(dc, 150, 48, "Orvena", 52, FW_BOLD, Paper);
  Text(dc, 152, 112, "Камеральная обработка", 17, FW_NORMAL, Paper);
  Text(dc, 152, 134, "геодезических измерений", 17, FW_NORMAL, Paper);
  Pen(dc, Yellow, 2);
  TPoint line[] = {{20, 220}, {90, 195}, {170, 212}, {250, 188}, {330, 205}, {385, 182}};
  // The count is written by hand and must follow the array, whereas the loop below picks up added
  // points by itself.
  dc.Polyline(line, 6);
  Pen(dc, Ink);
  Brush(dc, Paper);
  for (TPoint p : line) dc.Ellipse(p.x - 4, p.y - 4, p.x + 5, p.y + 5);
  // The version is plain text within the picture, so it has to be edited here when the number
  // changes.
  Text(dc, 300, 226, "версия 2.11", 12, FW_NORMAL, Paper);
}

}  // namespace

void RegisterProgramBitmaps();
void RegisterProgramBitmaps() {
  for (int i = 0; i < ControlBarButtonCount; ++i) {
    int id = ControlBarButtons[i].Command;
    // Entries with a zero command get no picture.
    if (!id) continue;
    auto painter = ButtonPainter(id);
    // The painter is captured by value, so the registered function keeps its own copy after this
    // turn of the loop ends.
    RegisterBitmap({id, 20, 20, [painter](TDC& dc) {
                      dc.FillRect(TRect(0, 0, 20, 20), TBrush(Face));
                      if (painter) painter(dc);
                    }});
  }
  // The size given here must agree with the 400 and 250 written into the band loop of DrawSplash.
  RegisterBitmap({IDB_SPLASH, 400, 250, DrawSplash});
  RegisterBitmap({IDI_ORVENA, 32, 32, [](TDC& dc) {
                    dc.FillRect(TRect(0, 0, 32, 32), TBrush(Face));
                    // At size 32 the scaling in DrawMark is one to one.
                    DrawMark(dc, 0, 0, 32);
                  }});
  // A cross with an open centre and a dot at the hot spot, so that the point
  // under it stays visible; white is see-through.
  RegisterBitmap({IDC_TOOL, 32, 32, [](TDC& dc) {
                    dc.FillRect(TRect(0, 0, 32, 32), TBrush(Paper));
                    Pen(dc, Ink, 2);
                    Line(dc, 16, 2, 16, 12);
                    Line(dc, 16, 20, 16, 30);
                    Line(dc, 2, 16, 12, 16);
                    Line(dc, 20, 16, 30, 16);
                    Pen(dc, Red);
                    Brush(dc, Red);
                    // Covers pixels 15 to 17 both ways, a 3 x 3 dot centred on (16, 16), where the
                    // lines of the four arms would cross.
                    dc.Rectangle(15, 15, 18, 18);
                    NoBrush(dc);
                    // The null brush must be selected first; with the red one still current, the
                    // circle would be filled and cover the open centre.
                    dc.Ellipse(9, 9, 24, 24);
                  }});
}

// These are declared by hand, so a changed name or parameter list in a definition shows up when
// linking, not when compiling this file.
void RegisterProgramMenus();
void RegisterProgramStrings();
void RegisterProgramDialogs();
void RegisterCalcDialogs();
void RegisterPaintParamDialogs();
void RegisterPivotsetDialogs();
void RegisterContourPrintDialogs();
void RegisterPrintResources();
void RegisterObjectPrintDialogs();
void RegisterPointInfoDialog();
void RegisterPlanPrintDialog();

// Single entry point for registering the program's resources. A new group needs both a declaration
// above and a call here, or its resources are not registered by this function.
void RegisterProgramResources() {
  RegisterProgramMenus();
  RegisterProgramStrings();
  RegisterProgramDialogs();
  RegisterCalcDialogs();
  RegisterPaintParamDialogs();
  RegisterProgramBitmaps();
  RegisterPivotsetDialogs();
  RegisterContourPrintDialogs();
  RegisterPrintResources();
  RegisterObjectPrintDialogs();
  RegisterPointInfoDialog();
  RegisterPlanPrintDialog();
}

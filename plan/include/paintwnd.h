// The work window "План": the map of the open work in plane coordinates (X
// north and drawn upward, Y east and drawn to the right). The view is the
// north-west corner of the base's extent, the offsets of the window's top-left
// corner from it in metres and the scale in metres per pixel. Its record in
// the work file is the window head, then the X offset, the Y offset and the
// scale.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "cwindow.h"
#include "gdi.h"
#include "paintinstruments.h"

class TDataTable;

// The choices of a plan print, the transfer record of its dialog: twelve 0/1
// values, set before every print to 1:500, the whole base, names, traverses,
// parcels and buildings.
struct TPlanPrintOptions {
  uint32 Auto = 0;  // the area fitted onto one sheet, whatever scale is on
  uint32 Scale200 = 0, Scale500 = 1, Scale1000 = 0, Scale2000 = 0, Scale5000 = 0, Scale10000 = 0;
  uint32 All = 1;     // the whole base of points
  uint32 Screen = 0;  // what the window shows
  uint32 Names = 1, Hods = 1, Contours = 1;
  // The denominator of the scale button that is on (500 when none is).
  int Denominator() const;
};

// The transform of one painting: the corner (largest X, smallest Y), the
// scale and the offsets. Traverses and contours draw with the same values.
struct TPlanView {
  double X0 = 0, Y0 = 0, Scale = 1.0, OffsetX = 0, OffsetY = 0;
  // Pixel column and row of a plane position, truncated toward zero; far
  // positions are held at ±PixelLimit so that no integer overflows.
  int Column(double y) const;
  int Row(double x) const;
  double PlaneX(int row) const { return X0 - OffsetX - row * Scale; }
  double PlaneY(int column) const { return Y0 + OffsetY + column * Scale; }
  static constexpr int PixelLimit = 1 << 24;
};

// The view of the plan's record after its window head, as the work file
// keeps it. A file of version 10 or below holds an older view of 14 bytes,
// which is dropped. The view a plan starts with (no offsets, 1 m per pixel)
// is one nobody chose: the plan opens with the whole base in view, as a new
// one does, and so it does for a dropped view and for one that no transform
// can use.
struct TStoredPlanView {
  double OffsetX = 0, OffsetY = 0, Scale = 1.0;
  bool Dropped = false;
  bool NoneChosen() const { return !Dropped && OffsetX == 0 && OffsetY == 0 && Scale == 1.0; }
  // Kept, finite, with a scale above 0.
  bool Usable() const;
  bool ShowsWholeBase() const { return !Usable() || NoneChosen(); }
  // False when the stream ran out (it is failed then).
  bool Read(ipstream& is, int version);
  void Write(opstream& os) const;
};

// What the plan draws that belongs to other parts of the work: the land
// objects' parcels and buildings and the field book's traverses, each with
// the pen the painting has selected; and the status bar.
class TPlanHost {
 public:
  virtual ~TPlanHost() = default;
  virtual void SetStatusText(const char* text) {}
  // The plan no longer shows `text` (its cursor text): when the status bar
  // still shows it, the bar goes back to its ready state.
  virtual void TakeBackStatusText(const char* text) {}
  virtual int ObjectCount() { return 0; }
  virtual void DrawParcels(int object, TDC& dc, const TPlanView& view, const TRect& clip) {}
  virtual void DrawHouses(int object, TDC& dc, const TPlanView& view, const TRect& clip) {}
  virtual void DrawHods(TDC& dc, const TPlanView& view, const TRect& clip) {}
  // A latching toolbar button of the plan goes up.
  virtual void ReleaseButton(int command) {}
  // The information on the points found by a click (indexes of the base).
  virtual void ShowPointInfo(TWindow* owner, const std::vector<int>& points) {}

  // Printing: whether the plan can be printed; the job (null when none can
  // be had, the user has been told) and its end (`noPage`, when not null,
  // said when no page was printed); the print dialog over the choices (IDOK
  // or another answer).
  virtual bool CanPrint() { return false; }
  virtual TDC* BeginPrint(const char* name) { return nullptr; }
  virtual void EndPrint(TDC& dc, const char* noPage) {}
  virtual int RunPrintDialog(TWindow* parent, TPlanPrintOptions& options) { return IDCANCEL; }
  // The same lines on a printed sheet whose top-left plane corner is (x0,
  // y0), at l metres of the plane per 0.1 mm of paper; the traverses'
  // legs between two source points only with `betweenSourcePoints`.
  virtual void DrawParcelsOnSheet(int object, TDC& dc, double x0, double y0, double l) {}
  virtual void DrawHousesOnSheet(int object, TDC& dc, double x0, double y0, double l) {}
  virtual void DrawHodsOnSheet(TDC& dc, double x0, double y0, double l, bool betweenSourcePoints) {}
};

// The map-sheet numbers of a plane position: blocks of 4000 m, then the
// kilometre sheet and the 250 m sheet inside it, each numbered 1 to 16 from
// the north-west corner: "на планшете  2 3-6-16".
struct TSheetNumber {
  int BX = 0, BY = 0, S1000 = 0, S250 = 0;
};
TSheetNumber SheetNumberOf(double x, double y);
std::string SheetText(const TSheetNumber& sheet);
// The points of the base in the square of `tolerance` metres around (x, y),
// limits included, in the base's order.
std::vector<int> PointsNear(const TDataTable& base, double x, double y, double tolerance);

// Label heights: the configured height scaled for `scale` (trunc(h × 0.1 /
// scale)); a character height (negative) never taller than 48 pixels, a cell
// height (positive) never taller than the largest font the window system
// makes; 0 for a scale that is not positive.
constexpr int LargestFontHeight = 32767;
int PlanLabelHeight(int configured, double scale);
// A label while the points in view leave room for their names: the height
// of PlanLabelHeight, but never smaller than ReadableLabelHeight pixels nor
// taller than 48, with the sign of the configured height (a character or a
// cell height). The names are shown then whatever the scale; each takes
// about LabelRoom square pixels of the window.
constexpr int ReadableLabelHeight = 12;
constexpr int LabelRoom = 80 * 24;
int ReadableLabel(int configured, double scale);
// The grid step of the step text: its leading digits, 0 when there are none.
long PlanGridStep(const char* text);
// Whether the settings show layer `layer` (0..7) of the plan: every layer
// when the settings hold no switches.
bool PlanLayerShown(int layer);

// The program's own cursor of the information and line tools (a picture
// of the resources).
constexpr int ToolCursor = 12003;

class TPaintWindow : public TCWindow {
 public:
  TPaintWindow(TOvMDIClient* client, TDataTable& base, TPlanHost& host);
  TPaintWindow(TMDIClient& mdiClient, TOvMDIClient* client, TDataTable& base, TPlanHost& host);
  ~TPaintWindow() override;

  // Shows the plane rectangle of the two corners (in any order) centred and
  // as large as the window allows. A rectangle without extent keeps the scale
  // and is centred. Returns 1.
  int ZoomTo(double x1, double y1, double x2, double y2);
  // Command 122: the whole base of points, each point at least
  // ShowAllMargin pixels from the window's edges.
  void CmShowAll();
  // A work's first view: until the user chooses another (a rectangle
  // fitted, a key), every painting shows the whole base as CmShowAll does.
  // Such a view is stored as the one a plan starts with (no offsets, 1 m
  // per pixel), and a plan read with that view does so too.
  void ShowWholeBaseUntilMoved() { followsBase_ = true; }
  static constexpr int ShowAllMargin = 32;
  // The side of a point's square on the plan, in pixels.
  static constexpr int PointDot = 4;
  // The latching tools (120, 217, 228, 230, 231): on, or off when current.
  void CmTool(int command);
  // The one-shot commands 121 and 227; the current tool stays.
  void CmOneShot(int command);
  // The information tool's click.
  void ShowPointInfo(const TPoint& point);
  // The cursor's plane position in the status bar (not for an empty base).
  void ShowCursorText(const TPoint& point);
  // The cursor text followed by `text` (a measuring tool's result).
  void AppendStatusText(const char* text);
  // The cursor text leaves the status bar (when it is still there).
  void TakeBackCursorText();
  // Command 119: the plan at a scale on numbered sheets, as chosen in the
  // print dialog.
  void CmPrint();
  // The sheets of the area (plane metres, north and south edges, east and
  // west edges) at 1 : scale: one page for every sheet on which a point
  // other than a source point falls (in its frame or its margins) or whose
  // frame a printed line of the survey crosses (a side of a parcel or a
  // building, a traverse leg with an end that is not a source point), west
  // to east, north to south in each column. A leg between two source points
  // (an orientation direction) is drawn on the sheets printed anyway.
  // Nothing for an empty base or a scale below 1 : 10.
  void PrintPlan(TDC& dc, int scale, int xTop, int xBottom, int yRight, int yLeft);
  // The parcels, buildings and traverses that the print options and the
  // plan's layers show, on a sheet whose top-left corner is (x0, y0); the
  // traverses' legs between two source points only with
  // `betweenSourcePoints`.
  void DrawLinesOnSheet(TDC& dc, double x0, double y0, double l, bool betweenSourcePoints = true);

  int Read(ipstream& is, int version) override;
  int Write(opstream& os) override;
  int GetTypeId() override { return 12; }

  TPlanView View() const;
  // Draws the plan as the window's painting does, onto any context of the
  // client area's size (w × h).
  void PaintPlan(TDC& dc, const TRect& rect, int w, int h);

  TDataTable& Base;
  TPlanHost& Host;
  double Scale = 1.0;
  double OffsetX = 0;
  double OffsetY = 0;
  double PickTolerance = 13.0;
  TPlanPrintOptions PrintOptions;
  char StatusText[255] = {};
  std::unique_ptr<TFont> BaseFont, HodFont, PiketFont, UserFont;
  std::unique_ptr<TPaintInstruments> Tool;
  // 0 none, 2 drag zoom, 3 information, 4 zoom box, 7 line drawing, 8 distance.
  int Mode = 0;
  static constexpr int BackSize = 1000;

 protected:
  void SetupWindow() override;
  void Paint(TDC& dc, bool erase, TRect& rect) override;
  void EvKeyDown(uint key, uint repeatCount, uint flags) override;
  void EvMouseMove(uint modKeys, const TPoint& point) override;
  void EvMouseLeave() override;
  void EvLButtonDown(uint modKeys, const TPoint& point) override;
  void EvLButtonUp(uint modKeys, const TPoint& point) override;
  void EvRButtonDown(uint modKeys, const TPoint& point) override;

 private:
  void Init();
  bool IsEmptyBase() const;
  // The rectangle, or the base with the margin of CmShowAll, fitted into the
  // window without repainting it: whether the view changed.
  bool Fit(double x1, double y1, double x2, double y2);
  bool FitBaseWithMargin();
  TSizePlus* ZoomBox() const { return dynamic_cast<TSizePlus*>(Tool.get()); }
  size_t cursorTextLength_ = 0;
  std::unique_ptr<TBitmap> backBitmap_;
  std::unique_ptr<TMemoryDC> backDC_;
  bool resetting_ = false;
  bool followsBase_ = false;
  TColor ground_ = TColor(0xFFFFFF);
};

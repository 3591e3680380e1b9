// Inside of the window layer: where our objects meet Qt.
#pragma once
#include <QFont>
#include <QImage>
#include <QPainter>
#include <QPointer>
#include <QRegion>
#include <QString>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <memory>
#include <vector>

#include "codepage.h"
#include "gdi.h"
#include "window.h"

class QMdiArea;
class QMenuBar;
class QMouseEvent;
class TControlBar;
class TDecoratedMDIFrame;
class TMDIChild;
class TMDIClient;
class TStatusBar;

inline QString Q(const char* cp1251, int len = -1) {
  if (!cp1251) return {};
  std::string_view v = len < 0 ? std::string_view(cp1251) : std::string_view(cp1251, size_t(len));
  return QString::fromStdString(Cp1251ToUtf8(v));
}
inline QString Q(const std::string& s) { return QString::fromStdString(Cp1251ToUtf8(s)); }
inline std::string A(const QString& s) { return Utf8ToCp1251(s.toStdString()); }
inline QColor QC(TColor c) { return QColor(c.Red(), c.Green(), c.Blue()); }
// Menu and button texts: "&" marks the mnemonic in both worlds; "\t" the keys.
QString MenuText(const char* cp1251);
// The top-level widget of a modal window's owner (a TWindow), else the active window.
QWidget* OwnerWidget(const void* owner);

struct TBitmap::Impl {
  QImage image;
};

// The state of a device context.
struct TDC::Impl {
  // Where it draws: an image (window surface, memory bitmap, metrics) or a
  // painter kept open for a print job.
  QImage* image = nullptr;
  QPoint imageAt;  // the device point of the image's first pixel (a window's visible part)
  QImage ownImage;
  QPainter* painter = nullptr;  // persistent (print jobs)
  std::function<void()> afterDraw;  // a window surface asks for an update
  double dpiX = 96, dpiY = 96;
  int mapMode = MM_TEXT;
  TPoint windowOrg, viewportOrg;
  LOGPEN pen{PS_SOLID, 0, 0};
  TBrush brush{TColor(255, 255, 255)};
  LOGFONT font;
  // The objects the context started with.
  LOGPEN firstPen{PS_SOLID, 0, 0};
  TBrush firstBrush{TColor(255, 255, 255)};
  LOGFONT firstFont;
  TColor textColor{0, 0, 0};
  TColor bkColor{255, 255, 255};
  int bkMode = OPAQUE;
  uint textAlign = TA_LEFT | TA_TOP;
  int rop2 = R2_COPYPEN;
  TPoint pos;
  bool hasClip = false;
  QRect clip;  // device
  QRect baseClip;  // paint region, or a printer's printable area (device)
  bool hasBaseClip = false;
  // What each selection of a pen, brush or font replaced, the latest last:
  // putting one back gives the one selected before it. Only the latest
  // kHistory are kept.
  static constexpr size_t kHistory = 64;
  std::vector<LOGPEN> pensBefore;
  std::vector<TBrush> brushesBefore;
  std::vector<LOGFONT> fontsBefore;
  struct Saved {
    int mapMode; TPoint wo, vo; LOGPEN pen; TBrush brush; LOGFONT font; TColor tc, bc; int bkMode; uint align; int rop2; bool hasClip; QRect clip;
    std::vector<LOGPEN> pensBefore; std::vector<TBrush> brushesBefore; std::vector<LOGFONT> fontsBefore;
  };
  std::vector<Saved> saved;
  // print jobs
  bool isPrinter = false;
  std::string docName;
  bool inDoc = false;
  int pages = 0;
  std::unique_ptr<QIODevice> printOut;  // the file a PDF job writes, outliving its writer
  std::unique_ptr<QPaintDevice> printDevice;
  std::string printFile;
  // The job's file was named by the program: the number of its name's form
  // (FreePrintFile), 0 for a file the caller named.
  int printNumber = 0;
  std::string printFolder;  // where the program named it
  // The name chosen at the job's first page, when something else had taken
  // it by the job's end; "" when the file has it.
  std::string printTaken;
  int printError = 0;  // errno of the job's failed write; EIO when the system gave none
  bool realPrinter = false;
  std::string printerName;
  QSize pageSize;  // printable area in device pixels

  double ScaleX() const;
  double ScaleY() const;  // signed: negative when y goes up
  QPointF ToDev(int x, int y) const;
  QPointF ToDevF(double x, double y) const;
  double LenX(int v) const { return std::abs(v * ScaleX()); }
  double LenY(int v) const { return std::abs(v * ScaleY()); }
  QFont MakeFont() const;
  QPen MakePen() const;
  QBrush MakeBrush() const;
  // Runs f with a painter set up for drawing; false when nothing can be drawn.
  bool Draw(const std::function<void(QPainter&)>& f, bool withPen = true, bool withBrush = true);
};

QFont FontFromLogFont(const LOGFONT& lf, double pixelScale);

// The arc about c of radius r from the angle `start` through `sweep`
// (radians, device coordinates), with its ends given exactly as `first`
// and `last`, cut to `view`; its chord when it is too flat to tell from
// it. ArcPathThrough: the arc from a through m to b.
class QPainterPath;
QPainterPath ArcPath(QPointF c, double r, double start, double sweep, QPointF first, QPointF last,
                     const QRectF& view);
QPainterPath ArcPathThrough(QPointF a, QPointF m, QPointF b, const QRectF& view);
// What the painter's device shows, in the painter's coordinates, with a
// margin around it.
QRectF DeviceView(const QPainter& p, double margin);

class TSurfaceWidget;

struct TWindowImpl {
  TWindow* owner = nullptr;
  QPointer<QWidget> widget;    // the window's own widget
  QPointer<QWidget> container; // where its children's widgets go
  QImage surface;              // the retained picture of a painted window:
  QPoint surfaceAt;            // its visible part, from here

  QRegion dirty;
  bool erase = true;
  bool wantDblClk = false;
  bool defaultProcessing = false;  // a control's handler let the control go on
  bool redraw = true;
  TColor background{255, 255, 255};
  int cursor = TWindow::ArrowCursor;  // as last set by SetCursor
  int scrollMin[2] = {0, 0}, scrollMax[2] = {0, 0}, scrollPos[2] = {0, 0}, scrollPage[2] = {0, 0};
  int scrollTrack[2] = {0, 0};  // where the thumb is dragged, in full
  std::map<uint, QTimer*> timers;
  bool destroying = false;
  // An MDI child frame placed by the program: the geometry it was given
  // inside the client area for the placement asked for (kept in Attr), which
  // stays the frame's placement until the frame is moved elsewhere.
  QRect placedAt;
  bool placed = false;
  bool placing = false;

  // The surface made to cover the visible part of the window (and `also`);
  // parts it newly covers become dirty.
  void EnsureSurface(const QRect& also = QRect());
  void ReleaseSurface();
  QRect SurfaceRect() const;
  void PaintDirty();  // runs the owner's Paint over the dirty region
  static QWidget* ContainerOf(TWindow* w);
  // A command or a close for `w` come from the loop while a command holds
  // the program: kept for later (true), or for now (false).
  static bool KeepForLater(TWindow* w, uint msg, TParam1 wp, TParam2 lp);
};

// The folder print jobs without a printer write into (UTF-8): the one set
// for the jobs, else the user's documents folder, made when `make` asks.
std::string PdfFolder(bool make);

// Writes the placement of a frame that asked for it (TDecoratedMDIFrame::
// RememberPlacementAs), as its window goes.
void WriteRememberedPlacement(TWindow* frame);

// The place of a window (`inner`, without the window system's decorations
// around it) that puts the whole frame inside the free area of the screen:
// no larger than that area and inside it.
QRect FrameOnScreen(const QRect& inner, const QMargins& decorations, const QRect& free);

// The program moved its main window: that place is left as it is.
void PlacedByProgram(TWindow* frame);

// Places an MDI child frame at Attr, kept inside the client area (also a
// frame placed by the window system when it shows the frame first).
void PlaceMDIChild(TWindow* frame);
void KeepMDIChildInside(TWindow* frame);

// The real windows behind RunModal.
int QtModalBackend(ModalRequest& r);
int RunQtPopupMenu(ModalRequest& r);  // a TPopupMenuRequest: the chosen id, 0 for none
// A control's left press goes to its window first (TWindow::EvLButtonDown);
// true when the control's own handling is to follow.
bool PressGoesOn(QWidget* control, QMouseEvent* e);
// Installs the Qt application pieces once (backend, accelerator filter).
void EnsureLayerInstalled();
// Message box: the Qt box for a request, and the key mapping of its buttons.
int RunQtMessageBox(ModalRequest& r);
// Qt's file and font dialogs as our users see them: Russian type and style
// names, a file dialog large enough for its columns.
class QFileDialog;
class QFontDialog;
void DressFileDialog(QFileDialog& fd);
void DressFontDialog(QFontDialog& dialog);
QString RussianStyleName(const QString& style);
// A file size as the file dialog shows it: "1 байт", "2 байта", "700 байт",
// "5,12 КБ".
QString RussianDataSize(qint64 bytes);
// The text a list of the dialogs shows for a cell (the file dialog's size
// column shows its own).
class QAbstractItemView;
class QModelIndex;
QString ShownText(const QAbstractItemView& view, const QModelIndex& index);
// A file dialog's filter "Text|*.a|..." as Qt's name filters.
QString QtFilter(const std::string& filter);

// ---- frames and bars (frame.cpp and the files of its parts)

// The program's main window, when it is a decorated MDI frame.
TDecoratedMDIFrame* MainFrame();
// Where a command of the frame's menu, a button or a key starts its road
// (route.cpp).
TWindow* RouteStart(TFrameWindow* frame);
// A command of the main window's menu or bar: on its road from RouteStart,
// or kept while a command holds the program (route.cpp).
void RouteMainCommand(int id);

// ---- commands held (window.cpp)

// One turn of the message loop entered from inside a command: a pump or a
// modal window's loop.
struct TLoopTurn {
  TLoopTurn();
  ~TLoopTurn();
  TLoopTurn(const TLoopTurn&) = delete;
  TLoopTurn& operator=(const TLoopTurn&) = delete;
};
// Command `id` of the main window, come from the loop while a command holds
// the program: kept, `again` taking it later. False when nothing holds it.
bool KeepCommandForLater(int id, std::function<void()> again);
// The window of a widget while it is still that window's: null once the
// window is destroyed (its widget may outlive it for a while).
TWindow* LiveOwner(QWidget* widget, TWindow* owner);
// The hint of command `id` in the status bar, and its end (bars.cpp).
void ShowHint(int id);
void EndHint();
// The menu bar showing `menu` (menus.cpp).
void BuildMenuBar(QMenuBar* bar, const TMenu& menu);
// `want` kept inside `area`, no smaller than `least` where the area allows.
QRect KeepInside(const QRect& want, const QRect& area, QSize least);
// The Qt area of an MDI client (null before it has one).
QMdiArea* AreaOf(const TMDIClient* client);
// The Qt widgets of the main window (mainplace.cpp), of the MDI client and
// its frames (mdiframes.cpp) and of the bars (bars.cpp).
QWidget* MakeMainWindowNative(TDecoratedMDIFrame* frame);
QWidget* MakeMDIClientNative(TMDIClient* client, QWidget* parent);
QWidget* MakeMDIChildNative(TMDIChild* child);
QWidget* MakeStatusBarNative(TStatusBar* bar, QWidget* parent);
QWidget* MakeControlBarNative(TControlBar* bar, QWidget* parent);

// Drawing objects and device contexts. Coordinates passed to a context are
// logical units of its mapping mode: MM_TEXT is one pixel with y down;
// MM_LOMETRIC is 0.1 mm with y up (on a printer page the origin is the
// printable area's top-left, so the page lies at negative y). Texts are
// Windows-1251 and are always drawn upright, rotated only by a font's
// escapement.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "wintypes.h"

constexpr int LF_FACESIZE = 32;

// A font description: the height in logical units (negative: character
// height, positive: cell height), the average width (0: natural), the
// escapement in tenths of a degree counter-clockwise.
struct LOGFONT {
  int lfHeight = 0;
  int lfWidth = 0;
  int lfEscapement = 0;
  int lfOrientation = 0;
  int lfWeight = FW_NORMAL;
  uint8 lfItalic = 0;
  uint8 lfUnderline = 0;
  uint8 lfStrikeOut = 0;
  uint8 lfCharSet = RUSSIAN_CHARSET;
  uint8 lfOutPrecision = 0;
  uint8 lfClipPrecision = 0;
  uint8 lfQuality = 0;
  uint8 lfPitchAndFamily = 0;
  char lfFaceName[LF_FACESIZE] = {};
};

struct TEXTMETRIC {
  int tmHeight = 0, tmAscent = 0, tmDescent = 0, tmInternalLeading = 0, tmExternalLeading = 0;
  int tmAveCharWidth = 0, tmMaxCharWidth = 0, tmWeight = 0;
  uint8 tmItalic = 0, tmUnderlined = 0, tmCharSet = 0, tmPitchAndFamily = 0;
};

struct LOGPEN {
  int lopnStyle = PS_SOLID;
  int lopnWidth = 0;  // logical units; 0 means one device pixel
  COLORREF lopnColor = 0;
};

class TPen {
 public:
  TPen(TColor color, int width = 1, int style = PS_SOLID);
  explicit TPen(const LOGPEN& lp) : pen_(lp) {}
  const LOGPEN& Info() const { return pen_; }
 private:
  LOGPEN pen_;
};

class TBrush {
 public:
  TBrush() : color_(0xFFFFFF) {}
  TBrush(TColor color);
  TBrush(TColor color, int hatch);
  TColor GetColor() const { return color_; }
  int GetHatch() const { return hatch_; }  // -1 solid
  bool IsNull() const { return null_; }
  static TBrush Null();
 private:
  TColor color_;
  int hatch_ = -1;
  bool null_ = false;
};

class TFont {
 public:
  TFont(const char* face = nullptr, int height = 0, int width = 0, int escapement = 0,
        int orientation = 0, int weight = FW_NORMAL, uint8 pitchAndFamily = 0, uint8 italic = 0,
        uint8 underline = 0, uint8 strikeout = 0, uint8 charSet = RUSSIAN_CHARSET);
  explicit TFont(const LOGFONT& lf) : lf_(lf) {}
  TFont(const TFont&) = default;
  TFont& operator=(const TFont&) = default;
  const LOGFONT& GetObject() const { return lf_; }
  void GetObject(LOGFONT& lf) const { lf = lf_; }
  // The handle that WM_SETFONT carries in wParam, and back.
  TParam1 GetHandle() const { return reinterpret_cast<TParam1>(this); }
  static const TFont* FromHandle(TParam1 h) { return reinterpret_cast<const TFont*>(h); }
  // The face the layer actually draws with ("Courier" gives a metric
  // compatible monospace face, and so on).
  static std::string MappedFace(const char* face);
 private:
  LOGFONT lf_;
};

// A picture: a program resource drawn by the program itself, or an empty
// surface of a given size for a memory context.
class TBitmap {
 public:
  TBitmap(int width, int height);
  TBitmap(TResId resId);  // from the resources; a missing one is empty (0 x 0)
  ~TBitmap();
  TBitmap(const TBitmap&) = delete;
  TBitmap& operator=(const TBitmap&) = delete;
  int Width() const;
  int Height() const;
  bool IsNull() const { return Width() == 0; }
  struct Impl;
  Impl* GetImpl() const { return impl_.get(); }
 private:
  std::unique_ptr<Impl> impl_;
};

// The base device context. Every drawing call is virtual, so a recording
// context can log and pass them on.
class TDC {
 public:
  virtual ~TDC();
  TDC(const TDC&) = delete;
  TDC& operator=(const TDC&) = delete;

  // mapping
  virtual int SetMapMode(int mode);
  virtual int GetMapMode() const;
  virtual TPoint SetWindowOrg(TPoint p);
  virtual TPoint SetViewportOrg(TPoint p);
  virtual TPoint GetWindowOrg() const;
  virtual TPoint GetViewportOrg() const;
  virtual void LPtoDP(TPoint* points, int count = 1) const;
  virtual void DPtoLP(TPoint* points, int count = 1) const;
  virtual int GetDeviceCaps(int index) const;

  // objects and state
  virtual void SelectObject(const TPen& pen);
  virtual void SelectObject(const TBrush& brush);
  virtual void SelectObject(const TFont& font);
  virtual void SelectObject(const TBitmap& bitmap);  // memory contexts only
  virtual void SelectStockObject(int index);
  // Put back the pen, brush or font that the latest selection of its kind
  // replaced (nested selections come back in turn); with none left, the one
  // the context started with. RestoreObjects puts back all three it started
  // with.
  virtual void RestorePen();
  virtual void RestoreBrush();
  virtual void RestoreFont();
  virtual void RestoreObjects();
  const LOGPEN& CurrentPen() const;
  const LOGFONT& CurrentFont() const;
  virtual TColor SetTextColor(TColor c);
  virtual TColor SetBkColor(TColor c);
  virtual int SetBkMode(int mode);
  virtual uint SetTextAlign(uint flags);
  virtual int SetROP2(int mode);
  virtual int SaveDC();
  virtual bool RestoreDC(int saved = -1);
  virtual void IntersectClipRect(const TRect& r);
  virtual void SelectClipRect(const TRect& r);

  // lines and shapes
  virtual TPoint MoveTo(int x, int y);
  TPoint MoveTo(TPoint p) { return MoveTo(p.x, p.y); }
  virtual bool LineTo(int x, int y);
  bool LineTo(TPoint p) { return LineTo(p.x, p.y); }
  virtual bool Polyline(const TPoint* points, int count);
  virtual bool Polygon(const TPoint* points, int count);
  virtual bool Rectangle(int l, int t, int r, int b);
  bool Rectangle(const TRect& r) { return Rectangle(r.left, r.top, r.right, r.bottom); }
  virtual bool Ellipse(int l, int t, int r, int b);
  bool Ellipse(const TRect& r) { return Ellipse(r.left, r.top, r.right, r.bottom); }
  // Counter-clockwise from the radial through `start` to the radial through `end`.
  virtual bool Arc(const TRect& r, TPoint start, TPoint end);
  // The circular arc from the first point through the second to the third,
  // the points taken as they are, not rounded: the arc runs through both
  // its ends at any radius. One that no pixel of the device tells from its
  // chord is drawn as the chord; three points in line give the chord, or the
  // two sides when the second does not lie between the others.
  virtual bool ArcThrough(double x1, double y1, double x2, double y2, double x3, double y3);
  virtual bool FillRect(const TRect& r, const TBrush& brush);
  virtual bool FrameRect(const TRect& r, const TBrush& brush);
  virtual bool InvertRect(const TRect& r);
  virtual TColor SetPixel(int x, int y, TColor c);
  virtual TColor GetPixel(int x, int y) const;

  // text
  virtual bool TextOut(int x, int y, const char* text, int len = -1);
  bool TextOut(TPoint p, const char* text, int len = -1) { return TextOut(p.x, p.y, text, len); }
  virtual bool ExtTextOut(int x, int y, uint options, const TRect* r, const char* text, int len = -1);
  // Returns the height of the text; with DT_CALCRECT only measures and sets r.
  virtual int DrawText(const char* text, int len, TRect& r, uint format);
  virtual TSize GetTextExtent(const char* text, int len = -1) const;
  virtual bool GetTextMetrics(TEXTMETRIC& tm) const;

  // copying between contexts (device rectangles at logical places)
  virtual bool BitBlt(int x, int y, int w, int h, const TDC& src, int sx, int sy, uint32 rop = SRCCOPY);
  bool BitBlt(const TRect& dst, const TDC& src, TPoint sp, uint32 rop = SRCCOPY) {
    return BitBlt(dst.left, dst.top, dst.Width(), dst.Height(), src, sp.x, sp.y, rop);
  }
  virtual bool StretchBlt(const TRect& dst, const TDC& src, const TRect& srcRect, uint32 rop = SRCCOPY);

  // print jobs (printer contexts; elsewhere they fail with a value <= 0)
  virtual int StartDoc(const char* docName, const char* output = nullptr);
  virtual int StartPage();
  virtual int EndPage();
  virtual int EndDoc();
  virtual int AbortDoc();

  struct Impl;
  Impl* GetImpl() const { return impl_.get(); }

 protected:
  TDC();
  std::unique_ptr<Impl> impl_;
};

// Draws into a window's retained surface outside painting; what it draws
// stays until the window repaints that part.
class TClientDC : public TDC {
 public:
  explicit TClientDC(TWindow& window);
  ~TClientDC() override;
 private:
  TWindow& window_;
};
using TWindowDC = TClientDC;

// The context a window's Paint receives (made by the layer).
class TPaintDC : public TDC {
 public:
  explicit TPaintDC(TWindow& window);
  ~TPaintDC() override;
};

// An off-screen context; select a TBitmap into it to have a surface.
class TMemoryDC : public TDC {
 public:
  TMemoryDC();
  explicit TMemoryDC(const TDC& compatible);
  ~TMemoryDC() override;
};

// Where print jobs go when there is no printer (or a test wants a file):
// a directory; each job becomes "<document name>.pdf" there, or exactly
// `file` when one is given. Empty (the default) means a real printer when
// the system has one, else the user's documents directory. A job never
// replaces an older file of the same name: it takes the next free one,
// "<document name> (2).pdf" and so on, chosen at its first page and looked
// at again as the file takes it at the end (a name taken meanwhile, or a
// link under it that leads nowhere, is not free).
void SetPrintTarget(const std::string& directory, const std::string& file = "");
// The last file a print job wrote (empty when none).
std::string LastPrintFile();
// The file of a file in `directory` named for `document` that is not there
// yet (nothing of any kind has its name): "<document>.pdf", "<document> (2).pdf", ... (paths in UTF-8, the
// document name in the system's code).
std::string FreePrintFile(const std::string& directory, const std::string& document);
// The `n`th name of that form: "<document>.pdf" for 1, "<document> (n).pdf" after.
std::string PrintFileName(const std::string& directory, const std::string& document, int n);
// The printable area of a PDF page: A4 less 5 mm on each side, as a usual
// office printer gives it (15 points, the whole points at or above 5 mm);
// drawing starts at its corner.
constexpr int PdfMarginPoints = 15;
// Whether the system has a printer.
bool HavePrinter();

struct TPrintData;  // commdlg.h
// A printer context: a job on the printer of the set-up, or into a PDF
// file (see SetPrintTarget). A job that draws no page writes nothing. A PDF
// is written beside its file and takes the file's name only when the job
// ends whole: a job whose file cannot be written, or that is never ended,
// leaves nothing behind.
class TPrintDC : public TDC {
 public:
  explicit TPrintDC(const TPrintData& data);
  TPrintDC(const char* driver, const char* device, const char* output, const void* devMode);
  ~TPrintDC() override;
  bool IsValid() const;
};
// The file a printer context's job wrote into (or failed to); empty when it
// went to a printer or drew no page.
std::string PrintedFile(const TDC& printer);
// The name the program chose for the job's file at its first page, when
// something else (another program's file, another job's, a link) had taken
// it by the job's end: the file then has the next free name of the form,
// PrintedFile. "" when the file has the name chosen.
std::string PrintFileTaken(const TDC& printer);
// errno of the write that failed the printer context's job into a file
// (StartPage, EndPage or EndDoc gave -1 then, and the file is not there);
// 0 when none did.
int PrintFileError(const TDC& printer);

// One logged drawing call of a recording context: the operation's name, its
// integer arguments in logical units, its text, and the font and pen selected
// when it was made.
struct TDrawCall {
  std::string Op;
  std::vector<int> Args;
  std::string Text;  // Windows-1251
  LOGFONT Font;
  LOGPEN Pen;
  int MapMode = MM_TEXT;
};

// Logs every drawing call and passes each one on to `tee` when given. Without
// one, measures text as a page of `dpi` dots per inch would.
class TRecordingDC : public TDC {
 public:
  explicit TRecordingDC(TDC* tee = nullptr, int dpi = 600);
  ~TRecordingDC() override;
  const std::vector<TDrawCall>& Calls() const { return calls_; }
  void Clear() { calls_.clear(); }
  // Calls with this operation name, in order.
  std::vector<TDrawCall> CallsOf(const std::string& op) const;

  int SetMapMode(int mode) override;
  TPoint SetWindowOrg(TPoint p) override;
  TPoint SetViewportOrg(TPoint p) override;
  void SelectObject(const TPen& pen) override;
  void SelectObject(const TBrush& brush) override;
  void SelectObject(const TFont& font) override;
  void SelectObject(const TBitmap& bitmap) override;
  void SelectStockObject(int index) override;
  void RestorePen() override;
  void RestoreBrush() override;
  void RestoreFont() override;
  void RestoreObjects() override;
  TColor SetTextColor(TColor c) override;
  TColor SetBkColor(TColor c) override;
  int SetBkMode(int mode) override;
  uint SetTextAlign(uint flags) override;
  int SetROP2(int mode) override;
  TPoint MoveTo(int x, int y) override;
  bool LineTo(int x, int y) override;
  bool Polyline(const TPoint* points, int count) override;
  bool Polygon(const TPoint* points, int count) override;
  bool Rectangle(int l, int t, int r, int b) override;
  bool Ellipse(int l, int t, int r, int b) override;
  bool Arc(const TRect& r, TPoint start, TPoint end) override;
  // Logged with its three points rounded to whole units.
  bool ArcThrough(double x1, double y1, double x2, double y2, double x3, double y3) override;
  bool FillRect(const TRect& r, const TBrush& brush) override;
  bool FrameRect(const TRect& r, const TBrush& brush) override;
  bool InvertRect(const TRect& r) override;
  TColor SetPixel(int x, int y, TColor c) override;
  bool TextOut(int x, int y, const char* text, int len = -1) override;
  bool ExtTextOut(int x, int y, uint options, const TRect* r, const char* text, int len = -1) override;
  int DrawText(const char* text, int len, TRect& r, uint format) override;
  bool BitBlt(int x, int y, int w, int h, const TDC& src, int sx, int sy, uint32 rop = SRCCOPY) override;
  int StartDoc(const char* docName, const char* output = nullptr) override;
  int StartPage() override;
  int EndPage() override;
  int EndDoc() override;
  TSize GetTextExtent(const char* text, int len = -1) const override;
  bool GetTextMetrics(TEXTMETRIC& tm) const override;

 private:
  void Log(const char* op, std::vector<int> args, const char* text = nullptr, int len = -1);
  TDC* tee_;
  std::vector<TDrawCall> calls_;
};

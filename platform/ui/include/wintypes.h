// Basic types and constants of the window layer: geometry, colours, handles,
// window messages, virtual keys and the drawing constants the program uses.
// No Qt here: the program sees only this layer.
#pragma once
#include <cstdint>

using uint = unsigned int;
using uint8 = std::uint8_t;
using uint16 = std::uint16_t;
using uint32 = std::uint32_t;
using TParam1 = std::uintptr_t;  // wParam
using TParam2 = std::intptr_t;   // lParam
using TResult = std::intptr_t;

class TWindow;
using HWND = TWindow*;  // a window's handle is the window object itself

// A resource number (dialog template, menu, bitmap, string, accelerators).
struct TResId {
  int Id = 0;
  constexpr TResId() = default;
  constexpr TResId(int id) : Id(id) {}
  constexpr operator int() const { return Id; }
};

struct TPoint {
  int x = 0, y = 0;
  constexpr TPoint() = default;
  constexpr TPoint(int x_, int y_) : x(x_), y(y_) {}
  constexpr TPoint operator+(TPoint o) const { return {x + o.x, y + o.y}; }
  constexpr TPoint operator-(TPoint o) const { return {x - o.x, y - o.y}; }
  constexpr bool operator==(const TPoint&) const = default;
};

struct TSize {
  int cx = 0, cy = 0;
  constexpr TSize() = default;
  constexpr TSize(int w, int h) : cx(w), cy(h) {}
  constexpr bool operator==(const TSize&) const = default;
};

struct TRect {
  int left = 0, top = 0, right = 0, bottom = 0;
  constexpr TRect() = default;
  constexpr TRect(int l, int t, int r, int b) : left(l), top(t), right(r), bottom(b) {}
  constexpr TRect(TPoint tl, TSize s) : left(tl.x), top(tl.y), right(tl.x + s.cx), bottom(tl.y + s.cy) {}
  constexpr int Width() const { return right - left; }
  constexpr int Height() const { return bottom - top; }
  constexpr TSize Size() const { return {Width(), Height()}; }
  constexpr TPoint TopLeft() const { return {left, top}; }
  constexpr TPoint BottomRight() const { return {right, bottom}; }
  constexpr bool IsEmpty() const { return left >= right || top >= bottom; }
  constexpr bool Contains(TPoint p) const { return p.x >= left && p.x < right && p.y >= top && p.y < bottom; }
  constexpr TRect& Offset(int dx, int dy) { left += dx; right += dx; top += dy; bottom += dy; return *this; }
  constexpr TRect& Inflate(int dx, int dy) { left -= dx; right += dx; top -= dy; bottom += dy; return *this; }
  constexpr TRect Normalized() const {
    return {left < right ? left : right, top < bottom ? top : bottom,
            left < right ? right : left, top < bottom ? bottom : top};
  }
  constexpr bool operator==(const TRect&) const = default;
};

// Colours as 0x00BBGGRR.
using COLORREF = uint32;
constexpr COLORREF RGB(int r, int g, int b) {
  return uint32(r & 0xFF) | (uint32(g & 0xFF) << 8) | (uint32(b & 0xFF) << 16);
}
constexpr int GetRValue(COLORREF c) { return int(c & 0xFF); }
constexpr int GetGValue(COLORREF c) { return int((c >> 8) & 0xFF); }
constexpr int GetBValue(COLORREF c) { return int((c >> 16) & 0xFF); }

class TColor {
 public:
  constexpr TColor() = default;
  constexpr TColor(COLORREF c) : value_(c) {}
  constexpr TColor(int r, int g, int b) : value_(RGB(r, g, b)) {}
  constexpr operator COLORREF() const { return value_; }
  constexpr int Red() const { return GetRValue(value_); }
  constexpr int Green() const { return GetGValue(value_); }
  constexpr int Blue() const { return GetBValue(value_); }
  static const TColor Black, White, LtGray, Gray, LtRed, LtGreen, LtBlue, LtYellow;
 private:
  COLORREF value_ = 0;
};

constexpr uint16 LOWORD(TParam2 v) { return uint16(std::uintptr_t(v) & 0xFFFF); }
constexpr uint16 HIWORD(TParam2 v) { return uint16((std::uintptr_t(v) >> 16) & 0xFFFF); }
constexpr TParam2 MAKELPARAM(int lo, int hi) { return TParam2(uint32(uint16(lo)) | (uint32(uint16(hi)) << 16)); }

// Window messages. Those the program sends itself arrive synchronously
// at TWindow::WindowProc.
enum : uint {
  WM_NULL = 0x0000, WM_CREATE = 0x0001, WM_DESTROY = 0x0002, WM_MOVE = 0x0003,
  WM_SIZE = 0x0005, WM_ACTIVATE = 0x0006, WM_SETFOCUS = 0x0007, WM_KILLFOCUS = 0x0008,
  WM_ENABLE = 0x000A, WM_SETREDRAW = 0x000B, WM_SETTEXT = 0x000C, WM_GETTEXT = 0x000D,
  WM_PAINT = 0x000F, WM_CLOSE = 0x0010, WM_ERASEBKGND = 0x0014, WM_SHOWWINDOW = 0x0018,
  WM_SETFONT = 0x0030, WM_GETFONT = 0x0031,
  WM_KEYDOWN = 0x0100, WM_KEYUP = 0x0101, WM_CHAR = 0x0102, WM_SYSKEYDOWN = 0x0104,
  WM_SYSKEYUP = 0x0105, WM_SYSCHAR = 0x0106,
  WM_COMMAND = 0x0111, WM_SYSCOMMAND = 0x0112, WM_TIMER = 0x0113,
  WM_HSCROLL = 0x0114, WM_VSCROLL = 0x0115,
  WM_MOUSEMOVE = 0x0200, WM_LBUTTONDOWN = 0x0201, WM_LBUTTONUP = 0x0202,
  WM_LBUTTONDBLCLK = 0x0203, WM_RBUTTONDOWN = 0x0204, WM_RBUTTONUP = 0x0205,
  WM_MOUSEWHEEL = 0x020A, WM_MOUSELEAVE = 0x02A3,
  WM_MDIACTIVATE = 0x0222, WM_MDIRESTORE = 0x0223, WM_MDIMAXIMIZE = 0x0225,
  WM_MDITILE = 0x0226, WM_MDICASCADE = 0x0227, WM_MDIICONARRANGE = 0x0228,
  WM_MDIGETACTIVE = 0x0229,
  WM_USER = 0x0400,
};

// Notification codes that arrive with WM_COMMAND from controls.
enum : uint {
  BN_CLICKED = 0, BN_DOUBLECLICKED = 5,
  EN_SETFOCUS = 0x0100, EN_KILLFOCUS = 0x0200, EN_CHANGE = 0x0300, EN_UPDATE = 0x0400,
  LBN_SELCHANGE = 1, LBN_DBLCLK = 2, LBN_SETFOCUS = 4, LBN_KILLFOCUS = 5,
  CBN_SELCHANGE = 1, CBN_DBLCLK = 2, CBN_EDITCHANGE = 5, CBN_DROPDOWN = 7,
};

// WM_SIZE kinds, show commands and scroll codes.
enum : uint { SIZE_RESTORED = 0, SIZE_MINIMIZED = 1, SIZE_MAXIMIZED = 2 };
enum : int {
  SW_HIDE = 0, SW_SHOWNORMAL = 1, SW_NORMAL = 1, SW_SHOWMINIMIZED = 2, SW_SHOWMAXIMIZED = 3,
  SW_MAXIMIZE = 3, SW_SHOWNOACTIVATE = 4, SW_SHOW = 5, SW_MINIMIZE = 6,
  SW_SHOWMINNOACTIVE = 7, SW_SHOWNA = 8, SW_RESTORE = 9,
};
enum : uint {
  SB_LINEUP = 0, SB_LINELEFT = 0, SB_LINEDOWN = 1, SB_LINERIGHT = 1, SB_PAGEUP = 2,
  SB_PAGELEFT = 2, SB_PAGEDOWN = 3, SB_PAGERIGHT = 3, SB_THUMBPOSITION = 4,
  SB_THUMBTRACK = 5, SB_TOP = 6, SB_LEFT = 6, SB_BOTTOM = 7, SB_RIGHT = 7, SB_ENDSCROLL = 8,
  SB_HORZ = 0, SB_VERT = 1,
};
// What GetScrollInfo fills. The thumb's place while it is dragged, nTrackPos,
// is the whole 32-bit position; the scroll message carries only 16 bits of it.
enum : uint { SIF_RANGE = 0x1, SIF_PAGE = 0x2, SIF_POS = 0x4, SIF_TRACKPOS = 0x10, SIF_ALL = 0x17 };
struct SCROLLINFO {
  uint cbSize = sizeof(SCROLLINFO);
  uint fMask = SIF_ALL;
  int nMin = 0, nMax = 0;
  uint nPage = 0;
  int nPos = 0, nTrackPos = 0;
};
// One notch of the mouse wheel, in the high word of WM_MOUSEWHEEL's wParam.
constexpr int WHEEL_DELTA = 120;
// GetSystemMetrics: the primary screen's size in pixels.
enum : int { SM_CXSCREEN = 0, SM_CYSCREEN = 1 };

// Modifier flags of mouse messages.
enum : uint { MK_LBUTTON = 0x1, MK_RBUTTON = 0x2, MK_SHIFT = 0x4, MK_CONTROL = 0x8, MK_MBUTTON = 0x10 };

// Virtual keys.
enum : uint {
  VK_BACK = 0x08, VK_TAB = 0x09, VK_RETURN = 0x0D, VK_SHIFT = 0x10, VK_CONTROL = 0x11,
  VK_MENU = 0x12, VK_CAPITAL = 0x14, VK_ESCAPE = 0x1B, VK_SPACE = 0x20, VK_PRIOR = 0x21,
  VK_NEXT = 0x22, VK_END = 0x23, VK_HOME = 0x24, VK_LEFT = 0x25, VK_UP = 0x26,
  VK_RIGHT = 0x27, VK_DOWN = 0x28, VK_INSERT = 0x2D, VK_DELETE = 0x2E,
  VK_NUMPAD0 = 0x60, VK_MULTIPLY = 0x6A, VK_ADD = 0x6B, VK_SUBTRACT = 0x6D,
  VK_DECIMAL = 0x6E, VK_DIVIDE = 0x6F,
  VK_F1 = 0x70, VK_F2, VK_F3, VK_F4, VK_F5, VK_F6, VK_F7, VK_F8, VK_F9, VK_F10, VK_F11, VK_F12,
  VK_NUMLOCK = 0x90,
};
// The state of a key at the moment of the current message (Shift, Ctrl, Alt,
// Caps Lock, Num Lock): high bit set while down, low bit the toggle.
short GetKeyState(int vk);

// Window styles the program uses.
enum : uint32 {
  WS_OVERLAPPED = 0, WS_POPUP = 0x80000000u, WS_CHILD = 0x40000000u, WS_MINIMIZE = 0x20000000u,
  WS_VISIBLE = 0x10000000u, WS_DISABLED = 0x08000000u, WS_CLIPSIBLINGS = 0x04000000u,
  WS_CLIPCHILDREN = 0x02000000u, WS_MAXIMIZE = 0x01000000u, WS_CAPTION = 0x00C00000u,
  WS_BORDER = 0x00800000u, WS_DLGFRAME = 0x00400000u, WS_VSCROLL = 0x00200000u,
  WS_HSCROLL = 0x00100000u, WS_SYSMENU = 0x00080000u, WS_THICKFRAME = 0x00040000u,
  WS_GROUP = 0x00020000u, WS_TABSTOP = 0x00010000u,
  WS_OVERLAPPEDWINDOW = 0x00CF0000u,
  WS_EX_TOPMOST = 0x8u,
  // list boxes
  LBS_NOTIFY = 0x1, LBS_SORT = 0x2, LBS_MULTIPLESEL = 0x8, LBS_USETABSTOPS = 0x80,
  LBS_EXTENDEDSEL = 0x800, LBS_NOINTEGRALHEIGHT = 0x100,
  // combo boxes
  CBS_SIMPLE = 0x1, CBS_DROPDOWN = 0x2, CBS_DROPDOWNLIST = 0x3, CBS_SORT = 0x100,
  CBS_AUTOHSCROLL = 0x40,
  // edits
  ES_LEFT = 0, ES_CENTER = 1, ES_RIGHT = 2, ES_MULTILINE = 4, ES_UPPERCASE = 8,
  ES_PASSWORD = 0x20, ES_AUTOVSCROLL = 0x40, ES_AUTOHSCROLL = 0x80, ES_READONLY = 0x800,
  ES_WANTRETURN = 0x1000, ES_NUMBER = 0x2000,
  // buttons
  BS_PUSHBUTTON = 0, BS_DEFPUSHBUTTON = 1, BS_CHECKBOX = 2, BS_AUTOCHECKBOX = 3,
  BS_RADIOBUTTON = 4, BS_3STATE = 5, BS_GROUPBOX = 7, BS_AUTORADIOBUTTON = 9,
  // statics
  SS_LEFT = 0, SS_CENTER = 1, SS_RIGHT = 2, SS_ICON = 3, SS_BLACKFRAME = 7, SS_SUNKEN = 0x1000,
};

// Mapping modes.
enum : int { MM_TEXT = 1, MM_LOMETRIC = 2, MM_HIMETRIC = 3, MM_LOENGLISH = 4, MM_HIENGLISH = 5,
             MM_TWIPS = 6, MM_ISOTROPIC = 7, MM_ANISOTROPIC = 8 };
// DrawText formats.
enum : uint {
  DT_TOP = 0, DT_LEFT = 0, DT_CENTER = 0x1, DT_RIGHT = 0x2, DT_VCENTER = 0x4, DT_BOTTOM = 0x8,
  DT_WORDBREAK = 0x10, DT_SINGLELINE = 0x20, DT_EXPANDTABS = 0x40, DT_NOCLIP = 0x100,
  DT_EXTERNALLEADING = 0x200, DT_CALCRECT = 0x400, DT_NOPREFIX = 0x800,
};
// Text alignment (SetTextAlign).
enum : uint { TA_LEFT = 0, TA_TOP = 0, TA_UPDATECP = 1, TA_RIGHT = 2, TA_CENTER = 6,
              TA_BOTTOM = 8, TA_BASELINE = 24 };
// Pen styles, raster operations for lines, background modes.
enum : int { PS_SOLID = 0, PS_DASH = 1, PS_DOT = 2, PS_DASHDOT = 3, PS_DASHDOTDOT = 4, PS_NULL = 5,
             PS_INSIDEFRAME = 6 };
enum : int { R2_BLACK = 1, R2_NOT = 6, R2_XORPEN = 7, R2_COPYPEN = 13, R2_WHITE = 16 };
enum : int { TRANSPARENT = 1, OPAQUE = 2 };
// Brush hatches (TBrush(color, hatch)).
enum : int { HS_HORIZONTAL = 0, HS_VERTICAL = 1, HS_FDIAGONAL = 2, HS_BDIAGONAL = 3,
             HS_CROSS = 4, HS_DIAGCROSS = 5 };
// Raster operations for BitBlt.
enum : uint32 { SRCCOPY = 0x00CC0020u, SRCPAINT = 0x00EE0086u, SRCAND = 0x008800C6u,
                SRCINVERT = 0x00660046u, DSTINVERT = 0x00550009u, BLACKNESS = 0x00000042u,
                WHITENESS = 0x00FF0062u, PATCOPY = 0x00F00021u };
// Stock objects (TDC::SelectStockObject).
enum : int { WHITE_BRUSH = 0, LTGRAY_BRUSH = 1, GRAY_BRUSH = 2, BLACK_BRUSH = 4, NULL_BRUSH = 5,
             HOLLOW_BRUSH = 5, WHITE_PEN = 6, BLACK_PEN = 7, NULL_PEN = 8,
             ANSI_FIXED_FONT = 11, ANSI_VAR_FONT = 12, SYSTEM_FONT = 13, DEFAULT_GUI_FONT = 17 };
// GetDeviceCaps indexes.
enum : int { HORZSIZE = 4, VERTSIZE = 6, HORZRES = 8, VERTRES = 10, LOGPIXELSX = 88,
             LOGPIXELSY = 90, PHYSICALWIDTH = 110, PHYSICALHEIGHT = 111,
             PHYSICALOFFSETX = 112, PHYSICALOFFSETY = 113 };
// Font weights, character sets, pitch and family.
enum : int { FW_DONTCARE = 0, FW_THIN = 100, FW_LIGHT = 300, FW_NORMAL = 400, FW_MEDIUM = 500,
             FW_SEMIBOLD = 600, FW_BOLD = 700, FW_HEAVY = 900 };
enum : uint8 { ANSI_CHARSET = 0, DEFAULT_CHARSET = 1, RUSSIAN_CHARSET = 204, OEM_CHARSET = 255 };
enum : uint8 { DEFAULT_PITCH = 0, FIXED_PITCH = 1, VARIABLE_PITCH = 2, FF_DONTCARE = 0,
               FF_ROMAN = 0x10, FF_SWISS = 0x20, FF_MODERN = 0x30 };

// Menu item flags (TMenu).
enum : uint {
  MF_STRING = 0, MF_ENABLED = 0, MF_UNCHECKED = 0, MF_BYCOMMAND = 0, MF_GRAYED = 0x1,
  MF_DISABLED = 0x2, MF_CHECKED = 0x8, MF_POPUP = 0x10, MF_MENUBARBREAK = 0x20,
  MF_SEPARATOR = 0x800, MF_BYPOSITION = 0x400,
};
// TrackPopupMenu flags.
enum : uint { TPM_LEFTALIGN = 0, TPM_LEFTBUTTON = 0, TPM_RIGHTBUTTON = 2 };

// Accelerator entry flags.
enum : uint8 { FVIRTKEY = 1, FSHIFT = 4, FCONTROL = 8, FALT = 0x10 };

// Help commands.
enum : uint { HELP_CONTEXT = 1, HELP_QUIT = 2, HELP_CONTENTS = 3, HELP_INDEX = 3, HELP_FINDER = 11 };

// Clipboard formats.
enum : uint { CF_TEXT = 1, CF_OEMTEXT = 7 };

// The grid editor's notifications to its owner (sent synchronously, after
// the change was made). The column and the row travel whole; an owner reads
// them only through GridNotifyCell of the grid library (tabinfo.h).
enum : uint {
  WM_GRIDCELLCHANGED = 0x467,   // a cell's text changed
  WM_GRIDLINEINSERTED = 0x468,  // a row was inserted
  WM_GRIDLINEDELETED = 0x469,   // a row was deleted
  WM_GRIDREADONLYCELL = 0x46A,  // the user tried to edit a read-only cell
};

// Standard command ids of the layer.
enum : int {
  CM_EXIT = 24310, CM_CASCADECHILDREN = 24361, CM_TILECHILDREN = 24362,
  CM_ARRANGEICONS = 24363, CM_CLOSECHILDREN = 24364, CM_TILECHILDRENHORIZ = 24365,
};

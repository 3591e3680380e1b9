// The mouse tools of the plan window. One tool is current at a time; its
// figures (rectangles, the zoom box, rubber lines) invert the pixels of the
// window, so that drawing a figure twice removes it, and any repaint removes
// it as well.
#pragma once
#include <string>

#include "wintypes.h"

class TPaintWindow;

class TPaintInstruments {
 public:
  explicit TPaintInstruments(TPaintWindow* owner, int command = 0) : Owner(owner), Command(command) {}
  // A latching tool releases its toolbar button.
  virtual ~TPaintInstruments();
  virtual void LButtonDown(uint modKeys, const TPoint& point) {}
  virtual void LButtonUp(uint modKeys, const TPoint& point) {}
  virtual void MouseMove(uint modKeys, const TPoint& point);
  // The pointer left the plan: a figure that follows it comes off the window.
  virtual void MouseLeave() {}
  virtual void RButtonDown() {}
  virtual void Start() {}
  virtual void Execute() {}
  virtual void Redraw() {}

  // The outline of the box around the centre, inverted: on the window, or
  // on the context of a painting (which is held to the part it repaints).
  void DrawBox();
  void DrawBox(TDC& dc);

  TPaintWindow* Owner;
  int Command;  // the toolbar button of a latching tool, 0 for none
  int HalfWidth = 0, HalfHeight = 0;
  int CentreX = 0, CentreY = 0;
  int State = 0;
};

// 231: drag a rectangle to show it.
class FreeMouse : public TPaintInstruments {
 public:
  explicit FreeMouse(TPaintWindow* owner) : TPaintInstruments(owner, 231) {}
  void LButtonDown(uint modKeys, const TPoint& point) override;
  void LButtonUp(uint modKeys, const TPoint& point) override;
  void MouseMove(uint modKeys, const TPoint& point) override;
  void MouseLeave() override;
  void RButtonDown() override;

 private:
  void DrawRect();
  TPoint press_;
  TPoint anchor_, corner_;  // scrolled pixels: they follow the plane as the view moves
  int phase_ = 0;
};

// 120: a box half the window's size; a click shows what lies inside it.
class TSizePlus : public TPaintInstruments {
 public:
  explicit TSizePlus(TPaintWindow* owner) : TPaintInstruments(owner, 120) {}
  void Start() override;
  void MouseMove(uint modKeys, const TPoint& point) override;
  void MouseLeave() override { HideBox(); }
  void LButtonDown(uint modKeys, const TPoint& point) override;
  void RButtonDown() override;
  // Removes the box from the window when it is shown.
  void HideBox();
  bool Shown = false;
};

// 121: one step out, the centre kept.
class TSizeMinus : public TPaintInstruments {
 public:
  using TPaintInstruments::TPaintInstruments;
  void Execute() override;
};

// 227: paints the plan anew.
class TRefreshPaint : public TPaintInstruments {
 public:
  using TPaintInstruments::TPaintInstruments;
  void Redraw() override;
};

// 217: a click tells what lies under it.
class TInfDlg : public TPaintInstruments {
 public:
  explicit TInfDlg(TPaintWindow* owner) : TPaintInstruments(owner, 217) {}
  void LButtonDown(uint modKeys, const TPoint& point) override;
};

// 230: lines on the window only, each from the end of the last.
class TLineDraw : public TPaintInstruments {
 public:
  explicit TLineDraw(TPaintWindow* owner) : TPaintInstruments(owner, 230) { State = 5; }
  void LButtonDown(uint modKeys, const TPoint& point) override;
  void MouseMove(uint modKeys, const TPoint& point) override;
  void RButtonDown() override;

 private:
  int clicks_ = 0;
  bool rubber_ = false;
  TPoint start_, end_;
};

// 228: distance and direction between two clicks.
class TLineSize : public TPaintInstruments {
 public:
  explicit TLineSize(TPaintWindow* owner) : TPaintInstruments(owner, 228) {}
  void LButtonDown(uint modKeys, const TPoint& point) override;
  void MouseMove(uint modKeys, const TPoint& point) override;
  void RButtonDown() override;

 private:
  void ShowResult();
  int clicks_ = 0;
  TPoint first_, second_, end_;
  bool rubber_ = false;
  char result_[100] = {};
};

// The measuring text of two client pixels at a scale: "    S  =     50.00
// alfa  =   0 grad   0.00 min". Two clicks on one pixel give 0 grad.
std::string MeasureText(const TPoint& p1, const TPoint& p2, double scale);

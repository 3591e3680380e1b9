#include "contourwnd.h"

#include <string>
#include <utility>

#include "contour.h"
#include "contouritems.h"
#include "datatable.h"
#include "infodialogs.h"
#include "objectwnd.h"
#include "resource.h"


TTBTableInfo ContourGridLayout() {
  TTBTableInfo info;
  info.ColNum = 6;
  info.RowNum = 1;
  info.Flags = 0;
  // The angle and length columns are as wide as their longest texts
  // ("-359°59'59.9"" and a length of kilometres), the coordinate columns as
  // the longest coordinate the base takes (nine whole digits below zero with
  // the centimetres, "-999999999.99"), so nothing shows cut and every
  // coordinate can be typed and pasted whole.
  info.ColWidth = {20, 13, 13, 10, CoordinateWidth, CoordinateWidth};
  info.ColFlags = {0, COL_READONLY, COL_READONLY | COL_HALFROW, COL_READONLY | COL_HALFROW, 0, 0};
  info.ColTitle = {"Номер точки", "Угол поворота", "Дир. угол", "Расстояние", "X", "Y"};
  return info;
}

void RegisterContourMenus() {
  if (!FindMenu(11005))
    RegisterMenu({11005,
                  {{"Участок", -1, {{"Характеристики...\tAlt+I", 215}, {nullptr}, {"Показать на плане", 122}}}}});
  if (!FindMenu(11006))
    RegisterMenu({11006,
                  {{"Экспликация", -1, {{"Характеристики...\tAlt+I", 215}, {nullptr}, {"Показать на  плане", 122}}}}});
}

// ------------------------------------------------------------ the common part

TCHBaseWnd::TCHBaseWnd(TMDIClient& mdiClient, TOvMDIClient* client, const char* title, TCHBase* contour)
    : TGridItemWindow(mdiClient, client, title, contour, ContourGridLayout()),
      Contour(contour) {
  Command(129, [this] { CmCalculate(); });
  Command(170, [this] { CmAddCode(); });
  Command(122, [this] { CmShowOnPlan(); });
}

void TCHBaseWnd::Close() {
  // A step of the grid under way ends with the window.
  if (Contour) Contour->StepEnds();
  Contour = nullptr;
  TGridItemWindow::Close();
}

int TCHBaseWnd::ItemRows() const { return Contour ? static_cast<int>(Contour->Points.size()) : 0; }

bool TCHBaseWnd::CellChanged(int column, int row) {
  if (!Contour) return true;
  // The grid's buffer is shared by its calls: the texts are copied.
  auto cell = [this, row](int col) {
    const char* t = Grid->GetData(col, row);
    return std::string(t ? t : "");
  };
  std::string said;
  bool took = true;
  if (column == 0) {
    Contour->PointTyped(row, cell(0).c_str());
  } else if (column == 4 || column == 5) {
    std::string x = cell(4), y = cell(5);
    // What the step did to the row's other coordinate decides whether the
    // point takes the two together; the step's own texts then.
    const TTabulaChange* mine = Grid->StepChange(column, row);
    const TTabulaChange* other = Grid->StepChange(column == 4 ? 5 : 4, row);
    auto pairing = TCHBase::TPairing::Alone;
    if (mine && other) {
      if (!other->Heard) {
        // A coordinate that waited in the row for a point the base lacks
        // was typed by the user: the point enters the base with it and the
        // first coordinate of the step, and the second then replaces it as
        // a typing does, after the base's question.
        TLinear waited;
        if (!Contour->HasCoordinates(row) && waited.SetFromString(other->Before.c_str()) && IsSet(double(waited))) {
          apart_.insert(row);
          (column == 4 ? y : x) = other->Before;
        } else {
          pairing = TCHBase::TPairing::WithTheOther;
        }
      } else if (mine->Added < other->Heard && !apart_.count(row)) {
        pairing = TCHBase::TPairing::PutWithTheOther;
      }
      if (pairing != TCHBase::TPairing::Alone) {
        x = (column == 4 ? mine : other)->After;
        y = (column == 5 ? mine : other)->After;
      }
    }
    said = Contour->CoordinateTyped(column, row, x.c_str(), y.c_str(), pairing);
    // A coordinate refused, or a replacement the user declined, leaves the
    // row and the base as they were: no step to undo.
    took = !Contour || Contour->StepDone(column, row);
  } else {
    return true;
  }
  // A message box of the edit may have closed the window with its item.
  Recompute();
  SayRefused(said);
  return took;
}

void TCHBaseWnd::SayRefused(const std::string& said) {
  // A refused coordinate is what the user must read, not the table's state.
  if (inStep_ && !said.empty()) refused_ = said;
  const std::string& text = said.empty() ? refused_ : said;
  if (Contour && !text.empty()) Contour->Host().SetWindowStatusText(OwnerWindow(), text.c_str());
}

bool TCHBaseWnd::CellValue(int column, int row, TTabulaValue& value) {
  // A cell being committed already shows the typed text: the undo keeps the
  // one the edit began with.
  std::string text;
  if (Grid->IsModifyCurrentCell() && column == Grid->GetX() && row == Grid->GetY()) {
    text = Grid->EditStartText();
  } else {
    const char* t = Grid->GetData(column, row);
    text = t ? t : "";
  }
  return Contour && Contour->CellValue(column, row, text.c_str(), value);
}

bool TCHBaseWnd::CopiedValue(int column, int row, TTabulaValue& value) {
  const char* t = Grid->GetData(column, row);
  const std::string text = t ? t : "";
  return Contour && Contour->CopiedValue(column, row, text.c_str(), value);
}

bool TCHBaseWnd::PutValue(int column, int row, const TTabulaValue& value) {
  if (!Contour) return false;
  const TCHBase::TPutResult put = Contour->PutCellValue(column, row, value, Grid->GivingBack());
  if (!put.Own) return false;
  // A message box of the base may have closed the window with its item.
  if (!Contour) return true;
  Recompute();
  SayRefused(put.Refusal);
  return put.Took;
}

void TCHBaseWnd::StepBegins() {
  inStep_ = true;
  refused_.clear();
  apart_.clear();
  if (Contour) Contour->StepBegins();
}

void TCHBaseWnd::StepEnds() {
  if (Contour && std::exchange(computeDue_, false)) {
    Contour->ComputeAsTyped();
    SayRefused(std::string());
  }
  computeDue_ = false;
  if (Contour) Contour->StepEnds();
  inStep_ = false;
  refused_.clear();
  apart_.clear();
}

// A coordinate the cell cannot read is refused aloud; the value stays.
bool TCHBaseWnd::TakesText(int column, int, const char* text, std::string& takes) {
  return TCHBase::TakesText(column, text, takes);
}

void TCHBaseWnd::LineInserted(int row) {
  if (!Contour) return;
  // An empty row below the corners (Enter on the last row) changes nothing
  // of the table: what the status bar says stays, a refusal of the
  // coordinate that Enter took among it.
  const bool belowCorners = row >= static_cast<int>(Contour->CornerCount());
  Contour->InsertRow(row);
  if (!belowCorners) Recompute();
}

void TCHBaseWnd::LineDeleted(int row) {
  if (!Contour) return;
  Contour->DeleteRow(row);
  Recompute();
}

// A step of many cells and rows (a paste, a cut, a replacement, an undo or
// redo) reaches the contour cell by cell and row by row: the table is
// computed once, when the whole step has been taken.
void TCHBaseWnd::Recompute() {
  if (!Contour) return;
  if (inStep_) {
    computeDue_ = true;
    return;
  }
  Contour->ComputeAsTyped();
}

void TCHBaseWnd::CmCalculate() {
  if (Contour) Contour->Compute();
}

void TCHBaseWnd::CmAddCode() {
  if (!Contour) return;
  // The row shows the point the number now names, and the table its contour.
  AddCodeToRow([this](int row, const char* shown) {
    Contour->AddCode(row, shown);
    Contour->ComputeAsTyped();
  });
}

void TCHBaseWnd::CmShowOnPlan() {
  if (Contour) Contour->CmShowOnPlan();
}

// ------------------------------------------------------------ parcels and buildings

template <class ItemT>
std::function<void(ItemT&, TWindow*)> TContourItemWnd<ItemT>::Print;

template <class ItemT>
TContourItemWnd<ItemT>::TContourItemWnd(TMDIClient& mdiClient, TOvMDIClient* client, const char* title, ItemT* item,
                                       int menuId, int infoResId, int helpContext)
    : TCHBaseWnd(mdiClient, client, title, item), infoResId_(infoResId), helpContext_(helpContext) {
  RegisterContourMenus();
  Command(215, [this] { CmCharacteristics(); });
  Command(119, [this] { CmPrint(); });
  Enabler(119, [](TCommandEnabler& ce) { ce.Enable(static_cast<bool>(Print)); });
  Command(124, [this] { CmDelete(); });
  Command(125, [this] { CmHide(); });
  Command(235, [this] { CmHelp(); });
  if (TMDIChild* frame = Frame()) frame->SetMenuDescr(TMenuDescr(menuId, 0, 1, 0, 0, 0, 0));
}

template <class ItemT>
ItemT* TContourItemWnd<ItemT>::ItemShown() const {
  return static_cast<ItemT*>(Contour);
}

namespace {
template <class ItemT>
struct InfoDialogOf;
template <>
struct InfoDialogOf<TCatalog> {
  using Type = TCatalogInfoDialog;
};
template <>
struct InfoDialogOf<THouse> {
  using Type = THouseInfoDialog;
};
}  // namespace

template <class ItemT>
int TContourItemWnd<ItemT>::ExecuteDialog(int resId, void* transfer) {
  if (resId != infoResId_ || !transfer) return TCHBaseWnd::ExecuteDialog(resId, transfer);
  typename InfoDialogOf<ItemT>::Type dialog(this, infoResId_);
  dialog.SetTransferBuffer(transfer);
  return dialog.Execute();
}

template <class ItemT>
void TContourItemWnd<ItemT>::CmCharacteristics() {
  if (ItemShown()) ItemShown()->CmCharacteristics();
}

template <class ItemT>
void TContourItemWnd<ItemT>::CmPrint() {
  if (!ItemShown() || !Print) return;
  ItemShown()->UpdateFromWindow();
  Print(*ItemShown(), this);
}

// Deleting the item closes this window: nothing of it is used afterwards.
template <class ItemT>
void TContourItemWnd<ItemT>::CmDelete() {
  if (ItemShown()) ItemShown()->CmDelete();
}

template <class ItemT>
void TContourItemWnd<ItemT>::CmHide() {
  if (ItemShown()) ItemShown()->Hide();
}

template <class ItemT>
void TContourItemWnd<ItemT>::CmHelp() {
  WinHelp(this, "ovhelp.hlp", HELP_CONTEXT, helpContext_);
}

template class TContourItemWnd<TCatalog>;
template class TContourItemWnd<THouse>;

TCatalogWnd::TCatalogWnd(TMDIClient& mdiClient, TOvMDIClient* client, const char* title, TCatalog* parcel)
    : TContourItemWnd(mdiClient, client, title, parcel, 11005, 10042, 6008) {}

THouseWnd::THouseWnd(TMDIClient& mdiClient, TOvMDIClient* client, const char* title, THouse* building)
    : TContourItemWnd(mdiClient, client, title, building, 11006, 10043, 6009) {}

// ------------------------------------------------------------ the maker

namespace {

constexpr uint WM_DELETECLOSED = WM_USER + 302;

// A hidden window whose posted message arrives once the running command has
// returned to the message loop.
class TReaper : public TWindow {
 public:
  explicit TReaper(TContourWindows& maker) : TWindow(nullptr, "") {
    Attr.Style = WS_POPUP;
    Message(WM_DELETECLOSED, [&maker](TParam1, TParam2) {
      maker.DeleteClosed();
      return TResult(0);
    });
  }
};

}  // namespace

TContourWindows::TContourWindows(TMDIClient* mdiClient) : mdi_(mdiClient), previous_(TWindowsShell::Maker) {
  reaper_ = new TReaper(*this);
  reaper_->Create();
  TWindowsShell::Maker = this;
  TObjectWindow::Dispose = [this](TObjectWindow* w) {
    closed_.push_back(w);
    if (reaper_->IsWindow()) reaper_->PostMessage(WM_DELETECLOSED);
  };
}

TContourWindows::~TContourWindows() {
  TObjectWindow::Dispose = nullptr;
  DeleteClosed();
  if (TWindowsShell::Maker == this) TWindowsShell::Maker = previous_;
  delete reaper_;
}

void TContourWindows::DeleteClosed() {
  std::vector<TObjectWindow*> closed;
  closed.swap(closed_);
  for (TObjectWindow* w : closed) delete w;
}

namespace {

// A new frame that the window system placed partly outside the MDI client
// area is moved (and if need be shrunk) into it; a stored placement is
// applied afterwards by the item.
void KeepInside(TMDIClient& mdi, TMDIChild& frame) {
  const TRect area = mdi.GetClientRect();
  const TRect r = frame.GetWindowRect();
  int x = r.left, y = r.top, w = r.Width(), h = r.Height();
  if (area.Width() <= 0 || area.Height() <= 0 || w <= 0 || h <= 0) return;
  if (w > area.Width()) w = area.Width();
  if (h > area.Height()) h = area.Height();
  if (x + w > area.Width()) x = area.Width() - w;
  if (y + h > area.Height()) y = area.Height() - h;
  if (x < 0) x = 0;
  if (y < 0) y = 0;
  if (x != r.left || y != r.top || w != r.Width() || h != r.Height()) frame.MoveWindow(x, y, w, h);
}

}  // namespace

TItemWindow* TContourWindows::MakeWindow(TWindowsShell& item, const char* caption) {
  auto* parcel = dynamic_cast<TCatalog*>(&item);
  auto* building = dynamic_cast<THouse*>(&item);
  auto* object = dynamic_cast<TObject*>(&item);
  auto* document = dynamic_cast<TObjectDocument*>(&item);
  if (!parcel && !building && !object && !document) return previous_ ? previous_->MakeWindow(item, caption) : nullptr;
  TMDIClient* mdi = mdi_ ? mdi_ : TCWindow::MDIClientOf ? TCWindow::MDIClientOf(item.Client) : nullptr;
  if (!mdi) return nullptr;
  if (object) {
    auto* w = new TObjectWindow(*mdi, item.Client, caption, object);
    w->SetPlacement(item.X, item.Y, item.W, item.H);
    w->Frame()->Create();
    KeepInside(*mdi, *w->Frame());
    return w;
  }
  TGridItemWindow* w;
  if (parcel) w = new TCatalogWnd(*mdi, item.Client, caption, parcel);
  else if (building) w = new THouseWnd(*mdi, item.Client, caption, building);
  else w = new TDocumentWnd(*mdi, item.Client, caption, document);
  // The frame is made where the item's window was, not placed first and
  // moved there after.
  w->SetPlacement(item.X, item.Y, item.W, item.H);
  w->Frame()->Create();
  KeepInside(*mdi, *w->Frame());
  return w;
}

/*
 * Makes the windows for pages and hods and deletes them after they close. While it lives, a
 * TFieldBookWindows serves as the shell's window maker, the text input and the grid windows'
 * Dispose hook, and its destructor undoes this. Closed windows wait in closed_ until a message
 * posted to a hidden window arrives.
 */
#include "fieldbookwindows.h"

#include "dialog.h"
#include "fieldbook.h"
#include "hod.h"
#include "hodwnd.h"
#include "page.h"
#include "pagewnd.h"

namespace {

constexpr uint WM_DELETECLOSED = WM_USER + 301;

// A hidden window whose posted message arrives once the running command has
// returned to the message loop.
class TReaper : public TWindow {
 public:
  explicit TReaper(TFieldBookWindows& maker) : TWindow(nullptr, "") {
    Attr.Style = WS_POPUP;
    Message(WM_DELETECLOSED, [&maker](TParam1, TParam2) {
      maker.DeleteClosed();
      return TResult(0);
    });
  }
};

}  // namespace

TFieldBookWindows::TFieldBookWindows(TMDIClient* mdiClient)
    : mdi_(mdiClient), previous_(TWindowsShell::Maker), previousInput_(TFieldBookHost::TextInput) {
  reaper_ = new TReaper(*this);
  reaper_->Create();
  TWindowsShell::Maker = this;
  TFieldBookHost::TextInput = [](const void* owner, const char* caption, const char* prompt, char* buffer, int size) {
    auto* parent = const_cast<TWindow*>(static_cast<const TWindow*>(owner));
    TInputDialog dialog(parent, caption, prompt, buffer, size);
    return dialog.Execute();
  };
  // A window may still be running its own code when it comes here, so it is queued rather than
  // deleted.
  TGridItemWindow::Dispose = [this](TGridItemWindow* w) {
    closed_.push_back(w);
    if (reaper_->IsWindow()) reaper_->PostMessage(WM_DELETECLOSED);
  };
}

TFieldBookWindows::~TFieldBookWindows() {
  // Cleared first, so nothing more is queued. The direct DeleteClosed then covers windows whose
  // message has not arrived.
  TGridItemWindow::Dispose = nullptr;
  DeleteClosed();
  // A maker installed later stays in place.
  if (TWindowsShell::Maker == this) TWindowsShell::Maker = previous_;
  TFieldBookHost::TextInput = previousInput_;
  delete reaper_;
}

void TFieldBookWindows::DeleteClosed() {
  std::vector<TGridItemWindow*> closed;
  // Windows that close during the deletions land in the emptied closed_, not in the vector being
  // walked.
  closed.swap(closed_);
  for (TGridItemWindow* w : closed) delete w;
}

TItemWindow* TFieldBookWindows::MakeWindow(TWindowsShell& item, const char* caption) {
  auto* page = dynamic_cast<TPage*>(&item);
  auto* hod = dynamic_cast<THod*>(&item);
  // Other kinds of item go to the maker that was there before.
  if (!page && !hod) return previous_ ? previous_->MakeWindow(item, caption) : nullptr;
  TMDIClient* mdi = mdi_ ? mdi_ : TCWindow::MDIClientOf ? TCWindow::MDIClientOf(item.Client) : nullptr;
  if (!mdi) return nullptr;
  TGridItemWindow* w;
  if (page) w = new TPageWnd(*mdi, item.Client, caption, page);
  else w = new THodWnd(*mdi, item.Client, caption, hod);
  // The frame is made where the item's window was, not placed first and
  // moved there after.
  w->SetPlacement(item.X, item.Y, item.W, item.H);
  w->Frame()->Create();
  return w;
}

// Where a command of a menu, a button or a key starts its road.
#include "frame.h"
#include "resource.h"
#include "uiprivate.h"

TDecoratedMDIFrame* MainFrame() {
  TApplication* app = TApplication::Current();
  return app ? dynamic_cast<TDecoratedMDIFrame*>(app->GetMainWindow()) : nullptr;
}

// Where a command of the main menu, a button or a key starts its road: the
// window with the keyboard focus when it lies in the active child frame of
// the MDI client (or, in a plain frame, anywhere in the frame), else the
// active child, else the client. The main frame, its bars and the client
// itself hold the focus while the user is in the menu bar and after a menu is
// left with Esc; the commands of the work do not live there. Nor do they live
// in a child that is no longer the active one, where the focus may stay when
// another child was made active by a command rather than by a click.
TWindow* RouteStart(TFrameWindow* frame) {
  if (!frame) return nullptr;
  auto* mdi = dynamic_cast<TDecoratedMDIFrame*>(frame);
  TWindow* area = mdi && mdi->GetMDIClient() ? static_cast<TWindow*>(mdi->GetMDIClient()) : frame;
  TWindow* focus = TWindow::GetFocus();
  if (focus && frame->IsWindow() && (focus != area || area == frame)) {
    const TMDIChild* active = area != frame ? static_cast<TMDIClient*>(area)->GetActiveMDIChild() : nullptr;
    const TMDIChild* holder = nullptr;
    for (TWindow* w = focus; w; w = w->GetParent()) {
      if (w == area) {
        if (active && holder && holder != active) break;
        // A child frame that holds the focus itself passes it on to its
        // client window, and so do its commands.
        if (focus == holder && holder->GetClientWindow()) return holder->GetClientWindow();
        return focus;
      }
      if (w->GetParent() == area) holder = dynamic_cast<TMDIChild*>(w);
    }
  }
  if (mdi) {
    if (TMDIClient* c = mdi->GetMDIClient()) {
      if (TMDIChild* ch = c->GetActiveMDIChild()) return ch->GetClientWindow() ? ch->GetClientWindow() : ch;
      return c;
    }
  }
  return frame;
}

namespace {
// Command `id` on its road from `start`, when its enabler there allows it.
void RouteIfEnabled(TWindow* start, int id) {
  if (!start) return;
  TCommandEnabler ce(id);
  start->RouteCommandEnable(ce);
  if (ce.IsEnabled()) start->RouteCommand(id);
}

// A command kept while another held the program, taken now: only where its
// enabler allows it now (what it was for may be gone). It meets the same
// check as a message that comes from the loop: given back while an earlier
// kept command asks the user (a close's save question), it waits for that
// one's answer rather than running inside its question.
void RouteKept(int id) {
  if (KeepCommandForLater(id, [id] { RouteKept(id); })) return;
  TDecoratedMDIFrame* frame = MainFrame();
  RouteIfEnabled(frame && frame->IsWindow() ? RouteStart(frame) : nullptr, id);
}
}  // namespace

void RouteMainCommand(int id) {
  if (KeepCommandForLater(id, [id] { RouteKept(id); })) return;
  if (TWindow* s = RouteStart(MainFrame())) s->RouteCommand(id);
}

bool TDecoratedMDIFrame::TranslateAccelerator(uint vk, uint mods) {
  // The window system's own keys of the work's windows come before the
  // program's table.
  if (vk == VK_F6 && (mods & (FCONTROL | FALT)) == FCONTROL && GetMDIClient()) {
    GetMDIClient()->ActivateNext(!(mods & FSHIFT));
    return true;
  }
  const TAccelTable* t = FindAccelerators(Attr.AccelTable);
  if (!t) return false;
  for (const auto& e : t->Entries) {
    if (e.Key == vk && (e.Flags & (FSHIFT | FCONTROL | FALT)) == (mods & (FSHIFT | FCONTROL | FALT))) {
      if (KeepCommandForLater(e.Command, [id = e.Command] { RouteKept(id); })) return true;
      RouteIfEnabled(RouteStart(this), e.Command);
      return true;
    }
  }
  return false;
}

// Template of the plan's print dialog.
#include "modal.h"
#include "resource.h"

// Hands the window layer the layout of dialog 10026, where the user picks a scale, the area to
// print and what to draw; the order of the controls and their group flags decide which radio
// buttons belong together.
void RegisterPlanPrintDialog();
void RegisterPlanPrintDialog() {
  // WS_GROUP opens a group that lasts until the next control carrying it: 2007 and 2008 form one,
  // closed by 3101. Moving or inserting a control can therefore change the groups.
  const uint32 first = WS_GROUP | WS_TABSTOP;
  // The numbered scales step by 13 units from 32, so the sixth stands at 32 + 5 * 13 = 97 and ends
  // at 109, above the frame's bottom edge at 116.
  RegisterDialog({10026, "Печать картинки", 40, 20, 232, 146,
                  {{TCtlKind::GroupBox, 1006, "Масштаб", 8, 4, 80, 112},
                   {TCtlKind::RadioButton, 2009, "Авто", 16, 16, 64, 12, first},
                   {TCtlKind::RadioButton, 2001, "200", 16, 32, 64, 12, first},
                   {TCtlKind::RadioButton, 2002, "500", 16, 45, 64, 12},
                   {TCtlKind::RadioButton, 2003, "1000", 16, 58, 64, 12},
                   {TCtlKind::RadioButton, 2004, "2000", 16, 71, 64, 12},
                   {TCtlKind::RadioButton, 2005, "5000", 16, 84, 64, 12},
                   {TCtlKind::RadioButton, 2006, "10000", 16, 97, 64, 12},
                   {TCtlKind::GroupBox, 1007, "Область", 96, 4, 128, 44},
                   {TCtlKind::RadioButton, 2007, "Все", 104, 16, 112, 12, first},
                   {TCtlKind::RadioButton, 2008, "Экран", 104, 30, 112, 12},
                   {TCtlKind::CheckBox, 3101, "Подписывать точки", 98, 56, 126, 12, first},
                   {TCtlKind::CheckBox, 3102, "Отрисовывать хода", 98, 72, 126, 12, WS_TABSTOP},
                   {TCtlKind::CheckBox, 3103, "Отрисовывать участки и дома", 98, 88, 126, 12, WS_TABSTOP},
                   {TCtlKind::DefButton, 1, "OK", 50, 124, 52, 14, first},
                   {TCtlKind::Button, 2, "Отмена", 110, 124, 52, 14, WS_TABSTOP},
                   {TCtlKind::Button, 998, "Помощь", 170, 124, 52, 14, WS_TABSTOP}}});
}

// The settings commands of the "Опции" menu, as the client's command table
// calls them. Each runs its dialog over the settings and applies the result
// after OK; none writes the INI file except the save-as-default command.
#pragma once
#include <vector>

#include "config.h"
#include "dialog.h"

// 147 "Формат углов...": the angle-unit dialog; the angle library follows
// the unit whatever the dialog's result.
void CmAngleFormat(TWindow* parent, TJurnalConfiguration& cfg);
// 146 "Точность...": the tolerance dialog over the tolerance record.
void CmTolerances(TWindow* parent, TJurnalConfiguration& cfg);
// 148 "Сохранить...": asks, and on Yes writes the INI file.
void CmSaveSettings(TWindow* parent, const TJurnalConfiguration& cfg);
// 149 "Параметры отрисовки...": runs the drawing-parameters dialog (built by
// the caller) over the eight layer switches, then repaints the plan window
// when there is one.
void CmDrawParams(TDialog& dialog, TJurnalConfiguration& cfg, TWindow* plan);
// 183: the print font; only the face of the chosen font is taken.
void CmPrintFont(TWindow* parent, TJurnalConfiguration& cfg);
// 203 "Шрифт окон...": the font of the work windows; the new font is sent,
// with redraw, to each of `windows` (null entries are skipped).
void CmWindowFont(TWindow* parent, TJurnalConfiguration& cfg, const std::vector<TWindow*>& windows);
// 186 "Файл базы и.п.": the name of the reference-points file.
void CmBaseFileName(TWindow* parent, TJurnalConfiguration& cfg);

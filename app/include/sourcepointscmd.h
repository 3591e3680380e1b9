// "Исходные..." (command 181): the work's source points are edited in the
// reference-points list and the firm's file of reference points is offered
// for adding them.
#pragma once

class TWindow;
class TDataTable;

// Lists every source point of the base in the list dialog (owned by
// `parent`, over the reference-points file `basicFileName` as the settings
// name it) and, however the dialog ends, makes the base's source points
// those of the list. The points stay in the base while the dialog runs. A
// row the user left as it was keeps its point exactly; a new or changed row
// gives the coordinates it shows; a point whose row was deleted leaves. A new
// point that finds no room in a full base, and a row that cannot become a
// point of the base, are told, never dropped silently.
void CmSourcePoints(TWindow* parent, TDataTable& base, const char* basicFileName);

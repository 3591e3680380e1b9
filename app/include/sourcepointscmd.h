// "Исходные..." (command 181): the work's source points are edited in the
// reference-points list and the firm's file of reference points is offered
// for adding them.
#pragma once

class TWindow;
class TDataTable;

// Moves every source point of the base into the list dialog (owned by
// `parent`, over the reference-points file `basicFileName` as the settings
// name it) and, however the dialog ends, puts the list back as source points.
// A row the user left as it was gives its point back exactly; a new or
// changed row gives the coordinates it shows. A row that cannot become a
// point of the base is told, never dropped silently.
void CmSourcePoints(TWindow* parent, TDataTable& base, const char* basicFileName);

// The printed reports of a land object's documents: the boundary-mark
// description's table, which repeats its title on every further page, and
// the labelled lines of the reports' header blocks.
#pragma once
#include <string>

#include "tableprint.h"

class TPrintFrame;

class TMZTablePrint : public TTablePrint {
 public:
  // The page header band and "Описание межевых знаков (продолжение)".
  int PrintHeader(TDC& dc, int& y) override;

  TPrintFrame* Client = nullptr;
};

// One line of a header block: the bold label and its italic value centred as
// a pair across the page, measured in the label's font; y steps below it. A
// pair wider than the text width (250 to 1850) wraps its value at blanks onto
// further centred lines, y stepping below each.
void PrintHeaderLine(TDC& dc, int& y, const char* label, const std::string& value);

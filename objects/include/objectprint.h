// The printed reports of a land object's documents: the boundary-mark
// description's table, which repeats its title on every further page.
#pragma once
#include "tableprint.h"

class TPrintFrame;

class TMZTablePrint : public TTablePrint {
 public:
  // The page header band and "Описание межевых знаков (продолжение)".
  int PrintHeader(TDC& dc, int& y) override;

  TPrintFrame* Client = nullptr;
};

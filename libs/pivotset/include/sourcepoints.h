// The rows of the source-points lists: "number<TAB>X<TAB>Y", the number left
// aligned in 15 places, the coordinates right aligned in 10 with three
// decimals. The work's source points travel to the list dialog and back as
// these rows. Numbers are written with a decimal point whatever the locale.
#pragma once
#include <string>

std::string FormatSourceRow(const char* name, double x, double y);
// Number (1 to 20 characters), X and Y of a row. A row as FormatSourceRow
// writes it reads back exactly, a number an earlier version let a tab into
// included; any other row is split at tabs and blanks. False for a row of
// any other form; the outputs are then unchanged.
bool ParseSourceRow(const std::string& row, std::string& name, double& x, double& y);
// A coordinate with three decimals, right aligned in `width` places (0: none).
std::string FormatMetres(double v, int width = 0);

// The rows of the source-points dialog: "number<TAB>X<TAB>Y", the number left
// aligned in 15 places and the coordinates to 0.001 m.
//
// The base of points changes only when the dialog ends with OK: its source
// points are then replaced by the rows. On Cancel the base stays exactly as
// it was (no point leaves it, none is rounded).
#pragma once
#include <string>

std::string FormatSourceRow(const char* name, double x, double y);
// Splits a row at tabs and blanks into number (1 to 20 characters), X and Y.
// False for a row of any other form; the outputs are then unchanged.
bool ParseSourceRow(const std::string& row, std::string& name, double& x, double& y);

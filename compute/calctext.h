// Texts of the calculation dialogs: numbers and angles read from fields and
// written into them, lists of lines, and points of the base by name.
#pragma once
#include <initializer_list>
#include <string>
#include <vector>

class TCalcHost;
class TDataTable;
class TDialog;

namespace calc {

// A number typed in a field (its first `limit` characters), "," or "." as
// the decimal point, an exponent allowed ("5e-6"); a field left blank reads
// as 0. A text that is no number
// is refused over `owner` with a message naming `field`, and false returned
// with `value` untouched.
bool ReadNumber(const void* owner, const std::string& text, const std::string& field, double& value,
                size_t limit = std::string::npos);
// The same for an angle in the angle format in force.
bool ReadAngle(const void* owner, const std::string& text, const std::string& field, double& value,
               size_t limit = std::string::npos);
// X and Y of the first `count` point rows of a dialog (fields 4102, 4103,
// then every third), named "X точки 1" and so on; false after a refusal.
bool ReadPointRows(const TDialog& d, int count, double* x, double* y);
// How much of a number or angle field the ray and intersection dialogs read.
inline constexpr size_t NumberPlaces = 19;
// "%.2f" right-aligned in `width` places, "." whatever the user's locale.
std::string Fixed(double v, int width = 0);
// The angle in the angle format in force.
std::string AngleText(double radians);
// The non-empty lines of a multi-line text (split at CR and LF).
std::vector<std::string> Lines(const std::string& text);
// The line end of a multi-line field.
inline constexpr const char* LineEnd = "\r\n";

// Looks the name up byte for byte; true and its coordinates as "%.2f" texts
// when the base has it.
bool FindXY(const TDataTable& base, const std::string& name, std::string& x, std::string& y);

// The text of the dialog's edit `id` ("" when it has none), and setting it.
std::string EditText(const TDialog& d, int id);
void SetEditText(TDialog& d, int id, const std::string& text);
// "Найти" over rows whose name fields are `names`, X and Y in the two fields
// after each; nothing while no work is open.
void FindRows(TDialog& d, TCalcHost* host, std::initializer_list<int> names);

// Adds a user point with the replacement question asked over `owner`; false
// when nothing was added. Coordinates no point may have are refused with a
// message over `owner` that names the point.
bool AddUserPoint(TDataTable& base, const void* owner, const std::string& name, double x, double y);

// The message when a name cannot be a point number (longer than 20
// characters), or "" when it can.
std::string LongNameText(const std::string& name);

}  // namespace calc

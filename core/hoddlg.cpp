/*
 * Describes the traverse's characteristics dialog in code and ties its controls to the transfer
 * record. The template and the constructor share the control numbers, so both must change
 * together: eight read-only texts from 4101 on and the check box 3101. The template is registered
 * on the first construction and found again on later ones.
 */
#include "hoddlg.h"

#include <cstdint>
#include <cstring>

#include "resource.h"

namespace {

// The check box of the record: a 16-bit state, not the layer's 32 bits.
class THangingBox : public TCheckBox {
 public:
  THangingBox(TWindow* parent, int id) : TCheckBox(parent, id) {}
  uint Transfer(void* buffer, TTransferDirection direction) override {
    char* p = static_cast<char*>(buffer);
    // The state is read at an even address: from an odd one a byte is skipped, and the method
    // reports 3 bytes used instead of 2. That count is also returned for a direction that moves no
    // data.
    uint pad = uint(reinterpret_cast<uintptr_t>(p) % alignof(uint16_t));
    p += pad;
    uint16_t state;
    if (direction == tdSetData) {
      std::memcpy(&state, p, sizeof state);
      SetCheck(state ? BF_CHECKED : BF_UNCHECKED);
    } else if (direction == tdGetData) {
      state = GetCheck() == BF_CHECKED ? 1 : 0;
      std::memcpy(p, &state, sizeof state);
    }
    return pad + sizeof(uint16_t);
  }
};

}  // namespace

void RegisterHodInfoDialog() {
  if (FindDialog(10045)) return;
  static const char* const labels[8] = {"Количество углов",   "Угловая невязка",  "Допустимая угловая невязка",
                                        "Общая длина хода",   "Невязка по X",     "Невязка по Y",
                                        "Абсолютная невязка", "Относительная невязка 1:"};
  TDlgTemplate t{10045, "Характерискики хода", 0, 0, 236, 168, {}};
  for (int i = 0; i < 8; ++i) {
    int y = 8 + 15 * i;
    t.Items.push_back({TCtlKind::Static, -1, labels[i], 8, y + 2, 110, 10});
    t.Items.push_back({TCtlKind::Edit, 4101 + i, "", 122, y, 60, 12, ES_READONLY});
  }
  t.Items.push_back({TCtlKind::CheckBox, 3101, "Висячий", 8, 130, 80, 12});
  t.Items.push_back({TCtlKind::DefButton, IDOK, "OK", 8, 148, 60, 14});
  t.Items.push_back({TCtlKind::Button, IDCANCEL, "Отмена", 86, 148, 60, 14});
  t.Items.push_back({TCtlKind::Button, 998, "Справка", 164, 148, 60, 14});
  RegisterDialog(t);
}

THodInfoDialog::THodInfoDialog(TWindow* parent, TResId resId, TModule* module) : TDialog(parent, resId, module) {
  RegisterHodInfoDialog();
  // The size 25 matches the text fields that THod::FillInfo fills; changing one alone would shift
  // what follows in the record.
  for (int i = 0; i < 8; ++i) Fields[i] = new TEdit(this, 4101 + i, 25);
  Hanging = new THangingBox(this, 3101);
  Command(998, [this] { WinHelp(this, "ovhelp.hlp", HELP_CONTEXT, 5016); });
}

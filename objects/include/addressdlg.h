// The address dialog "Адрес" (template 10053): the postal index, the address
// prefix and the geonym chosen from their classifiers, and the house. A new
// prefix offers only its own geonyms.
#pragma once
#include <string>

#include "dialog.h"

struct TAddressDlgXfer {
  char Index[255];
  TComboBoxData PrefixData;
  TComboBoxData GeonymData;
  char House[255];
};

class TAddressDlg : public TDialog {
 public:
  // `geonymFile` is the classifier of the geonyms, read afresh for every
  // new prefix.
  TAddressDlg(TWindow* parent, const std::string& geonymFile, TResId resId = 10053, TModule* module = nullptr);
  // A new prefix chosen: list 6102 holds the geonyms of that prefix.
  void CbnPrefixSelchange();

  TEdit* Index;
  TComboBox* Prefix;
  TComboBox* Geonym;
  TEdit* House;

 private:
  std::string geonymFile_;
};

// Registers template 10053 unless it is there.
void RegisterAddressDialog();

// The geonyms of a prefix: every entry of the classifier whose second value
// is the prefix's key, in file order, with its key as item data.
void FillGeonyms(TComboBoxData& data, const std::string& geonymFile, int prefix);

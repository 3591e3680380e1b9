// Buildings (explications, type 5) and land parcels (type 7) of a land
// object: contours with a numbered caption, a line in the object window, an
// optional grid window and a few attributes that are keys of classifier files.
#pragma once
#include <string>

#include "contour.h"

class THouse : public TCHBase {
 public:
  // A new building at `index` of its owner; with `openWindow` its window
  // opens at once (its grid has one empty row, and it is not marked open).
  // The caller stores it in the owner's list and raises the count.
  THouse(TOvMDIClient* client, int index, TContourOwner* owner, int openWindow);
  ~THouse() override;

  int Show() override;
  int Hide() override;
  int Read(ipstream& is, int version) override;
  int Write(opstream& os) override;
  int GetTypeId() override { return 5; }

  // One place down in the owner's list (an earlier building was deleted).
  int ShiftDown();
  std::string Caption() const;

  // "Удалить...": after the question, the later buildings move down, the
  // object window's list loses its last line and the building is destroyed.
  // 1 when it is gone.
  int CmDelete();
  // "Характеристики...": the dialog of the window; IDOK when confirmed.
  int CmCharacteristics();

  // A record of version 9 and below names its material and purpose by their
  // texts; they are looked up in the classifiers here, once the whole work
  // has been read and accepted.
  void CompleteOldRecord();

  int Material = -1;  // key of "qlf_06.qlf"
  int Purpose = -1;   // key of "qlf_05.qlf"
  std::string Floors;

  // The longest floors text that is kept.
  static constexpr size_t FloorsLimit = 254;

 private:
  bool oldTexts_ = false;
  std::string oldMaterial_, oldPurpose_;
};

class TCatalog : public TCHBase {
 public:
  TCatalog(TOvMDIClient* client, int index, TContourOwner* owner, int openWindow);
  ~TCatalog() override;

  int Show() override;
  int Hide() override;
  int Read(ipstream& is, int version) override;
  int Write(opstream& os) override;
  int GetTypeId() override { return 7; }

  int ShiftDown();
  std::string Caption() const;
  int CmDelete();
  int CmCharacteristics();

  // Key of "qlf_07.qlf"; above 1000 a regime of the second type.
  int Regime = -1;
};

// Captions and list lines: "Экспликация - %d", "Участок - %d" of index + 1.
std::string HouseCaption(int index);
std::string CatalogCaption(int index);

// The key whose text in the classifier file equals `text`, or -1; the walk
// of the old work files (a match on the first key ends it, otherwise the
// last match wins).
int KeyOfText(const std::string& classifierFile, const std::string& text);

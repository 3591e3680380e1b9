// Land objects: the unit of one land-management case of a work. An object
// groups its buildings (explications) and parcels, owns its address, its four
// documents (boundary marks with their act, statement of areas, inventory of
// documents, lands by kind) and its agreement protocol, and names its land
// user in one of the work's two registers.
#pragma once
#include <string>
#include <vector>

#include "contour.h"
#include "contouritems.h"
#include "registers.h"

class TObject;
class TDC;
class TPrintFrame;

// What land objects ask of the program around them, besides what their
// contours ask.
class TObjectHost : public TContourHost {
 public:
  // The registers of the open work; null in a program without them.
  virtual TPhisicalRegister* PhisicalSubjects() { return nullptr; }
  virtual TUridicalRegister* UridicalSubjects() { return nullptr; }
  // A line of the work's message window.
  virtual void Message(const std::string& text) {}
  // Deletes the object from the work's list: the later objects move one
  // place down and are renumbered. The default does nothing.
  virtual void DeleteObject(TObject& object) {}
  // The identification dialog of a person reference (the object's land
  // user, the act's land user and representative); its result. The default
  // shows nothing.
  virtual int Identify(int& kind, int& index) { return 2; }
  // The agreement protocol of an object in its dialog.
  virtual void AgreementProtocol(TObject& object) {}
  // Every traverse of the work's field book computed again (with the
  // computation's own messages); the sum of their lengths in metres.
  virtual double TraverseLength() { return 0; }
};

// The address of an object.
struct TAddress {
  char Index[255] = {};
  char House[255] = {};
  int32_t Prefix = -1;  // key in "qlf_01t.qlf"
  int32_t Geonym = -1;  // key in "qlf_01g.qlf"
  char Text[255] = {};

  void Write(opstream& os) const;
  // Reads nothing for version 10 and below.
  void Read(ipstream& is, int version);
  // The composed text: the prefix and geonym texts, each followed by ", "
  // when it is not empty, then the house; at most 254 characters.
  static std::string Compose(const std::string& prefix, const std::string& geonym, const std::string& house);
};

// The common part of the four documents: one row per classifier key, a grid
// window of its own, the record head of a document item.
class TObjectDocument : public TWindowsShell {
 public:
  TObjectDocument(TOvMDIClient* client, TObject* owner);

  int Show() override;
  int Hide() override;
  // The head and the body; nothing before the document's first version.
  int Read(ipstream& is, int version) override;
  int Write(opstream& os) override;
  int UpdateFromWindow() override;
  // The placement restored and every row's cells written again.
  int RefreshWindow() override;

  // The document's caption, classifier, first work-file version.
  virtual const char* Caption() const = 0;
  virtual const char* ClassifierFile() const = 0;
  virtual int SinceVersion() const { return 10; }
  // The column that shows the text of a row's key, and the window's columns.
  virtual int KeyColumn() const { return 0; }
  virtual int Columns() const { return 2; }

  // Rows as a whole.
  int RowCount() const { return static_cast<int>(Codes.size()); }
  virtual void InsertRow(int row);
  virtual void DeleteRow(int row);
  virtual void ClearRows();
  // The cells of one row.
  virtual void ShowRow(int row, class TClassificator& classifier);
  // Whether row `row` holds nothing: no key, no area, no mark's number, as a
  // new row is made.
  virtual bool RowEmpty(int row) const;
  // The rows that hold something, in order. A row that holds nothing stays in
  // the document, so that the work is written as it was read and the window
  // shows it, but it is no row to a report, a total, a count or an export.
  std::vector<int> FilledRows() const;
  // Cell (column, row) as a new row has it (no key, no area, no number),
  // shown empty.
  virtual void ClearCell(int column, int row);
  // A cell typed in the window (its text as typed).
  virtual void CellTyped(int column, int row, const char* text) {}
  // What the document holds behind cell (column, row), exactly, for the
  // grid's undo: the row's key, an area, a mark's number. False for a cell
  // that holds none of them.
  virtual bool CellValue(int column, int row, TTabulaValue& value) const;
  // Gives such a value back and shows it; false when it is not one.
  virtual bool PutCellValue(int column, int row, const TTabulaValue& value);
  // Whether a cell reads the text typed into it; `takes` says what it takes
  // when not.
  virtual bool TakesText(int column, const char* text, std::string& takes) const { return true; }

  // The key of `row` stored, its text shown.
  void SetKey(int row, int key);
  // The key the user chose for `row` in the value choice: a change of the
  // work made outside the grid's steps.
  void ChooseKey(int row, int key);
  // The text of a key in the document's classifier, "" when it is missing.
  std::string KeyText(int key) const;
  std::string ClassifierPath() const;

  // The document's report into a print job begun on `frame`; it starts and
  // ends its own pages. Nothing is printed for a document without filled
  // rows: 0 then.
  virtual int Print(TPrintFrame& frame, TDC& dc) { return 0; }
  // The name of that print job, and so of its file: what it holds.
  virtual std::string PrintName() const { return Caption(); }

  TObject* Owner;
  std::vector<int32_t> Codes;

 protected:
  virtual int ReadBody(ipstream& is, int version) = 0;
  virtual void WriteBody(opstream& os) = 0;
};

// Statement of areas (type 14, "qlf_09.qlf").
class TAreaDescription : public TObjectDocument {
 public:
  using TObjectDocument::TObjectDocument;
  int GetTypeId() override { return 14; }
  const char* Caption() const override { return "Ведомость площадей"; }
  const char* ClassifierFile() const override { return "qlf_09.qlf"; }
  void InsertRow(int row) override;
  void DeleteRow(int row) override;
  void ClearRows() override;
  bool RowEmpty(int row) const override;
  void ClearCell(int column, int row) override;
  void ShowRow(int row, TClassificator& classifier) override;
  void CellTyped(int column, int row, const char* text) override;
  bool CellValue(int column, int row, TTabulaValue& value) const override;
  bool PutCellValue(int column, int row, const TTabulaValue& value) override;
  // An area is a number (a cleared cell is no area).
  bool TakesText(int column, const char* text, std::string& takes) const override;
  // "Заполнить стандартно": built-up area, the rest and the whole of the
  // first parcel.
  void FillStandard();
  int Print(TPrintFrame& frame, TDC& dc) override;

  std::vector<double> Areas;

 protected:
  int ReadBody(ipstream& is, int version) override;
  void WriteBody(opstream& os) override;
};

// Lands by kind (type 14, "qlf_09_.qlf", from version 11).
class TAreaByType : public TAreaDescription {
 public:
  using TAreaDescription::TAreaDescription;
  const char* Caption() const override { return "Экспликация земель"; }
  const char* ClassifierFile() const override { return "qlf_09_.qlf"; }
  int SinceVersion() const override { return 11; }
  int Print(TPrintFrame& frame, TDC& dc) override;
};

// Inventory of documents (type 15, "qlf_10.qlf").
class TDocumentList : public TObjectDocument {
 public:
  using TObjectDocument::TObjectDocument;
  int GetTypeId() override { return 15; }
  const char* Caption() const override { return "Опись документов"; }
  const char* ClassifierFile() const override { return "qlf_10.qlf"; }
  int Columns() const override { return 1; }
  int UpdateFromWindow() override;
  // "Заполнить стандартно": the first 22 keys of the classifier.
  void FillStandard();
  int Print(TPrintFrame& frame, TDC& dc) override;

 protected:
  int ReadBody(ipstream& is, int version) override;
  void WriteBody(opstream& os) override;
};

// Boundary marks and their act (type 16, "qlf_04.qlf").
class TMZDescription : public TObjectDocument {
 public:
  using TObjectDocument::TObjectDocument;
  int GetTypeId() override { return 16; }
  const char* Caption() const override { return "Межевые знаки"; }
  const char* ClassifierFile() const override { return "qlf_04.qlf"; }
  int KeyColumn() const override { return 1; }
  void InsertRow(int row) override;
  void DeleteRow(int row) override;
  void ClearRows() override;
  bool RowEmpty(int row) const override;
  void ClearCell(int column, int row) override;
  void ShowRow(int row, TClassificator& classifier) override;
  void CellTyped(int column, int row, const char* text) override;
  bool CellValue(int column, int row, TTabulaValue& value) const override;
  bool PutCellValue(int column, int row, const TTabulaValue& value) override;
  // "Добавить шифр": the cell text of `row` with "/" and the boundary code.
  void AddCode(int row, const char* cellText);
  // "Заполнить автоматически": every point of the base whose number holds
  // the boundary code.
  void FillAuto();
  // The act of handing the marks over, then their description.
  int Print(TPrintFrame& frame, TDC& dc) override;
  // The act's name when the act is printed, else the description's.
  std::string PrintName() const override;
  // Whether the act can be printed: there are marks and a land user to
  // take them.
  bool HasAkt() const;
  // The act; when there are no marks or no land user to take them, a
  // message instead, or, inside a job of `frame`, a part the job's end says.
  int PrintAkt(TDC& dc, TPrintFrame* frame = nullptr);
  int PrintDescription(TPrintFrame& frame, TDC& dc);
  // The numbers of the marks, in row order, without the rows left empty:
  // what the acts count and list.
  std::vector<std::string> Marks() const;

  std::vector<std::string> Names;
  int32_t LandUserKind = 0, LandUserIndex = -1;
  int32_t RepKind = 0, RepIndex = -1;

 protected:
  int ReadBody(ipstream& is, int version) override;
  void WriteBody(opstream& os) override;
};

// Today's date for the title page and the act; the clock unless replaced.
class TDate;
extern TDate (*PrintToday)();

// The text of the mark kind chosen last in any boundary-mark window.
extern std::string LastMarkKind;

// What an object's window shows besides what every item window does: its two
// lists of parts.
class TObjectLists {
 public:
  virtual ~TObjectLists() = default;
  virtual void AppendLine(int listId, const std::string& text) = 0;
  virtual void RemoveLastLine(int listId) = 0;
};

class TObject : public TWindowsShell, public TContourOwner {
 public:
  // The loading constructor: no address and no documents until Read.
  TObject(TOvMDIClient* client, int index, TObjectHost* host);
  // A new object with its land user, its address and four documents of one
  // empty row each; with `openWindow` its window opens.
  TObject(TOvMDIClient* client, int index, int kind, int landUserIndex, int openWindow, TObjectHost* host);
  ~TObject() override;

  int Show() override;
  int Hide() override;
  // 0, or -1 when the record is damaged (the stream is failed then).
  int Read(ipstream& is, int version) override;
  int Write(opstream& os) override;
  int GetTypeId() override { return 8; }

  void AppendListLine(int listId, const std::string& text) override;
  void RemoveLastListLine(int listId) override;
  const void* OwnerWindow() const override;

  void Compute();
  int ShiftDown();
  const char* GetAddress() const { return Address ? Address->Text : ""; }
  // The land user's short name, or "З/п не определен".
  std::string LandUserName() const;
  // The land user's names in its register, "" without one.
  std::string LandUserShortName() const;
  std::string LandUserFullName() const;
  std::string Caption() const;

  // The header block of the object's reports from y down; y ends below it
  // and the main print font is selected. Starts no page.
  int PrintHeader(TDC& dc, int& y) override;
  // The title page of the case file, a page of its own.
  void PrintTitle(TDC& dc);
  // Sets the caption of the open window again.
  void UpdateCaption();
  // What a record of an older version leaves to be done once the whole work
  // has been read and accepted: the classifier keys of its buildings and,
  // for version 7 and below, the question whether its land user is a legal
  // person, who then joins that register.
  void CompleteOldRecord();

  // The object window's commands.
  // "Новая экспликация..." and "Новый участок...": the characteristics
  // dialog, then a new part with its window open; IDOK when made.
  int CmNewHouse();
  int CmNewCatalog();
  // "Удалить...": after the question the host deletes the object; 1 then.
  int CmDelete();
  // "Адрес...": the address dialog; IDOK when confirmed.
  int CmAddress();
  // A document's window, the document made when there is none.
  void ShowDocument(int command);

  TObjectHost* ObjectHost;
  TISaveableArray<TAgreementProtItem> AgreementProt;
  TAddress* Address = nullptr;
  TMZDescription* MZDescription = nullptr;
  TAreaDescription* AreaDescription = nullptr;
  TDocumentList* DocumentList = nullptr;
  TAreaByType* AreaByType = nullptr;

 private:
  void MakeMissing();
  int ReadParts(ipstream& is, int version);
  void CheckReferences();

  bool askLandUser_ = false;
  std::string oldLandUser_;
};

// The document commands of the object window.
enum : int { cmBoundaryMarks = 202, cmDocuments = 201, cmAreaStatement = 200, cmLandsByKind = 225 };

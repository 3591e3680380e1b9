// The windows of land objects and of their documents.
//
// The object window lists the object's parcels (list 101, on top) and
// explications (list 100), opens their windows on a double click, makes new
// ones, opens the four documents and the address, computes, deletes and
// hides the object. A document window is a grid of the document's rows: the
// text of each row's key (chosen from the classifier, never typed), and the
// area or the mark number that is typed.
#pragma once
#include <functional>
#include <memory>

#include "cwindow.h"
#include "griditemwnd.h"
#include "landobject.h"

class TListBox;

class TObjectWindow : public TFramedItemWindow, public TObjectLists {
 public:
  TObjectWindow(TMDIClient& mdiClient, TOvMDIClient* client, const char* title, TObject* object);
  ~TObjectWindow() override;

  // TItemWindow.
  void Close() override;
  void Command(int id) override { SendMessage(WM_COMMAND, TParam1(id), 0); }
  const void* OwnerWindow() const override { return static_cast<const TWindow*>(this); }
  // 10042, 10043 and 10053 on their transfer records.
  int ExecuteDialog(int resId, void* transfer) override;

  // TObjectLists.
  void AppendLine(int listId, const std::string& text) override;
  void RemoveLastLine(int listId) override;

  // The object shown; null once it has closed the window.
  TObject* Object;
  TListBox* HouseList;    // 100
  TListBox* CatalogList;  // 101

  // Where closed windows go to be deleted once the running command has
  // returned; without one they are deleted at once.
  static std::function<void(TObjectWindow*)> Dispose;
  // 119 "Печатать...": the object's reports in one print job. Set by the
  // program; without it the command is disabled.
  static std::function<void(TObject&, TWindow*)> Print;

 protected:
  using TEventHandler::Command;
  void SetupWindow() override;
  void EvSize(uint sizeType, const TSize& size) override;
  void EvSetFocus(HWND lostFocus) override;
  void EvSetFont(TParam1 font, bool redraw) override;

 private:
  void Layout(int w, int h);
};

// The grid window of an object document.
class TDocumentWnd : public TGridItemWindow {
 public:
  TDocumentWnd(TMDIClient& mdiClient, TOvMDIClient* client, const char* title, TObjectDocument* document);

  void Close() override;
  // 216 "Значение...": the key of the current row chosen from the classifier.
  // `typed`: a character typed on the cell, which goes to the list's
  // type-ahead (0 for none).
  void CmValue(unsigned typed = 0);
  // 209 / 211 "Добавить запись": a row at the end, then its value.
  void CmAddRecord();

  TObjectDocument* Document;

  // 119: the document's report in a print job of the given name. Set by the
  // program; without it the command is disabled.
  static std::function<void(TObjectDocument&, const char* jobName)> Print;

 protected:
  bool CellChanged(int column, int row) override;
  void LineInserted(int row) override;
  void LineDeleted(int row) override;
  int ItemRows() const override;
  bool CellValue(int column, int row, TTabulaValue& value) override;
  bool CopiedValue(int column, int row, TTabulaValue& value) override;
  bool PutValue(int column, int row, const TTabulaValue& value) override;
  bool TakesText(int column, int row, const char* text, std::string& takes) override;

 public:
  // The document's rows as the document names them; the window puts them
  // on its grid's rows.
  void SetRowNum(int rows) override;
  void SetData(int column, int row, const char* text) override;
  void SetCurPos(int column, int row) override;
  int CurrentRow() const override;

 private:
  // The grid's rows are the document's rows in their order, and at most one
  // row more: the empty row the window shows that is not the document's
  // (`shown_`, -1 for none). A document without rows shows one. Whatever is
  // put into it (typed, chosen, pasted, given back) makes it the document's
  // row there; an undo that takes back what made it so shows it again. A
  // row inserted beside it is the document's.
  int shown_ = -1;
  // The document's row behind grid row `row`; -1 for the shown row.
  int DocRow(int row) const;
  // The grid row of the document's row `row`.
  int GridRow(int row) const;
  // Grid row `row` is about to receive something: the document's row there,
  // the shown row becoming it.
  int TakeRow(int row);
  // An undo gives back what the shown row held, no row: the cell is emptied
  // and a row that holds nothing else is the shown row again.
  bool GiveBackNoRow(int column, int row);
  // The value that stands for "no row" in the grid's undo records.
  std::shared_ptr<void> noRow_ = std::make_shared<int>(0);
};

// Registers the popup menus of the object window and of the documents
// unless they are there.
void RegisterObjectMenus();

// The land users of a work: the list dialog of both registers with its
// person cards, and deleting a person with every reference repaired.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>

#include "codepage.h"
#include "config.h"
#include "contourwnd.h"
#include "fieldbookwindows.h"
#include "landusers.h"
#include "orvresources.h"
#include "ovapp.h"
#include "ovclient.h"
#include "qtfixture.h"
#include "resource.h"
#include "scripted.h"
#include "workfixture.h"
#include "workkit.h"

namespace {

// Fixture for the tests of a work's two person registers, natural persons in PhisicalSubjects and
// legal ones in UridicalSubjects. A reference to a person is a kind and an index: kind 2 is
// natural, kind 1 legal, and (0, -1) means nobody. The index is a position in the register, so
// deleting a person has to clear the references to him and lower the later ones of the same kind
// by one. Dialogs are scripted: an answer is queued first, then the action that opens the dialog
// or box uses it up.
class Registers : public OpenWork {
 protected:
  void SetUp() override {
    // The document types for the person card, one "code#name#..." line for a type. The codes 21
    // and 3 differ from the line positions 0 and 1 on purpose, so a test can tell a stored code
    // from a stored position.
    OpenWork::SetUp();
    WriteAll(Path("qlf_11.qlf"), "21#Паспорт#0\r\n3#Военный билет#0\r\n");
  }
  // The short names carry the original position (Ф0, Ф1, ... and Ю0, Ю1, ...), which shows after a
  // deletion who moved where.
  void AddPersons(int natural, int legal) {
    for (int i = 0; i < natural; ++i) {
      auto* p = new TPhisicalSubject;
      std::snprintf(p->ShortName, sizeof p->ShortName, "Ф%d", i);
      work->PhisicalSubjects.Add(p);
    }
    for (int i = 0; i < legal; ++i) {
      auto* p = new TUridicalSubject;
      std::snprintf(p->ShortName, sizeof p->ShortName, "Ю%d", i);
      work->UridicalSubjects.Add(p);
    }
  }
  // The kind and index are not checked against the registers here, so a test adds its persons
  // first. The tests that send commands through the object's Window call NewObject themselves with
  // 1 as the last argument.
  TObject* Object(int kind, int index) { return work->Objects.NewObject(kind, index, 0); }
  // A line chosen by the user: the selection and its notification.
  static void Choose(TDialog* d, int listId, int line) {
    // Setting the selection from code sends no notification, so the dialog would not react to the
    // new line without the second call.
    d->ControlAs<TListBox>(listId)->SetSelIndex(line);
    d->EvChildNotify(listId, LBN_SELCHANGE, nullptr);
  }
  // Command 222 with `act` done in the list dialog, which then closes by Cancel.
  void InList(std::function<void(TDialog*)> act) {
    // The handler runs while the list dialog is open, so answers queued inside `act` serve the
    // boxes and cards which that dialog opens. Closing by Cancel means that whatever a test finds
    // changed afterwards was applied at once, not on OK.
    user.Answer(ModalKind::Dialog, [act](ModalRequest& r) {
      EXPECT_EQ(r.resId, 10052);
      act(static_cast<TDialog*>(r.object));
      return int(IDCANCEL);
    });
    client->RouteCommand(222);
  }
  // `from` is the number of requests made before the action under test. Dialog requests after it
  // are skipped, so opening the list itself does not show up among the texts.
  std::vector<std::string> Boxes(size_t from = 0) const {
    std::vector<std::string> texts;
    for (size_t i = from; i < user.Asked().size(); ++i)
      if (user.Asked()[i].kind == ModalKind::MessageBox) texts.push_back(user.Asked()[i].text);
    return texts;
  }

};

// Gives the pair in the order kind, index, so that both halves are compared in one check.
std::pair<int, int> Ref(const TObject* o) { return {o->LandUserKind, o->LandUserIndex}; }

// Deletes Ф0 of three. The object holding (2, 0) falls back to (0, -1), while (2, 1) and (2, 2)
// become (2, 0) and (2, 1). The firm's (1, 2) must stay although its index is above the deleted
// one, because it counts in the other register.
TEST_F(Registers, DeletingANaturalPersonRepairsEveryObjectAndLeavesLegalOnes) {
  AddPersons(3, 3);
  TObject* a = Object(2, 0);
  TObject* b = Object(2, 1);
  TObject* c = Object(2, 2);
  TObject* firm = Object(1, 2);
  const size_t from = user.Asked().size();
  InList([this](TDialog* d) {
    Choose(d, 6501, 0);
    // Two answers for two boxes, in order: the general question of the list dialog, then the one
    // about object 1. The objects of Ф1 and Ф2 are only renumbered and raise no question.
    user.Answer(ModalKind::MessageBox, IDYES).Answer(ModalKind::MessageBox, IDYES);
    d->PressButton(5003);
    auto* list = d->ControlAs<TListBox>(6501);
    // A failing ASSERT leaves only this lambda; InList still closes the dialog with Cancel.
    ASSERT_EQ(list->GetCount(), 2);
    EXPECT_EQ(list->GetString(0), "Ф1");
  });
  EXPECT_EQ(Boxes(from), (std::vector<std::string>{
                             "Вы действительно хотите удалить землепользователя?",
                             "Землепользователь является землевладельцем объекта №1 !\nВы по прежнему хотите его удалить?"}));
  EXPECT_EQ(Ref(a), std::make_pair(0, -1));
  EXPECT_EQ(Ref(b), std::make_pair(2, 0));
  EXPECT_EQ(Ref(c), std::make_pair(2, 1));
  EXPECT_EQ(Ref(firm), std::make_pair(1, 2));
  ASSERT_EQ(work->PhisicalSubjects.Count(), 2);
  EXPECT_STREQ(work->PhisicalSubjects[0]->ShortName, "Ф1");
}

// The repair may begin only after the last question has been answered with Yes. Here the first
// object's question gets Yes and the second one's No, and even the first reference must still read
// (2, 1).
TEST_F(Registers, NoAtAnyQuestionRefusesTheWholeDeletion) {
  AddPersons(2, 0);
  TObject* first = Object(2, 1);
  TObject* second = Object(2, 1);
  TObject* later = Object(2, 0);
  // The client's own delete method starts with the questions about references; the general "really
  // delete" question comes from the list dialog. That is why the second box here is already about
  // object 2, while through the dialog the second box is about object 1.
  user.Answer(ModalKind::MessageBox, IDYES).Answer(ModalKind::MessageBox, [](ModalRequest& r) {
    EXPECT_NE(r.text.find("объекта №2 !"), std::string::npos) << r.text;
    return int(IDNO);
  });
  EXPECT_EQ(client->DeletePhisicalSubject(1), 0);
  EXPECT_EQ(Ref(first), std::make_pair(2, 1));
  EXPECT_EQ(Ref(second), std::make_pair(2, 1));
  EXPECT_EQ(Ref(later), std::make_pair(2, 0));
  EXPECT_EQ(work->PhisicalSubjects.Count(), 2);

  // In the list the refused deletion keeps the line.
  InList([this](TDialog* d) {
    Choose(d, 6501, 1);
    user.Answer(ModalKind::MessageBox, IDYES).Answer(ModalKind::MessageBox, IDNO);
    d->PressButton(5003);
    EXPECT_EQ(d->ControlAs<TListBox>(6501)->GetCount(), 2);
  });
  // Zero pending answers proves that both queued replies were used, so the refusal came from the
  // question about the object and not from an earlier exit.
  EXPECT_EQ(user.Pending(), 0u);
}

// The act refers to natural person 3 twice and the segment once, as representative. The segment's
// land user is legal person 3: the same index in the other register, which must survive the
// deletion.
TEST_F(Registers, ActsAndSegmentsLoseOnlyTheReferencesOfTheDeletedKind) {
  AddPersons(4, 4);
  TObject* o = Object(0, -1);
  o->MZDescription->LandUserKind = 2;
  o->MZDescription->LandUserIndex = 3;
  o->MZDescription->RepKind = 2;
  o->MZDescription->RepIndex = 3;
  auto* s = new TAgreementProtItem;
  s->LandUserKind = 1;
  s->LandUserIndex = 3;
  s->RepKind = 2;
  s->RepIndex = 3;
  o->AgreementProt.Add(s);
  const size_t from = user.Asked().size();
  // One Yes for each of the three references. The object itself has no land user and adds no
  // question, and the two boxes about the act read the same because the text does not say which
  // field is meant.
  for (int i = 0; i < 3; ++i) user.Answer(ModalKind::MessageBox, IDYES);
  EXPECT_EQ(client->DeletePhisicalSubject(3), 1);
  const std::string act = "Землепользователь участвует в документе 'Описание межевых' объекта №1 !\nВы по прежнему хотите его удалить?";
  EXPECT_EQ(Boxes(from), (std::vector<std::string>{act, act,
                                                   "Землепользователь участвует в документе 'Протокол согласования' "
                                                   "объекта №1 !\nВы по прежнему хотите его удалить?"}));
  EXPECT_EQ(o->MZDescription->LandUserKind, 0);
  EXPECT_EQ(o->MZDescription->RepIndex, -1);
  EXPECT_EQ(s->LandUserKind, 1);
  EXPECT_EQ(s->LandUserIndex, 3);
  EXPECT_EQ(s->RepKind, 0);
  EXPECT_EQ(s->RepIndex, -1);

  // The legal person: no question from an unreferenced one, later ones move up.
  s->LandUserIndex = 2;
  // No answer is queued, since nothing refers to legal person 0. The segment's reference still
  // moves from (1, 2) to (1, 1).
  EXPECT_EQ(client->DeleteUridicalSubject(0), 1);
  EXPECT_EQ(s->LandUserIndex, 1);
  EXPECT_EQ(work->UridicalSubjects.Count(), 3);
  EXPECT_EQ(user.Pending(), 0u);
}

// A person deleted in the list dialog opened from an identification dialog:
// the reference being identified is repaired once, whether it is an object's
// or an act's own field or the new-object command's local choice.
TEST_F(Registers, DeletingThroughAnIdentificationDialogRepairsItsReferenceOnce) {
  WriteAll(Path("qlf_04.qlf"), "1#Столб#0\r\n");
  // Person 0 is the one deleted, so `after` is `before` less one. Starting from 3 exposes a double
  // repair: 3 must become 2, and a second pass would make it 1. A `before` of 0 is the deleted
  // person himself and ends at -1.
  const struct {
    int command;  // 103 object, 221 act land user, 220 act representative, 141 new object
    int before, after;
  } cases[] = {{103, 3, 2}, {221, 3, 2}, {220, 2, 1}, {141, 3, 2}, {103, 1, 0}, {220, 0, -1}};
  for (const auto& c : cases) {
    // Command and index together tell apart the cases that share a command: 103 from 3 gives
    // 10303, 103 from 1 gives 10301.
    SCOPED_TRACE(c.command * 100 + c.before);
    while (!work->Objects.Items.empty()) work->Objects.DeleteObject(*work->Objects.Items.back());
    while (work->PhisicalSubjects.Count() > 0) work->PhisicalSubjects.Destroy(0);
    // The registers were emptied above, so every case has persons 0 to 3 again and must end with
    // three.
    AddPersons(4, 0);
    TObject* o = work->Objects.NewObject(0, -1, 1);
    // These pointers follow the reference that the command identifies: the object's own land user,
    // or one of the two fields of its act, which ShowDocument is called for first.
    int* kind = &o->LandUserKind;
    int* index = &o->LandUserIndex;
    if (c.command == 221 || c.command == 220) {
      o->ShowDocument(cmBoundaryMarks);
      kind = c.command == 221 ? &o->MZDescription->LandUserKind : &o->MZDescription->RepKind;
      index = c.command == 221 ? &o->MZDescription->LandUserIndex : &o->MZDescription->RepIndex;
    }
    // For command 141 the object to be made does not exist yet. Its reference lives only in the
    // dialog, so it can be set only by the visit to the list below.
    if (c.command != 141) {
      *kind = 2;
      *index = c.before;
    }
    const int before = c.before;
    // Three levels of dialogs: the identification dialog stays open while its button 5001 opens
    // the person list twice, first to choose `before`, then to delete person 0. The final OK must
    // not bring back the index from before the deletion.
    user.Answer(ModalKind::Dialog, [this, before](ModalRequest& r) {
      auto* id = static_cast<TDialog*>(r.object);
      // The new object's choice is made first, in a visit of its own.
      user.Answer(ModalKind::Dialog, [before](ModalRequest& q) {
        Choose(static_cast<TDialog*>(q.object), 6501, before);
        return int(IDOK);
      });
      id->PressButton(5001);
      // "Правка" again: the first natural person is deleted there.
      user.Answer(ModalKind::Dialog, [this, before](ModalRequest& q) {
        auto* list = static_cast<TDialog*>(q.object);
        Choose(list, 6501, 0);
        // The general question comes in every case. The second comes only when the deleted person
        // is the one referred to, that is, when `before` is 0.
        user.Answer(ModalKind::MessageBox, IDYES);
        if (before == 0) user.Answer(ModalKind::MessageBox, IDYES);
        list->PressButton(5003);
        return int(IDCANCEL);
      });
      id->PressButton(5001);
      return int(IDOK);
    });
    if (c.command == 141) client->RouteCommand(141);
    else if (c.command == 103) o->Window->Command(103);
    else o->MZDescription->Window->Command(c.command);
    // The object made at the start of the case is still item 0, so the new one is item 1 and the
    // pointers must move to it before the checks.
    if (c.command == 141) {
      ASSERT_EQ(work->Objects.Count(), 2);
      o = work->Objects.Items[1];
      kind = &o->LandUserKind;
      index = &o->LandUserIndex;
    }
    EXPECT_EQ(*kind, c.after < 0 ? 0 : 2);
    EXPECT_EQ(*index, c.after);
    EXPECT_EQ(work->PhisicalSubjects.Count(), 3);
    EXPECT_EQ(user.Pending(), 0u);
  }
}

// The two lists act as one choice: picking a legal person clears the natural selection. OK with no
// line selected does not close the dialog, so the same Execute asks the script a second time,
// which `asks` counts.
TEST_F(Registers, ListKeepsOneSelectionAndNeedsItForOk) {
  AddPersons(1, 1);
  int asks = 0;
  user.Answer(ModalKind::Dialog, [&](ModalRequest& r) {
    auto* d = static_cast<TDialog*>(r.object);
    ++asks;
    Choose(d, 6501, 0);
    Choose(d, 6502, 0);
    EXPECT_EQ(d->ControlAs<TListBox>(6501)->GetSelIndex(), -1);
    d->ControlAs<TListBox>(6502)->SetSelIndex(-1);
    return int(IDOK);  // refused: nothing selected
  });
  user.Answer(ModalKind::Dialog, [&](ModalRequest& r) {
    auto* d = static_cast<TDialog*>(r.object);
    ++asks;
    Choose(d, 6502, 0);
    return int(IDOK);
  });
  // The buffer is declared before the dialog that keeps using it, so it also outlives it. After OK
  // it holds the selected line's index, here legal person 0.
  TSubjectListDlgXfer xfer;
  TSubjectListDlg dialog(client);
  dialog.SetTransferBuffer(&xfer);
  EXPECT_EQ(dialog.Execute(), IDOK);
  EXPECT_EQ(asks, 2);
  EXPECT_EQ(xfer.Phisical.GetSelCount(), 0);
  ASSERT_EQ(xfer.Uridical.GetSelCount(), 1);
  EXPECT_EQ(xfer.Uridical.SelIndices[0], 0);
}

// Adds a person of either kind, edits the natural one and opens his card again, all within one
// visit to the list that ends with Cancel. The cards' own OK is what stores the data.
TEST_F(Registers, PersonsAddedAndEditedStayAfterCancel) {
  InList([this](TDialog* list) {
    // Queued before button 5001 is pressed, because the press runs the card to its end before it
    // returns.
    user.Answer(ModalKind::Dialog, [](ModalRequest& r) {
      auto* d = static_cast<TDialog*>(r.object);
      EXPECT_EQ(r.resId, 10054);
      auto* types = d->ControlAs<TComboBox>(6101);
      EXPECT_EQ(types->GetCount(), 2);
      EXPECT_EQ(types->GetSelIndex(), -1);
      d->ControlAs<TEdit>(4102)->SetText("Петров П.П.");
      d->ControlAs<TEdit>(4107)->SetText("01.02.2003");
      return int(IDOK);
    });
    list->PressButton(5001);
    user.Answer(ModalKind::Dialog, [](ModalRequest& r) {
      static_cast<TDialog*>(r.object)->ControlAs<TEdit>(4102)->SetText("ООО Межа");
      return int(IDOK);
    });
    list->PressButton(5002);
    // Editing the person without a document type: none offered, one chosen.
    Choose(list, 6501, 0);
    user.Answer(ModalKind::Dialog, [](ModalRequest& r) {
      auto* types = static_cast<TDialog*>(r.object)->ControlAs<TComboBox>(6101);
      EXPECT_EQ(types->GetSelIndex(), -1);
      types->SetSelIndex(1);
      static_cast<TDialog*>(r.object)->ControlAs<TEdit>(4102)->SetText("Петров П.");
      return int(IDOK);
    });
    list->PressButton(5005);
    auto* natural = list->ControlAs<TListBox>(6501);
    EXPECT_EQ(natural->GetString(0), "Петров П.");
    EXPECT_EQ(natural->GetSelIndex(), -1) << "an edited line is no longer selected";
    // Opened again, the card shows its type.
    user.Answer(ModalKind::Dialog, [](ModalRequest& r) {
      EXPECT_EQ(static_cast<TDialog*>(r.object)->ControlAs<TComboBox>(6101)->GetText(), "Военный билет");
      return int(IDCANCEL);
    });
    // The edit cleared the selection, so the line is selected again before the double click, which
    // opens the card of the selected person.
    natural->SetSelIndex(0);
    list->EvChildNotify(6501, LBN_DBLCLK, nullptr);
  });
  ASSERT_EQ(work->PhisicalSubjects.Count(), 1);
  EXPECT_STREQ(work->PhisicalSubjects[0]->ShortName, "Петров П.");
  EXPECT_STREQ(work->PhisicalSubjects[0]->IssueDate, "01.02.2003");
  EXPECT_EQ(work->PhisicalSubjects[0]->DocType, 3);
  ASSERT_EQ(work->UridicalSubjects.Count(), 1);
  EXPECT_STREQ(work->UridicalSubjects[0]->ShortName, "ООО Межа");
  EXPECT_EQ(user.Pending(), 0u);
}

// The card as the edit shows it (lines end with "\n" there).
std::string CardOf(TDialog* d) { return d->ControlAs<TEdit>(4101)->GetText(); }

// While the new object's dialog is open, its choice belongs to no object. Deleting the chosen
// person must still reset it, or the object would be made with an index past the end or with
// somebody else's.
TEST_F(Registers, NewObjectKeepsNoLandUserAndForgetsAPersonDeletedAfterChoosing) {
  AddPersons(2, 0);
  user.Answer(ModalKind::Dialog, [this](ModalRequest& r) {
    auto* id = static_cast<TDialog*>(r.object);
    EXPECT_EQ(r.resId, 10051);
    EXPECT_EQ(CardOf(id), "Субъект не определен");
    // "Правка": natural person 1 chosen, then deleted in a second visit.
    user.Answer(ModalKind::Dialog, [](ModalRequest& q) {
      Choose(static_cast<TDialog*>(q.object), 6501, 1);
      return int(IDOK);
    });
    id->PressButton(5001);
    // Finding the text at position 0 with rfind is a test for a prefix; the remaining lines of the
    // card are not compared.
    EXPECT_EQ(CardOf(id).rfind("Физическое лицо\nФИО полное: \nФИО краткое: Ф1\n", 0), 0u) << CardOf(id);
    user.Answer(ModalKind::Dialog, [this](ModalRequest& q) {
      auto* list = static_cast<TDialog*>(q.object);
      Choose(list, 6501, 1);
      // One Yes is enough although the person is chosen in the dialog behind: no object refers to
      // him yet, so only the general question comes.
      user.Answer(ModalKind::MessageBox, IDYES);
      list->PressButton(5003);
      return int(IDCANCEL);
    });
    id->PressButton(5001);
    EXPECT_EQ(CardOf(id), "Субъект не определен");
    return int(IDOK);
  });
  client->RouteCommand(141);
  ASSERT_EQ(work->Objects.Count(), 1);
  EXPECT_EQ(Ref(work->Objects.Items[0]), std::make_pair(0, -1));

  // Cancel makes nothing.
  user.Answer(ModalKind::Dialog, IDCANCEL);
  client->RouteCommand(141);
  EXPECT_EQ(work->Objects.Count(), 1);
}

// For an existing object the choice is written as soon as the person list closes with OK, so
// Cancel in the identification dialog does not take it back. Command 141 differs: there Cancel
// makes no object.
TEST_F(Registers, ObjectWindowKeepsAChosenLegalPersonAfterCancel) {
  AddPersons(0, 2);
  TObject* o = work->Objects.NewObject(0, -1, 1);
  user.Answer(ModalKind::Dialog, [this](ModalRequest& r) {
    auto* id = static_cast<TDialog*>(r.object);
    user.Answer(ModalKind::Dialog, [](ModalRequest& q) {
      Choose(static_cast<TDialog*>(q.object), 6502, 1);
      return int(IDOK);
    });
    id->PressButton(5001);
    EXPECT_EQ(CardOf(id),
              "Юридическое лицо\nПолное наименование: \nКраткое наименование: Ю1\nРегистрационный номер: "
              "\nЮридический адрес: \nПримечание: \n");
    return int(IDCANCEL);
  });
  o->Window->Command(103);
  EXPECT_EQ(Ref(o), std::make_pair(1, 1));
  EXPECT_EQ(o->Caption(), "Объект 1 - Ю1 - ");

  // The act's representative through the act window's command.
  WriteAll(Path("qlf_04.qlf"), "1#Столб#0\r\n");
  o->ShowDocument(cmBoundaryMarks);
  user.Answer(ModalKind::Dialog, [this](ModalRequest& r) {
    user.Answer(ModalKind::Dialog, [](ModalRequest& q) {
      Choose(static_cast<TDialog*>(q.object), 6502, 0);
      return int(IDOK);
    });
    static_cast<TDialog*>(r.object)->PressButton(5001);
    return int(IDOK);
  });
  o->MZDescription->Window->Command(220);
  // Command 220 sets only the representative's pair; the act's land user must still be nobody.
  EXPECT_EQ(o->MZDescription->RepKind, 1);
  EXPECT_EQ(o->MZDescription->RepIndex, 0);
  EXPECT_EQ(o->MZDescription->LandUserKind, 0);
  EXPECT_EQ(user.Pending(), 0u);
}

// Follows three segments through the protocol dialog. Typed text goes into a segment when another
// line is chosen or on OK, while Esc drops it; adding and deleting segments take effect at once.
TEST_F(Registers, ProtocolSegmentsKeepWhatTheUserStored) {
  AddPersons(0, 2);
  WriteAll(Path("qlf_14.qlf"), "4#Согласовано#0\r\n9#Не согласовано#0\r\n");
  TObject* o = work->Objects.NewObject(0, -1, 1);
  for (int i = 0; i < 3; ++i) {
    auto* s = new TAgreementProtItem;
    std::snprintf(s->Boundary, sizeof s->Boundary, "Б%d", i);
    o->AgreementProt.Add(s);
  }
  o->AgreementProt[0]->Status = 9;
  // Pointers rather than indices, because deleting segment 0 moves these two to positions 0 and 1
  // while the objects stay the same.
  TAgreementProtItem* second = o->AgreementProt[1];
  TAgreementProtItem* third = o->AgreementProt[2];
  auto enabled = [](TDialog* d, int id) { return d->Control(id)->IsWindowEnabled(); };
  user.Answer(ModalKind::Dialog, [&](ModalRequest& r) -> int {
    auto* d = static_cast<TDialog*>(r.object);
    EXPECT_EQ(r.resId, 10050);
    auto* list = d->ControlAs<TListBox>(6501);
    EXPECT_EQ(list->GetCount(), 3);
    EXPECT_EQ(list->GetString(2), "2");
    EXPECT_EQ(list->GetSelIndex(), -1);
    // With no line selected there is no segment to act on, so its buttons and the boundary field
    // are off; only adding (5003) is possible.
    for (int id : {5001, 5002, 5004, 4101}) EXPECT_FALSE(enabled(d, id)) << id;
    EXPECT_TRUE(enabled(d, 5003));

    // Segment 0 shows its status; segment 1 (status -1) shows none and keeps -1.
    Choose(d, 6501, 0);
    EXPECT_EQ(d->ControlAs<TComboBox>(6101)->GetText(), "Не согласовано");
    EXPECT_TRUE(enabled(d, 5004));
    Choose(d, 6501, 1);
    EXPECT_EQ(d->ControlAs<TComboBox>(6101)->GetSelIndex(), -1);
    EXPECT_EQ(d->ControlAs<TEdit>(4102)->GetText(), "Субъект не определен");
    d->ControlAs<TEdit>(4101)->SetText("по меже");
    // The land user's "ID": a legal person.
    user.Answer(ModalKind::Dialog, [](ModalRequest& q) {
      Choose(static_cast<TDialog*>(q.object), 6502, 1);
      return int(IDOK);
    });
    d->PressButton(5001);
    EXPECT_EQ(d->ControlAs<TEdit>(4102)->GetText().rfind("Юридическое лицо", 0), 0u);
    // Leaving segment 1 is what stores its text, checked next. Its status must stay -1, although
    // the combo box had no selection to read a code from.
    Choose(d, 6501, 2);
    EXPECT_STREQ(second->Boundary, "по меже");
    EXPECT_EQ(second->Status, -1);

    // "-" on segment 0: the others move up, the lines read 0 and 1.
    Choose(d, 6501, 0);
    d->PressButton(5004);
    EXPECT_EQ(list->GetCount(), 2);
    EXPECT_EQ(list->GetString(1), "1");
    // The deletion leaves no line selected, so the buttons are off again until the next choice.
    EXPECT_FALSE(enabled(d, 5001));
    Choose(d, 6501, 1);
    d->ControlAs<TEdit>(4101)->SetText("по дороге");
    return int(IDOK);  // "Закрыть"
  });
  o->Window->Command(199);
  ASSERT_EQ(o->AgreementProt.Count(), 2);
  EXPECT_EQ(o->AgreementProt[0], second);
  EXPECT_EQ(second->LandUserKind, 1);
  EXPECT_EQ(second->LandUserIndex, 1);
  EXPECT_STREQ(third->Boundary, "по дороге");

  // Esc drops what was typed since the line was chosen; "+" adds an empty one.
  user.Answer(ModalKind::Dialog, [&](ModalRequest& r) {
    auto* d = static_cast<TDialog*>(r.object);
    d->PressButton(5003);
    EXPECT_EQ(d->ControlAs<TListBox>(6501)->GetString(2), "2");
    // Choosing the line after adding leaves "другое" as the only unsaved change. Cancel drops that
    // text, but the added segment remains and the count is 3.
    Choose(d, 6501, 1);
    d->ControlAs<TEdit>(4101)->SetText("другое");
    return int(IDCANCEL);
  });
  o->Window->Command(199);
  ASSERT_EQ(o->AgreementProt.Count(), 3);
  EXPECT_STREQ(third->Boundary, "по дороге");
  EXPECT_EQ(o->AgreementProt[2]->LandUserKind, 0);
  EXPECT_EQ(user.Pending(), 0u);
}

}  // namespace

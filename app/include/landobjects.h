// The land objects of the open work: their list in index order, the records
// that the work file reads and writes, and what the objects, their parts and
// documents ask of the program (the base of points, the registers of land
// users, the status bar, the message window, the settings).
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "landobject.h"
#include "saveable.h"
#include "workfile.h"

class TOvMDIClient;
class TDataTable;
class TMessageLog;
class TFieldBook;

class TLandObjects : public TWorkObjects, public TObjectHost {
 public:
  TLandObjects(TOvMDIClient& client, TDataTable& base, TMessageLog& log, TPhisicalRegister& natural,
               TUridicalRegister& legal);
  // Deletes the objects with their parts, documents and windows.
  ~TLandObjects() override;
  TLandObjects(const TLandObjects&) = delete;
  TLandObjects& operator=(const TLandObjects&) = delete;

  // TWorkObjects.
  int Count() const override { return static_cast<int>(Items.size()); }
  TSaveable* At(int index) override;
  TSaveable* Append(int index) override;

  // A new object at the end with its land user, its window open.
  TObject* NewObject(int kind, int landUserIndex, int openWindow = 1);
  // Every object recomputes its buildings and parcels.
  void ComputeAll();
  // Closes the windows of every parcel (158) or every explication (159).
  void HideParts(int command);
  // The lines of "Объекты...": "%s - %s" of the land user and the address.
  std::vector<std::string> ListLines() const;
  // What names the point: "Точка стояния - 1", "Теодолитный ход - 2",
  // "Объект № 1 - Участок № 1", "Объект № 1 - Здание № 2"; a contour names
  // it as a corner or as an arc's middle point.
  std::vector<std::string> PointUsers(const std::string& name) const;

  // TObjectHost.
  TDataTable* Base() override { return &base_; }
  void SetStatusText(const char* text) override;
  void SetWindowStatusText(const void* window, const char* text) override;
  void SetWindowStandingText(const void* window, const char* text) override;
  void MovedOn() override;
  std::string BoundaryCode() override;
  std::string ClassifierDir() override;
  unsigned long ActiveColor() override;
  bool HasPlan() override;
  void ZoomPlan(double x1, double y1, double x2, double y2) override;
  void RepaintPlan() override;
  TPhisicalRegister* PhisicalSubjects() override { return &natural_; }
  TUridicalRegister* UridicalSubjects() override { return &legal_; }
  void Message(const std::string& text) override;
  void DeleteObject(TObject& object) override;
  int Identify(int& kind, int& index) override;
  void AgreementProtocol(TObject& object) override;
  double TraverseLength() override;

  std::vector<TObject*> Items;
  // The field book of the work, whose traverses the acceptance act counts.
  TFieldBook* Book = nullptr;

 private:
  class TRecord : public TSaveable {
   public:
    explicit TRecord(TObject& object) : object_(object) {}
    void Read(ipstream& stream, int version) override;
    void Write(opstream& stream) override;

   private:
    TObject& object_;
  };

  TOvMDIClient& client_;
  TDataTable& base_;
  TMessageLog& log_;
  TPhisicalRegister& natural_;
  TUridicalRegister& legal_;
  std::vector<std::unique_ptr<TRecord>> records_;
};

// The land users of a work: the register of natural persons and that of legal
// persons, and the segments of a land object's agreement protocol, which name
// their land users in those registers.
//
// Every text field holds at most its width less one characters. A reader
// takes a longer stored text by its first characters and goes on after the
// whole of it, so the next item is intact; a text that runs past the end of
// the file fails the stream.
#pragma once
#include <cstdint>

#include "saveable.h"

// A natural person.
class TPhisicalSubject : public TSaveable {
 public:
  TPhisicalSubject();
  // Files before version 11 hold no persons: nothing is read.
  void Read(ipstream& stream, int version) override;
  void Write(opstream& stream) override;

  char FullName[255];
  char ShortName[50];
  char BirthYear[5];
  int32_t DocType;  // key in "qlf_11.qlf"; -1 none
  char DocNumber[10];
  char DocSeries[10];
  char IssuedBy[255];
  char IssueDate[11];
  char Address[255];
  char Note[255];
};

// A legal person.
class TUridicalSubject : public TSaveable {
 public:
  TUridicalSubject();
  void Read(ipstream& stream, int version) override;
  void Write(opstream& stream) override;

  char FullName[255];
  char ShortName[50];
  char RegNumber[50];
  char LegalAddress[255];
  char Note[255];
};

// One stretch of an object's boundary with the neighbour who agrees it.
class TAgreementProtItem : public TSaveable {
 public:
  TAgreementProtItem();
  // Files before version 11 hold no protocol: nothing is read.
  void Read(ipstream& stream, int version) override;
  void Write(opstream& stream) override;

  char Boundary[255];
  int32_t LandUserIndex = -1;
  int32_t RepIndex = -1;
  int32_t Status = -1;  // key in "qlf_14.qlf"
  int32_t LandUserKind = 0;
  int32_t RepKind = 0;
};

// Person references: kind 0 none, 1 legal person, 2 natural person.
enum : int { lkNone = 0, lkUridical = 1, lkPhisical = 2 };

// The most persons a register holds: far above the land users of any one
// work, and a bound on what a damaged count in a work file can cost (a person
// takes about a kilobyte).
inline constexpr uint32_t MaxLandUsers = 10000;

using TPhisicalRegister = TISaveableArray<TPhisicalSubject, MaxLandUsers>;
using TUridicalRegister = TISaveableArray<TUridicalSubject, MaxLandUsers>;

// Reads a stored text into a field of `size` bytes (see above).
void ReadTextField(ipstream& stream, char* field, size_t size);
template <size_t N>
void ReadTextField(ipstream& stream, char (&field)[N]) {
  ReadTextField(stream, field, N);
}
// Writes a field's text (at most its width less one bytes).
void WriteTextField(opstream& stream, const char* field, size_t size);
template <size_t N>
void WriteTextField(opstream& stream, const char (&field)[N]) {
  WriteTextField(stream, field, N);
}

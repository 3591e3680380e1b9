/*
 * Stores register records (natural persons, legal persons and protocol segments) in a binary
 * stream and reads them back. The stream carries no field names, so each Read must take the fields
 * in exactly the order its Write puts them. Texts go through the two helpers at the top, which fit
 * strings of any length to fixed arrays; numbers go as 32-bit words.
 */
#include "registers.h"

#include <cstring>
#include <string>

#include "fixedfield.h"

void ReadTextField(ipstream& stream, char* field, size_t size) {
  // Any length the file can hold; the field keeps what fits.
  CopyField(field, size, stream.readString(stream.remaining()));
}

// Writes up to the first zero, but at most size - 1 characters: a 10-byte field with no zero in it
// gives 9. The size must be at least 1, or the subtraction wraps round.
void WriteTextField(opstream& stream, const char* field, size_t size) {
  stream.writeString(std::string_view(field, strnlen(field, size - 1)));
}

// ------------------------------------------------------------ natural person

TPhisicalSubject::TPhisicalSubject() {
  for (char* f : {FullName, ShortName, BirthYear, DocNumber, DocSeries, IssuedBy, IssueDate, Address, Note}) f[0] = 0;
  DocType = -1;
}

// For versions up to 10 nothing is taken from the stream, and the record keeps the values it had.
void TPhisicalSubject::Read(ipstream& is, int version) {
  if (version <= 10) return;
  ReadTextField(is, FullName);
  ReadTextField(is, ShortName);
  ReadTextField(is, BirthYear);
  DocType = is.readLong();
  ReadTextField(is, DocNumber);
  ReadTextField(is, DocSeries);
  ReadTextField(is, IssuedBy);
  ReadTextField(is, IssueDate);
  ReadTextField(is, Address);
  ReadTextField(is, Note);
}

void TPhisicalSubject::Write(opstream& os) {
  WriteTextField(os, FullName);
  WriteTextField(os, ShortName);
  WriteTextField(os, BirthYear);
  // The cast keeps the bit pattern: the initial -1 is written as 0xFFFFFFFF.
  os.writeWord32(static_cast<uint32_t>(DocType));
  WriteTextField(os, DocNumber);
  WriteTextField(os, DocSeries);
  WriteTextField(os, IssuedBy);
  WriteTextField(os, IssueDate);
  WriteTextField(os, Address);
  WriteTextField(os, Note);
}

// ------------------------------------------------------------ legal person

TUridicalSubject::TUridicalSubject() {
  for (char* f : {FullName, ShortName, RegNumber, LegalAddress, Note}) f[0] = 0;
}

// Unlike the other two records, this one is read the same way whatever the version.
void TUridicalSubject::Read(ipstream& is, int) {
  ReadTextField(is, FullName);
  ReadTextField(is, ShortName);
  ReadTextField(is, RegNumber);
  ReadTextField(is, LegalAddress);
  ReadTextField(is, Note);
}

void TUridicalSubject::Write(opstream& os) {
  WriteTextField(os, FullName);
  WriteTextField(os, ShortName);
  WriteTextField(os, RegNumber);
  WriteTextField(os, LegalAddress);
  WriteTextField(os, Note);
}

// ------------------------------------------------------------ protocol segment

TAgreementProtItem::TAgreementProtItem() { Boundary[0] = 0; }

void TAgreementProtItem::Read(ipstream& is, int version) {
  if (version <= 10) return;
  LandUserIndex = is.readLong();
  RepIndex = is.readLong();
  Status = is.readLong();
  LandUserKind = is.readLong();
  RepKind = is.readLong();
  ReadTextField(is, Boundary);
}

void TAgreementProtItem::Write(opstream& os) {
  os.writeWord32(static_cast<uint32_t>(LandUserIndex));
  os.writeWord32(static_cast<uint32_t>(RepIndex));
  os.writeWord32(static_cast<uint32_t>(Status));
  os.writeWord32(static_cast<uint32_t>(LandUserKind));
  os.writeWord32(static_cast<uint32_t>(RepKind));
  WriteTextField(os, Boundary);
}

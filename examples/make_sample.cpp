// Writes the sample work with the program's own records:
//   make_sample <file.jrn>
#include <cstdio>
#include <string>

#include "config.h"
#include "datatable.h"
#include "fieldbook.h"
#include "messages.h"
#include "pstream.h"
#include "sample_work.h"
#include "saveable.h"
#include "workfile.h"
#include "workinfo.h"

namespace {

// The records of the parts as the work file takes them.
struct BaseRecord : TSaveable {
  TDataTable& base;
  explicit BaseRecord(TDataTable& b) : base(b) {}
  void Write(opstream& os) override { base.Write(os); }
  void Read(ipstream& is, int version) override { base.Read(is, version); }
};

struct BookRecord : TSaveable {
  TFieldBook& book;
  explicit BookRecord(TFieldBook& b) : book(b) {}
  void Write(opstream& os) override { book.Write(os); }
  void Read(ipstream& is, int version) override { book.Read(is, version); }
};

struct LogRecord : TSaveable {
  TMessageLog& log;
  explicit LogRecord(TMessageLog& l) : log(l) {}
  void Write(opstream& os) override { log.Write(os); }
  void Read(ipstream& is, int version) override { log.Read(is, version); }
};

// The plan: its window head and the view (offset X, offset Y, scale).
struct PlanRecord : TSaveable {
  TWindowHead head{12, 0, 300, 720, 300, 1, fsNormal};
  void Write(opstream& os) override {
    WriteWindowHead(os, head);
    os.writeDouble(0);
    os.writeDouble(0);
    os.writeDouble(1);
  }
  void Read(ipstream& is, int) override {
    ReadWindowHead(is, head);
    for (int i = 0; i < 3; ++i) is.readDouble();
  }
};

struct NoObjects : TWorkObjects {
  int Count() const override { return 0; }
  TSaveable* At(int) override { return nullptr; }
  TSaveable* Append(int) override { return nullptr; }
};

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "make_sample <file.jrn>\n");
    return 2;
  }
  TDataTable base;
  TMessageLog log;
  TFieldBook book(nullptr, &base, &log);
  BuildSampleWork(base, book);
  base.Placement = {10, 300, 0, 420, 300, 1, fsNormal};
  book.Placement = {9, 0, 0, 300, 300, 1, fsNormal};
  log.Placement = {13, 720, 0, 400, 300, 1, fsNormal};

  TJurnalConfiguration config;
  TWorkInfo info;
  info.Reset();
  CopyField(info.Firm, "ООО \"Межа\"");
  CopyField(info.OrderCode, "sample");
  CopyField(info.BoundaryCode, "К7");
  CopyField(info.CustomerName, "Иванов Петр Сергеевич");
  CopyField(info.FieldWorker, "Сидоров А.А.");
  CopyField(info.Teodolit, "2Т30П");
  CopyField(info.Dalnomer, "СТ5");

  BaseRecord baseRecord(base);
  BookRecord bookRecord(book);
  LogRecord logRecord(log);
  TISaveableArray<TSaveable> phisical, uridical;
  NoObjects objects;
  PlanRecord plan;
  TWorkParts parts{&baseRecord, &bookRecord, &phisical, &uridical, &objects, &plan, &logRecord};
  TWorkFileHost host;
  host.Config = &config;
  host.Info = &info;
  if (!SaveWorkFile(argv[1], parts, host)) return 1;

  // The file must read back into the same field book.
  TDataTable base2;
  TMessageLog log2;
  TFieldBook book2(nullptr, &base2, &log2);
  BaseRecord baseRecord2(base2);
  BookRecord bookRecord2(book2);
  LogRecord logRecord2(log2);
  TISaveableArray<TSaveable> phisical2, uridical2;
  PlanRecord plan2;
  TWorkParts parts2{&baseRecord2, &bookRecord2, &phisical2, &uridical2, &objects, &plan2, &logRecord2};
  TJurnalConfiguration config2;
  TWorkInfo info2;
  host.Config = &config2;
  host.Info = &info2;
  const bool read = ReadWorkFile(argv[1], parts2, host) == TWorkReadResult::Opened;
  opstream before, after;
  book.Write(before);
  book2.Write(after);
  if (!read || after.data() != before.data() || base2.Count != base.Count) {
    std::fprintf(stderr, "%s does not read back as it was written\n", argv[1]);
    return 1;
  }
  std::printf("%s: %d points, %zu station pages, %zu traverse\n", argv[1], base.Count, book.Pages.size(),
              book.Hods.size());
  return 0;
}

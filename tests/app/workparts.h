// Stand-ins for the records of the parts of a work, for the tests.
#pragma once
#include <cstring>
#include <memory>
#include <vector>

#include "novalue.h"
#include "saveable.h"
#include "workfile.h"

// Stand-ins for the records of the parts, in the layouts their owners give
// them: a window head of seven words, then the window's own data.
struct TestWindow : TSaveable {
  // The type is the first of the seven head words; Head holds the other six.
  explicit TestWindow(int type) : Type(type) {}
  int Type;
  int Head[6] = {0, 0, 0, 0, 1, 0};
  void Write(opstream& os) override {
    os.writeWord16(static_cast<uint16_t>(Type));
    for (int v : Head) os.writeWord16(static_cast<uint16_t>(v));
  }
  // Starts after the type word, which Write puts out but Read does not take: the caller must have
  // consumed it already, or the fields shift by one word.
  void Read(ipstream& is, int) override {
    for (int& v : Head) v = is.readShort();
  }
};

struct TestPoint {
  char Name[21] = {};
  double X = 0, Y = 0;
  int Kind = 0;
};

struct TestBase : TestWindow {
  TestBase() : TestWindow(10) {}
  std::vector<TestPoint> Points;
  void Write(opstream& os) override {
    TestWindow::Write(os);
    // The count goes out as 16 bits, and Read accepts at most 10000, so a larger base would not
    // load again.
    os.writeWord16(static_cast<uint16_t>(Points.size()));
    for (const TestPoint& p : Points) {
      os.fwriteString(p.Name);
      os.writeDouble(p.X);
      os.writeDouble(p.Y);
      os.writeWord16(static_cast<uint16_t>(p.Kind));
    }
  }
  void Read(ipstream& is, int version) override {
    TestWindow::Read(is, version);
    int count = is.readShort();
    // A bad count fails the stream before a single point is added.
    if (count < 0 || count > 10000) return is.setFail();
    // Testing the stream on each turn ends the loop at the first failed read, so a cut-off input
    // does not add thousands of empty points.
    for (int i = 0; i < count && is.good(); ++i) {
      TestPoint p;
      is.freadString(p.Name, sizeof p.Name);
      p.X = is.readDouble();
      p.Y = is.readDouble();
      p.Kind = is.readShort();
      // The point with a bad kind is still appended, but the failed stream ends the loop after it;
      // callers must check the stream, not the number of points.
      if (p.Kind < 0 || p.Kind > 3) is.setFail();
      Points.push_back(p);
    }
  }
};

struct TestPlan : TestWindow {
  TestPlan() : TestWindow(12) {}
  double OffsetX = 0, OffsetY = 0, Scale = 1;
  void Write(opstream& os) override {
    TestWindow::Write(os);
    os.writeDouble(OffsetX);
    os.writeDouble(OffsetY);
    os.writeDouble(Scale);
  }
  void Read(ipstream& is, int version) override {
    TestWindow::Read(is, version);
    OffsetX = is.readDouble();
    OffsetY = is.readDouble();
    Scale = is.readDouble();
  }
};

struct TestPerson : TSaveable {
  char Name[101] = {};
  int Document = -1;
  void Write(opstream& os) override {
    os.fwriteString(Name);
    // The default of -1 goes out as 0xFFFFFFFF.
    os.writeWord32(static_cast<uint32_t>(Document));
  }
  void Read(ipstream& is, int) override {
    is.freadString(Name, sizeof Name);
    Document = is.readLong();
  }
};

struct TestObject : TSaveable {
  char Address[255] = {};
  double Area = NoValue;
  void Write(opstream& os) override {
    // As with the windows, this leading word is not taken by Read; the caller consumes it first.
    os.writeWord16(8);
    os.fwriteString(Address);
    os.writeDouble(Area);
  }
  void Read(ipstream& is, int) override {
    is.freadString(Address, sizeof Address);
    Area = is.readDouble();
  }
};

struct TestObjects : TWorkObjects {
  std::vector<std::unique_ptr<TestObject>> Items;
  int Count() const override { return static_cast<int>(Items.size()); }
  TSaveable* At(int i) override { return Items[i].get(); }
  // Items are held by pointer, so the address returned here stays valid when the vector grows.
  TSaveable* Append(int) override { return Items.emplace_back(std::make_unique<TestObject>()).get(); }
};

struct TestWork {
  TestBase Base;
  TestWindow Jurnal{9};
  TISaveableArray<TestPerson> Phisical, Uridical;
  TestObjects Objects;
  TestPlan Plan;
  TestWindow Messages{13};
  TWorkParts Parts() {
    // These pointers lead into this object, so it must outlive the parts and stay where it is.
    // Phisical and Uridical have the same type: swapping them would compile unnoticed.
    return TWorkParts{&Base, &Jurnal, &Phisical, &Uridical, &Objects, &Plan, &Messages};
  }
};


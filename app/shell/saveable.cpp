/*
 * Default part behaviour: reads and writes nothing, refuses nothing, reports no problem.
 */
#include "saveable.h"

TSaveable::~TSaveable() = default;
void TSaveable::Read(ipstream&, int) {}
void TSaveable::Write(opstream&) {}
std::string TSaveable::RefusalText() const { return std::string(); }
std::string TSaveable::SaveProblem() const { return std::string(); }

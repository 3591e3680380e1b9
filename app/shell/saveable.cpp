#include "saveable.h"

TSaveable::~TSaveable() = default;
void TSaveable::Read(ipstream&, int) {}
void TSaveable::Write(opstream&) {}

// The seam of the file layer that tests drive: the instant between a name's
// check and its taking, and a file system that refuses the ways of taking a
// name without replacing what has it, or of exchanging two names. Nothing in
// the program sets it.
#pragma once
#include <functional>
#include <string>

struct TNameSeam {
  // Called with a name as the layer is about to take it, give it back or
  // move away what it holds, after whatever looked at it; and with the name
  // a file made here was moved to from under its name as it is removed.
  std::function<void(const std::string& name)> Instant;
  // renameat2 answers EINVAL to RENAME_NOREPLACE, as on a share.
  bool NoRenameNoReplace = false;
  // renameat2 answers EINVAL to RENAME_EXCHANGE, as on a share.
  bool NoRenameExchange = false;
  // link answers EPERM, as on FAT.
  bool NoSecondNames = false;
};

// The seam in force (all empty unless a test sets it).
TNameSeam& NameSeam();

#include "bytestext.h"

std::string BytesText(unsigned long long n) {
  // 1 and 21 байт as 5 and 11 байт; 2 to 4 байта, but 12 to 14 байт.
  const bool few = n % 10 >= 2 && n % 10 <= 4 && (n % 100 < 12 || n % 100 > 14);
  return std::to_string(n) + (few ? " байта" : " байт");
}

// A number of bytes as the program's texts say it.
#pragma once
#include <string>

// "1 байт", "2 байта", "5 байт", "11 байт", "22 байта", "2024 байта": the
// word takes the form the number asks for.
std::string BytesText(unsigned long long n);

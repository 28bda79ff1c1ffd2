// What a data file's first bytes say of its encoding, for the messages
// about a file saved in one the program does not read.
#pragma once

#include <string_view>

struct Utf16Guess {
  bool utf16 = false;
  bool big_endian = false;
  bool by_mark = false;  // else by the NUL byte in every second place
};
// Judged from the first bytes of a file.
Utf16Guess guess_utf16(std::string_view head);

// Reading a data file byte by byte through a large buffer, with no system
// call per line. Failures are run-time errors: a failed open ends the run
// with 2 or 5, a failed read with 100.
#pragma once

#include <cstddef>
#include <cstdint>

#include "util/short_string.h"

struct DataFile {
  int fd = -1;
  size_t position = 0;
  size_t end = 0;
  bool at_end = false;
  ShortString name;
  unsigned char buffer[1 << 16];
};

// Opens the file (resolved as file_exists does) for reading from its start.
void open_data_file(DataFile* file, const ShortString& name);
void close_data_file(DataFile* file);
// Back to the start of the open file, for another pass over it.
void rewind_data_file(DataFile* file);
// At the start of the file: steps over a UTF-8 byte-order mark, which
// editors put there and which is not text.
void skip_byte_order_mark(DataFile* file);

// The next byte, or -1 at the physical end of the file.
inline int next_byte(DataFile* file);
// The next byte without consuming it, or -1.
inline int peek_byte(DataFile* file);

// A Ctrl-Z ends the text of a data file wherever it stands.
constexpr int k_ctrl_z = 26;
// Whether a byte from peek_byte ends the text: the end of the file or a
// Ctrl-Z.
constexpr bool ends_text(int byte) { return byte < 0 || byte == k_ctrl_z; }
// Whether the text has ended; a Ctrl-Z is left unread, so it keeps ending it.
inline bool at_text_end(DataFile* file);

// Refills the buffer; returns false at the end of the file.
bool refill_data_file(DataFile* file);

// How many bytes from the read position on the buffer holds before the
// first CR, LF or Ctrl-Z (all it holds when there is none): the text of a
// line, found without a look at each byte on its own.
size_t line_text_span(const DataFile* file);

inline int peek_byte(DataFile* file) {
  if (file->position == file->end && !refill_data_file(file)) return -1;
  return file->buffer[file->position];
}

inline int next_byte(DataFile* file) {
  if (file->position == file->end && !refill_data_file(file)) return -1;
  return file->buffer[file->position++];
}

inline bool at_text_end(DataFile* file) { return ends_text(peek_byte(file)); }

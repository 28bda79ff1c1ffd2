// Text the tools gather before they write it: lines in a fixed block of
// their own, each ended by "\n", so that a tool needs no heap and no
// string code from the C++ library. What does not fit is dropped and
// counted; the writer then says how many lines were lost.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

struct Run;

// text.substr(from, n) for from <= text.size(), without the library's
// range check (which would bring its exception code into the program).
inline std::string_view part_of(std::string_view text, size_t from,
                                size_t n = std::string_view::npos) {
  size_t rest = text.size() - from;
  return std::string_view(text.data() + from, n < rest ? n : rest);
}

struct TextBuffer {
  char* bytes;
  size_t capacity;
  size_t used = 0;
  size_t line_start = 0;  // where the line being put stands
  int32_t dropped_lines = 0;
  bool dropping = false;  // the line being put does not fit
  // Put before the line that counts the dropped lines.
  std::string_view note_indent = std::string_view();
};

// True, and the line counted as dropped, once a line has been dropped
// since the buffer was last written: the lines after it are only counted,
// never formatted, so a runaway trace costs no more than a counter.
inline bool skip_line(TextBuffer* buffer) {
  if (buffer->dropped_lines == 0) return false;
  ++buffer->dropped_lines;
  return true;
}

void put(TextBuffer* buffer, std::string_view text);
void put(TextBuffer* buffer, char c);
void put(TextBuffer* buffer, int32_t n);
template <typename... Parts>
void put_all(TextBuffer* buffer, const Parts&... parts) {
  (put(buffer, parts), ...);
}
// Ends the line being put; a line that did not fit is taken out whole.
void end_line(TextBuffer* buffer);

// Writes every line with write_line, then empties the buffer.
void write_lines(Run& run, TextBuffer* buffer);

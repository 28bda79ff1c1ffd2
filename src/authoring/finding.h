// What a check hands the findings writer: one finding about one file, its
// line (0 when no one line is to blame), whether it is an error, and the
// message, which says what happens and how to fix it. The checks build
// their messages in a Message of their own, so that they depend on nothing
// but the text they look at.
#pragma once

#include <cstdint>
#include <string_view>

#include "authoring/text_buffer.h"

// Where a check's findings go: a writer and the record it writes into.
struct FindingSink {
  void (*take)(void* context, int32_t line, bool error,
               std::string_view message);
  void* context;
  void operator()(int32_t line, bool error, std::string_view message) const {
    take(context, line, error, message);
  }
};

struct Quoted {
  std::string_view text;
};
inline void put(TextBuffer* buffer, Quoted q) {
  put_all(buffer, '"', q.text, '"');
}

// Room for a word or a line of 255 bytes and the sentences about it.
struct Message {
  static constexpr size_t k_bytes = 1024;
  char bytes[k_bytes];
  TextBuffer buffer = {.bytes = bytes, .capacity = k_bytes};
};

// Puts the parts into a fresh message and hands it to sink.
template <typename... Parts>
void report(FindingSink sink, int32_t line, bool error, const Parts&... parts) {
  Message m;
  put_all(&m.buffer, parts...);
  sink(line, error, std::string_view(m.bytes, m.buffer.used));
}

// ShortString: the one text type of the program.
//
// A value of 0 to 255 single-byte characters held inline, with no heap
// allocation. It is passed and returned by value. Storing or appending
// beyond 255 characters keeps the first 255 and silently drops the rest;
// a cut that would keep the first bytes of a UTF-8 character and drop the
// others drops that whole character. A text so cut is full: it is what
// the whole text joined and cut once would be, so appending to it changes
// nothing (later text never takes the room of a dropped character) until
// it is cut, cleared or assigned.
// A copy moves the used bytes, a short text as one fixed-size block.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <type_traits>

#include "util/utf8.h"

// Copies exactly n bytes of a text, n at most 255. Texts are short, and a
// call of the library's routine, or the string move instruction that the
// compiler makes of a copy it knows to be small, costs more to start than
// to run on them: up to 32 bytes go in two overlapping moves. Each branch
// loads before it stores, so `to` may be `from`.

// Out of line, so that the size is unknown here and a long copy goes to
// the library's routine.
[[gnu::noinline]] inline void copy_long_text_bytes(char* to, const char* from,
                                                   size_t n) {
  std::memmove(to, from, n);
}

// The first and the last sizeof(Block) bytes of n, with n from one to two
// blocks: two moves that overlap in the middle, both loaded before either
// is stored.
template <typename Block>
inline void copy_both_ends(char* to, const char* from, size_t n) {
  Block head;
  Block tail;
  std::memcpy(&head, from, sizeof(Block));
  std::memcpy(&tail, from + n - sizeof(Block), sizeof(Block));
  std::memcpy(to, &head, sizeof(Block));
  std::memcpy(to + n - sizeof(Block), &tail, sizeof(Block));
}
struct SixteenBytes {
  uint64_t half[2];
};

inline void copy_text_bytes(char* to, const char* from, size_t n) {
  if (n > 32) {
    copy_long_text_bytes(to, from, n);
  } else if (n >= 16) {
    copy_both_ends<SixteenBytes>(to, from, n);
  } else if (n >= 8) {
    copy_both_ends<uint64_t>(to, from, n);
  } else if (n >= 4) {
    copy_both_ends<uint32_t>(to, from, n);
  } else if (n > 0) {
    char first = from[0];
    char middle = from[n / 2];
    char last = from[n - 1];
    to[0] = first;
    to[n / 2] = middle;
    to[n - 1] = last;
  }
}

class ShortString {
 public:
  static constexpr int k_max_length = 255;
  // Texts up to this long, most of the program's, are copied as one block
  // of this size: a branch on each length would be guessed wrong as often
  // as not. The characters keep a block of room past the last one, so the
  // block always fits.
  static constexpr int k_block = 32;

  // The first block is set, so that a copy never moves unset bytes. Made
  // at compile time (a global), it is set whole and costs nothing at start.
  constexpr ShortString() : length_(0), limit_(k_max_length) {
    if (std::is_constant_evaluated()) {
      for (char& c : chars_) c = 0;
    } else {
      std::memset(chars_, 0, k_block);
    }
  }
  // As append_padded on an empty text, whose first block the copy sets.
  // The text lies elsewhere, so the block goes straight in.
  static ShortString from_padded(const char* text, size_t n) {
    ShortString result{Unset()};
    if (n > static_cast<size_t>(k_block)) [[unlikely]] {
      result.append(text, n);
      return result;
    }
    std::memcpy(result.chars_, text, k_block);
    result.length_ = static_cast<uint8_t>(n);
    return result;
  }
  // Becomes the text of n bytes, cut as an append cuts it, copied in whole
  // blocks. REQUIRES: the bytes up to text + n rounded up to a multiple of
  // k_block are readable, and none of them lie in this text.
  void assign_blocks(const char* text, size_t n) {
    length_ = 0;
    limit_ = k_max_length;
    if (n > static_cast<size_t>(k_max_length)) [[unlikely]] {
      append_past_the_end(text, n);
      return;
    }
    std::memcpy(chars_, text, k_block);  // most texts
    for (size_t i = k_block; i < n; i += k_block)
      std::memcpy(chars_ + i, text + i, k_block);
    length_ = static_cast<uint8_t>(n);
  }
  // Not explicit: string literals stand for texts throughout the program.
  ShortString(const char* text) : ShortString() {
    append(text, std::strlen(text));
  }
  ShortString(const char* text, size_t n) : ShortString() { append(text, n); }
  explicit ShortString(std::string_view text) : ShortString() {
    append(text.data(), text.size());
  }

  ShortString(const ShortString& other) : length_(0), limit_(k_max_length) {
    append_padded(other.chars_, other.length_);
    limit_ = other.limit_;
  }
  ShortString& operator=(const ShortString& other) {
    size_t n = other.length_;  // other may be this text
    uint8_t limit = other.limit_;
    length_ = 0;
    limit_ = k_max_length;
    append_padded(other.chars_, n);
    limit_ = limit;
    return *this;
  }

  int length() const { return length_; }
  bool empty() const { return length_ == 0; }
  // Whether nothing more can be appended: the text holds 255 characters, or
  // a cut has made it full.
  bool full() const { return length_ == limit_; }
  const char* data() const { return chars_; }
  char* mutable_data() { return chars_; }
  std::string_view view() const { return std::string_view(chars_, length_); }
  // The text and a blank after it, written in the room past the text: a
  // piece of a sentence and the blank that closes it, which no cut takes.
  std::string_view view_with_blank() {
    chars_[length_] = ' ';
    return std::string_view(chars_, length_ + 1u);
  }

  // REQUIRES: 0 <= i < length().
  char operator[](int i) const { return chars_[i]; }
  char& operator[](int i) { return chars_[i]; }
  char back() const { return chars_[length_ - 1]; }

  // Keeps at most the first n characters.
  void cut(int n) {
    if (n < 0) n = 0;
    if (n < length_) length_ = static_cast<uint8_t>(n);
    limit_ = k_max_length;
  }
  // As cut, but never keeping part of a UTF-8 character.
  void cut_whole(int n) {
    if (n < length_) cut(whole_character_limit(chars_, n, length_));
  }
  void clear() {
    length_ = 0;
    limit_ = k_max_length;
  }
  // REQUIRES: 0 <= n <= k_max_length; the bytes must already be written.
  void set_length(int n) {
    length_ = static_cast<uint8_t>(n);
    limit_ = k_max_length;
  }

  void append(char c) {
    if (length_ < limit_) [[likely]] {
      chars_[length_++] = c;
    } else {
      append_past_the_end(&c, 1);
    }
  }
  void append(const char* text, size_t n) {
    size_t room = static_cast<size_t>(limit_ - length_);
    if (n > room) {
      append_past_the_end(text, n);
      return;
    }
    copy_text_bytes(chars_ + length_, text, n);
    length_ = static_cast<uint8_t>(length_ + n);
  }
  void append(const ShortString& text) {
    append_padded(text.chars_, text.length_);
  }
  // As append(text, n), for a text followed by room: REQUIRES the first
  // k_block bytes from text on to be readable whatever n is (another
  // ShortString's characters, or the heap arena's).
  [[gnu::always_inline]] void append_padded(const char* text, size_t n) {
    if (n > static_cast<size_t>(k_block)) {
      append(text, n);
      return;
    }
    // Loaded before it is stored, so text may lie in these characters.
    char block[k_block];
    std::memcpy(block, text, k_block);
    std::memcpy(chars_ + length_, block, k_block);
    size_t length = length_ + n;
    if (length > limit_) [[unlikely]] {
      if (limit_ == k_max_length) cut_past_the_end(static_cast<int>(length));
      return;
    }
    length_ = static_cast<uint8_t>(length);
  }
  void append(const char* text) { append(text, std::strlen(text)); }

  ShortString& operator+=(const ShortString& text) {
    append(text);
    return *this;
  }
  ShortString& operator+=(const char* text) {
    append(text);
    return *this;
  }
  ShortString& operator+=(char c) {
    append(c);
    return *this;
  }

  friend bool operator==(const ShortString& a, const ShortString& b) {
    return a.view() == b.view();
  }
  friend bool operator==(const ShortString& a, const char* b) {
    return a.view() == std::string_view(b);
  }

 private:
  struct Unset {};
  explicit ShortString(Unset) : length_(0), limit_(k_max_length) {}

  // The text does not fit: fills the room, with the first dropped bytes
  // (three tell whether a character is split) past the end for the cut.
  [[gnu::cold, gnu::noinline]] void append_past_the_end(const char* text,
                                                        size_t n) {
    if (limit_ != k_max_length) return;  // full
    size_t room = k_max_length - length_;
    size_t dropped = n - room < 3 ? n - room : 3;
    std::memmove(chars_ + length_, text, room + dropped);
    cut_past_the_end(static_cast<int>(k_max_length + dropped));
  }
  // The characters run on past the end to `length`: keeps 255 of them, or
  // fewer for a character the cut would split.
  [[gnu::cold, gnu::noinline]] void cut_past_the_end(int length) {
    length_ = static_cast<uint8_t>(
        whole_character_limit(chars_, k_max_length, length));
    limit_ = length_;
  }

  uint8_t length_;
  // k_max_length, or the length of a full text.
  uint8_t limit_;
  char chars_[k_max_length + k_block];
};

inline ShortString operator+(ShortString a, const ShortString& b) {
  a.append(b);
  return a;
}
inline ShortString operator+(ShortString a, const char* b) {
  a.append(b);
  return a;
}
inline ShortString operator+(ShortString a, char c) {
  a.append(c);
  return a;
}

// The text and a NUL after it, for the system and for messages.
struct CString {
  char text[ShortString::k_max_length + 1];
};
inline CString c_string(const ShortString& text) {
  CString c;
  std::memcpy(c.text, text.data(), static_cast<size_t>(text.length()));
  c.text[text.length()] = '\0';
  return c;
}

// A store narrower than 255 characters (a template variable, an object
// text) keeps the first `limit` characters of what it is given.
inline ShortString cut_to(ShortString text, int limit) {
  text.cut_whole(limit);
  return text;
}

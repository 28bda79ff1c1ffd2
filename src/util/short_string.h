// ShortString: the one text type of the program.
//
// A value of 0 to 255 single-byte characters held inline, with no heap
// allocation. It is passed and returned by value. Storing or appending
// beyond 255 characters keeps the first 255 and silently drops the rest.
// A copy moves only the used bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

class ShortString {
 public:
  static constexpr int k_max_length = 255;

  ShortString() : length_(0) {}
  // Not explicit: string literals stand for texts throughout the program.
  ShortString(const char* text) : length_(0) { append(text, std::strlen(text)); }
  ShortString(const char* text, size_t n) : length_(0) { append(text, n); }
  explicit ShortString(std::string_view text) : length_(0) {
    append(text.data(), text.size());
  }

  ShortString(const ShortString& other) : length_(other.length_) {
    std::memcpy(chars_, other.chars_, length_);
  }
  ShortString& operator=(const ShortString& other) {
    length_ = other.length_;
    std::memmove(chars_, other.chars_, length_);
    return *this;
  }

  int length() const { return length_; }
  bool empty() const { return length_ == 0; }
  const char* data() const { return chars_; }
  char* mutable_data() { return chars_; }
  std::string_view view() const { return std::string_view(chars_, length_); }

  // REQUIRES: 0 <= i < length().
  char operator[](int i) const { return chars_[i]; }
  char& operator[](int i) { return chars_[i]; }
  char back() const { return chars_[length_ - 1]; }

  // Keeps at most the first n characters.
  void cut(int n) {
    if (n < 0) n = 0;
    if (n < length_) length_ = static_cast<uint8_t>(n);
  }
  void clear() { length_ = 0; }
  // REQUIRES: 0 <= n <= k_max_length; the bytes must already be written.
  void set_length(int n) { length_ = static_cast<uint8_t>(n); }

  void append(char c) {
    if (length_ < k_max_length) chars_[length_++] = c;
  }
  void append(const char* text, size_t n) {
    size_t room = k_max_length - length_;
    if (n > room) n = room;
    std::memcpy(chars_ + length_, text, n);
    length_ = static_cast<uint8_t>(length_ + n);
  }
  void append(const ShortString& text) { append(text.chars_, text.length_); }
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
  uint8_t length_;
  char chars_[k_max_length];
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

// A store narrower than 255 characters (a template variable, an object
// text) keeps the first `limit` characters of what it is given.
inline ShortString cut_to(ShortString text, int limit) {
  text.cut(limit);
  return text;
}

// Small tests of the words of a text for the checks of words: letters
// compared in lower case on plain ASCII (the lists they compare with are
// written in lower case), and the first and last word, split at blanks.
#pragma once

#include <initializer_list>
#include <string_view>

inline char lower_ascii(char c) {
  return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + ('a' - 'A')) : c;
}

inline bool starts_lower(std::string_view text, std::string_view start) {
  if (text.size() < start.size()) return false;
  for (size_t i = 0; i < start.size(); ++i)
    if (lower_ascii(text[i]) != start[i]) return false;
  return true;
}
inline bool equals_lower(std::string_view text, std::string_view word) {
  return text.size() == word.size() && starts_lower(text, word);
}
inline bool ends_lower(std::string_view text, std::string_view end) {
  return text.size() >= end.size() &&
         starts_lower(text.substr(text.size() - end.size()), end);
}
inline bool is_one_of_lower(std::string_view w,
                            std::initializer_list<std::string_view> list) {
  for (std::string_view item : list)
    if (equals_lower(w, item)) return true;
  return false;
}

inline std::string_view first_word(std::string_view text) {
  size_t space = text.find(' ');
  return space == std::string_view::npos ? text : text.substr(0, space);
}
inline std::string_view last_word(std::string_view text) {
  size_t space = text.rfind(' ');
  return space == std::string_view::npos ? text : text.substr(space + 1);
}

/*
 * Fills a table of prefix distances row by row, keeping just three rows on the stack.
 */
#include "util/edit_distance.h"

#include <algorithm>

int edit_distance(std::string_view a, std::string_view b) {
  if (a.size() > k_max_edit_text || b.size() > k_max_edit_text)
    return static_cast<int>(k_max_edit_text) + 1;
  constexpr size_t n = k_max_edit_text + 1;
  // Three rows: a swap looks two rows back.
  int rows[3][n];
  // Holds no values during the first pass; the i > 1 test below keeps it from being read.
  int* before = rows[0];
  int* last = rows[1];
  int* row = rows[2];
  for (size_t j = 0; j <= b.size(); ++j) last[j] = static_cast<int>(j);
  for (size_t i = 1; i <= a.size(); ++i) {
    row[0] = static_cast<int>(i);
    for (size_t j = 1; j <= b.size(); ++j) {
      int cost = a[i - 1] == b[j - 1] ? 0 : 1;
      row[j] = std::min({last[j] + 1, row[j - 1] + 1, last[j - 1] + cost});
      // A swap adds 1 to the distance before both pairs: "ab" to "ba" is before[0] + 1 = 1, not 2.
      if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1])
        row[j] = std::min(row[j], before[j - 2] + 1);
    }
    int* oldest = before;
    before = last;
    last = row;
    row = oldest;
  }
  return last[b.size()];
}

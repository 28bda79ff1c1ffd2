#include "util/edit_distance.h"

#include <algorithm>

#include "util/text.h"

int edit_distance_ignoring_case(std::string_view a, std::string_view b) {
  constexpr size_t k_max = 255;
  a = a.substr(0, k_max);
  b = b.substr(0, k_max);
  // Three rows of the distance table: rows[i % 3][j] is the distance from
  // the first i bytes of `a` to the first j bytes of `b`.
  int rows[3][k_max + 1];
  for (size_t j = 0; j <= b.size(); ++j) rows[0][j] = static_cast<int>(j);
  for (size_t i = 1; i <= a.size(); ++i) {
    int* row = rows[i % 3];
    const int* above = rows[(i - 1) % 3];
    const int* two_above = rows[(i + 1) % 3];
    row[0] = static_cast<int>(i);
    for (size_t j = 1; j <= b.size(); ++j) {
      char x = upper_char(a[i - 1]);
      char y = upper_char(b[j - 1]);
      int cost = x == y ? 0 : 1;
      row[j] = std::min({above[j] + 1, row[j - 1] + 1, above[j - 1] + cost});
      // Two neighbours swapped are one slip.
      if (i > 1 && j > 1 && x == upper_char(b[j - 2]) &&
          upper_char(a[i - 2]) == y)
        row[j] = std::min(row[j], two_above[j - 2] + 1);
    }
  }
  return rows[a.size() % 3][b.size()];
}

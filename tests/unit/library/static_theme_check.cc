// A program linked with the static library, started by a relative path,
// that changes its directory before it opens a theme: the library's data
// directory must not depend on where the program now stands.
#include <unistd.h>

#include <cstdio>

#include "babblewright.h"

int main() {
  if (chdir("/") != 0) return 2;
  bw_set* set = nullptr;
  bw_error error;
  if (bw_open_theme("babblewright", &set, &error) != BW_OK) {
    std::fprintf(stderr, "static_theme_check: %s\n", error.message);
    return 1;
  }
  bw_close(set);
  return 0;
}

/*
 * Cuts names at the first dot and paths at the last separator, by counting characters to keep.
 */
#include "util/paths.h"

#include "util/text.h"

bool is_path_separator(char c) { return c == '/' || c == '\\' || c == ':'; }

ShortString strip_extension(const ShortString& name) {
  // Stops at the first dot: "a.b.c" gives "a", ".x" an empty text.
  int end = 0;
  while (end < name.length() && name[end] != '.') ++end;
  return left_part(name, end);
}

namespace {

// Length of the directory part: one past the last separator, or 0.
int directory_length(const ShortString& path) {
  // i counts characters, so "a/b" returns 2, separator included.
  for (int i = path.length(); i > 0; --i)
    if (is_path_separator(path[i - 1])) return i;
  return 0;
}

}  // namespace

ShortString directory_part(const ShortString& path) {
  return left_part(path, directory_length(path));
}

ShortString file_name_part(const ShortString& path) {
  return right_part(path, path.length() - directory_length(path));
}

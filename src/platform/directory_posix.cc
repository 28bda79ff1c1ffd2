#include <dirent.h>
#include <sys/stat.h>

#include <cstring>

#include "platform/directory.h"
#include "platform/system.h"

namespace {

bool is_regular_file(const ShortString& directory, const char* name) {
  ShortString path = directory;
  if (!path.empty() && path.back() != '/') path += "/";
  size_t n = std::strlen(name);
  if (path.length() + n > ShortString::k_max_length) return false;
  path += name;
  struct stat info;
  return stat(c_string(path).text, &info) == 0 && S_ISREG(info.st_mode);
}

}  // namespace

int list_regular_files(const ShortString& directory, ShortString* names,
                       int capacity) {
  if (capacity <= 0) return 0;
  ShortString resolved = resolve_file_name(directory);
  CString name = c_string(resolved);
  DIR* listing = opendir(name.text[0] == '\0' ? "." : name.text);
  if (listing == nullptr) return 0;
  int count = 0;
  while (struct dirent* entry = readdir(listing)) {
    size_t n = std::strlen(entry->d_name);
    if (n > ShortString::k_max_length) continue;
    if (!is_regular_file(resolved, entry->d_name)) continue;
    // Insertion keeps the list sorted; a data directory holds a few files.
    ShortString name(entry->d_name, n);
    int at = count;
    while (at > 0 && names[at - 1].view() > name.view()) --at;
    if (at >= capacity) continue;
    int last = count < capacity ? count : capacity - 1;
    for (int i = last; i > at; --i) names[i] = names[i - 1];
    names[at] = name;
    if (count < capacity) ++count;
  }
  closedir(listing);
  return count;
}

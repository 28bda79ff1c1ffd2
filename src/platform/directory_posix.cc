/*
 * Reads directories through opendir and readdir in two ways, after resolve_file_name has settled
 * the path's spelling. list_regular_files sorts by insertion into the caller's fixed array, while
 * list_directory gathers names of any kind with add_name and sorts once at the end. The second way
 * owns heap memory, which end_listing frees both for the caller and when a listing fails halfway.
 * No state is shared between calls.
 */
#include "platform/directory.h"

#include <dirent.h>
#include <errno.h>
#include <strings.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "platform/system.h"

namespace {

bool is_regular_file(const ShortString& directory, const char* name) {
  ShortString path = directory;
  // An empty directory adds no slash, so the bare name is looked up in the current directory and
  // not in the root.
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
    // With capacity 3 and a, c, d held, b gets at 1 and last 2: c moves over d, b takes slot 1 and
    // count stays 3.
    int last = count < capacity ? count : capacity - 1;
    for (int i = last; i > at; --i) names[i] = names[i - 1];
    names[at] = name;
    if (count < capacity) ++count;
  }
  closedir(listing);
  return count;
}

namespace {

// Appends one name to the listing, growing its memory as needed; false when
// no more can be had.
bool add_name(DirectoryListing* listing, size_t* used, size_t* room, int* slots,
              const char* name, size_t n) {
  if (*used + n + 1 > *room) {
    size_t more = *room < 4096 ? 4096 : *room * 2;
    while (more < *used + n + 1) more *= 2;
    // Kept apart from listing->bytes until checked: on failure the old block remains there for
    // end_listing to free.
    char* bytes = static_cast<char*>(std::realloc(listing->bytes, more));
    if (bytes == nullptr) return false;
    listing->bytes = bytes;
    *room = more;
  }
  if (listing->count == *slots) {
    int more = *slots < 256 ? 256 : *slots * 2;
    void* starts = std::realloc(listing->starts, more * sizeof(uint32_t));
    if (starts == nullptr) return false;
    listing->starts = static_cast<uint32_t*>(starts);
    *slots = more;
  }
  std::memcpy(listing->bytes + *used, name, n + 1);
  // An offset, not a pointer, since a later realloc may move the bytes.
  listing->starts[listing->count++] = static_cast<uint32_t>(*used);
  *used += n + 1;
  return true;
}

}  // namespace

const char* list_directory(const ShortString& directory,
                           DirectoryListing* listing) {
  *listing = DirectoryListing();
  CString name = c_string(resolve_file_name(directory));
  DIR* entries = opendir(name.text[0] == '\0' ? "." : name.text);
  if (entries == nullptr) return strerror(errno);
  size_t used = 0;
  size_t room = 0;
  int slots = 0;
  bool fits = true;
  // readdir returns null both at the end and on an error; only errno tells them apart.
  errno = 0;
  while (struct dirent* entry = readdir(entries)) {
    const char* entry_name = entry->d_name;
    size_t n = std::strlen(entry_name);
    if (std::strcmp(entry_name, ".") == 0 || std::strcmp(entry_name, "..") == 0)
      continue;
    if (n > ShortString::k_max_length) continue;
    fits = add_name(listing, &used, &room, &slots, entry_name, n);
    if (!fits) break;
  }
  // Taken before closedir, which may set errno itself.
  int failure = fits ? errno : ENOMEM;
  closedir(entries);
  if (failure != 0) {
    end_listing(listing);
    return strerror(failure);
  }
  const char* bytes = listing->bytes;
  std::sort(listing->starts, listing->starts + listing->count,
            [bytes](uint32_t a, uint32_t b) {
              // For A.txt and a.txt this gives 0, and strcmp then puts A.txt first.
              int order = strcasecmp(bytes + a, bytes + b);
              return order != 0 ? order < 0
                                : std::strcmp(bytes + a, bytes + b) < 0;
            });
  return nullptr;
}

void end_listing(DirectoryListing* listing) {
  std::free(listing->bytes);
  std::free(listing->starts);
  *listing = DirectoryListing();
}

bool entry_exists(const ShortString& name) {
  if (name.empty()) return false;
  struct stat info;
  // lstat looks at the link itself, so a broken one still counts.
  return lstat(c_string(resolve_file_name(name)).text, &info) == 0;
}

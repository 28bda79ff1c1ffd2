// Listing a directory: the names of the entries it holds.
#pragma once

#include <cstdint>
#include <string_view>

#include "util/short_string.h"

// The names of the regular files in `directory` (after the case-insensitive
// lookup; empty means the current directory), in byte order, into names[0]
// to names[result - 1]. When there are more than `capacity`, the first
// `capacity` in byte order are kept. A name that does not fit a ShortString
// after the directory is left out. An unreadable or missing directory gives 0.
int list_regular_files(const ShortString& directory, ShortString* names,
                       int capacity);

// Every entry of a directory, of any kind ("." and ".." aside), sorted
// without regard to letter case, names that differ in case only in byte
// order among themselves. The names live in memory of the listing's own,
// however many there are; end_listing gives it back.
struct DirectoryListing {
  char* bytes = nullptr;       // the names, each ending in a NUL
  uint32_t* starts = nullptr;  // where each name begins in `bytes`
  int count = 0;
};

// Lists `directory` (after the case-insensitive lookup; empty means the
// current directory) into *listing, which must be empty or ended. Returns
// nullptr when it could, else why not in the system's words ("No such file
// or directory", "Not a directory", "Permission denied", "Cannot allocate
// memory"), with the listing left empty. A name longer than a ShortString
// holds is left out.
const char* list_directory(const ShortString& directory,
                           DirectoryListing* listing);

inline std::string_view listed_name(const DirectoryListing& listing, int i) {
  return std::string_view(listing.bytes + listing.starts[i]);
}

void end_listing(DirectoryListing* listing);

// True when `name` (after the case-insensitive lookup) names an entry of
// any kind: a file, a directory, a broken symbolic link.
bool entry_exists(const ShortString& name);

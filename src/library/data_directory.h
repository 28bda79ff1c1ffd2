// The library's place on the system: the data directory installed with it.
#pragma once

#include <cstddef>
#include <string_view>

// The directory, ending in "/", that holds the shipped data sets: the
// library's own directory when the default word file stands there (a
// build tree), else share/babblewright beside the lib directory it was
// installed into (found from where the library is loaded, so that an
// installed tree may be moved), else installed_data_directory's choice.
const char* library_data_directory();

// Where installed data is when the library's own place says nothing (it is
// linked into a program): `built_for` when that directory exists, else the
// first "DIR/babblewright/" that exists for an absolute DIR of `data_dirs`
// (colon-separated, as XDG_DATA_DIRS is; nullptr or empty means
// "/usr/local/share:/usr/share"), else `built_for`; into directory, ending
// in "/".
void installed_data_directory(const char* built_for, const char* data_dirs,
                              char* directory, size_t capacity);

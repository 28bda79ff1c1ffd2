// The library's place on the system: the data directory installed with it
// and, until the loaders read texts in memory, a directory of the
// process's own for staging them.
#pragma once

#include <string_view>

// The directory, ending in "/", that holds the shipped data sets: the
// library's own directory when the default word file stands there (a
// build tree), else share/babblewright beside the lib directory it was
// installed into (found from where the library is loaded, so that an
// installed tree may be moved), else the directory it was built for.
const char* library_data_directory();

// A directory of the process's own, made on first use; nullptr when none
// can be made.
const char* library_temp_directory();
void library_remove_temp_directory();

// Makes the file hold exactly the bytes; false when it cannot.
bool library_write_file(const char* path, std::string_view bytes);

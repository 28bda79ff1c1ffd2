// The library's place on the system: the data directory installed with it.
#pragma once

#include <string_view>

// The directory, ending in "/", that holds the shipped data sets: the
// library's own directory when the default word file stands there (a
// build tree), else share/babblewright beside the lib directory it was
// installed into (found from where the library is loaded, so that an
// installed tree may be moved), else the directory it was built for.
const char* library_data_directory();

// Temporary files for the tests, the fuzz targets and the benchmarks: a
// fresh directory of one's own, files written into it byte for byte, and
// its removal.
#pragma once

#include <string>
#include <string_view>

// A new empty directory under $TMPDIR (else /tmp), or "" when none can be
// made.
std::string make_temp_directory();

// Makes `path` hold exactly `bytes`, replacing what it held; false when it
// cannot be written.
bool write_file(const std::string& path, std::string_view bytes);

// Removes the directory and everything under it, symbolic links not
// followed.
void remove_temp_directory(const std::string& path);

// For the fuzz targets and the benchmarks: a directory of the process's
// own, made on first use and removed at exit, and files written into it by
// name. Either ends the process when the file system refuses.
const std::string& process_temp_directory();
std::string write_process_file(const std::string& name, std::string_view bytes);

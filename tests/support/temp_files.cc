/*
 * Makes, fills and removes temporary directories. Tests hold a directory of their own and remove
 * it themselves, while the process-wide one is kept in a single string and goes at exit. Failures
 * come back as "" or false from the basic functions and abort in the process-wide ones.
 */
#include "support/temp_files.h"

#include <fcntl.h>
#include <ftw.h>
#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>

std::string make_temp_directory() {
  const char* parent = getenv("TMPDIR");
  if (parent == nullptr || parent[0] == '\0') parent = "/tmp";
  std::string pattern = std::string(parent) + "/babblewright_XXXXXX";
  if (mkdtemp(pattern.data()) == nullptr) return "";
  return pattern;
}

bool write_file(const std::string& path, std::string_view bytes) {
  int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return false;
  bool written = true;
  // write may take fewer bytes than asked, so the loop goes on from `done`; empty `bytes` skip it
  // and leave an empty file.
  for (size_t done = 0; written && done < bytes.size();) {
    ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
    written = n > 0;
    if (written) done += static_cast<size_t>(n);
  }
  // close comes first in the condition, so the descriptor is released after a failed write too.
  return close(fd) == 0 && written;
}

namespace {

int remove_entry(const char* path, const struct stat*, int, struct FTW*) {
  // A nonzero result stops the walk, leaving whatever was not yet visited.
  return remove(path) == 0 ? 0 : -1;
}

}  // namespace

void remove_temp_directory(const std::string& path) {
  if (path.empty()) return;
  constexpr int k_open_descriptors = 16;
  // FTW_DEPTH visits a directory after its contents, since remove refuses one that is not empty.
  nftw(path.c_str(), remove_entry, k_open_descriptors, FTW_DEPTH | FTW_PHYS);
}

namespace {

std::string process_directory;

void remove_process_directory() { remove_temp_directory(process_directory); }

}  // namespace

const std::string& process_temp_directory() {
  if (process_directory.empty()) {
    process_directory = make_temp_directory();
    if (process_directory.empty()) abort();
    atexit(remove_process_directory);
  }
  return process_directory;
}

std::string write_process_file(const std::string& name,
                               std::string_view bytes) {
  std::string path = process_temp_directory() + "/" + name;
  if (!write_file(path, bytes)) abort();
  return path;
}

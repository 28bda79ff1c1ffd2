#include "platform/system.h"

#include <dirent.h>
#include <fcntl.h>
#include <string.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <string>

LocalTime local_time() {
  struct timespec now;
  clock_gettime(CLOCK_REALTIME, &now);
  struct tm parts;
  localtime_r(&now.tv_sec, &parts);
  return LocalTime{parts.tm_hour, parts.tm_min, parts.tm_sec,
                   static_cast<int>(now.tv_nsec / 10000000)};
}

ShortString own_program_path(const char* argv0) {
  char path[4096];
  ssize_t n = readlink("/proc/self/exe", path, sizeof(path));
  if (n > 0 && n <= ShortString::k_max_length) return ShortString(path, n);
  return ShortString(argv0 != nullptr ? argv0 : "");
}

namespace {

bool path_exists(const std::string& path) {
  struct stat info;
  return lstat(path.c_str(), &info) == 0;
}

bool same_ignoring_case(const char* a, const std::string& b) {
  return strcasecmp(a, b.c_str()) == 0;
}

// The entry of `directory` whose name equals `component` but for letter
// case, the first in byte order; empty when there is none.
std::string find_ignoring_case(const std::string& directory,
                               const std::string& component) {
  DIR* listing = opendir(directory.empty() ? "." : directory.c_str());
  if (listing == nullptr) return std::string();
  std::string best;
  while (struct dirent* entry = readdir(listing)) {
    if (same_ignoring_case(entry->d_name, component) &&
        (best.empty() || strcmp(entry->d_name, best.c_str()) < 0)) {
      best = entry->d_name;
    }
  }
  closedir(listing);
  return best;
}

}  // namespace

ShortString resolve_file_name(const ShortString& name) {
  std::string exact(name.view());
  if (exact.empty() || path_exists(exact)) return name;
  // Names written for DOS ("..\LISTS\A.TXT") walk the same directories.
  for (char& c : exact)
    if (c == '\\') c = '/';
  // Walk the components, keeping each one that exists as spelled and
  // looking up the others without regard to case.
  std::string resolved;
  size_t start = 0;
  if (exact[0] == '/') {
    resolved = "/";
    start = 1;
  }
  while (start <= exact.size()) {
    size_t end = exact.find('/', start);
    if (end == std::string::npos) end = exact.size();
    std::string component = exact.substr(start, end - start);
    if (!component.empty()) {
      std::string candidate = resolved + component;
      if (component != "." && component != ".." && !path_exists(candidate)) {
        std::string match = find_ignoring_case(resolved, component);
        if (match.empty()) return name;
        candidate = resolved + match;
      }
      resolved = candidate;
      if (end < exact.size()) resolved += '/';
    }
    start = end + 1;
  }
  if (resolved.size() > static_cast<size_t>(ShortString::k_max_length))
    return name;
  return ShortString(std::string_view(resolved));
}

bool file_exists(const ShortString& name) {
  if (name.empty()) return false;
  std::string path(resolve_file_name(name).view());
  // Not blocking: a FIFO given as a data file must not stall the open.
  int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat info;
  bool regular = fstat(fd, &info) == 0 && S_ISREG(info.st_mode);
  close(fd);
  return regular;
}

bool directory_exists(const ShortString& name) {
  if (name.empty()) return false;
  std::string path(resolve_file_name(name).view());
  struct stat info;
  return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

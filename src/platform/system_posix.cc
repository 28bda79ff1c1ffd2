#include "platform/system.h"

#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <string.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <cstring>

#include "platform/console.h"

LocalTime local_time() {
  struct timespec now;
  clock_gettime(CLOCK_REALTIME, &now);
  struct tm parts;
  localtime_r(&now.tv_sec, &parts);
  return LocalTime{parts.tm_hour, parts.tm_min, parts.tm_sec,
                   static_cast<int>(now.tv_nsec / 10000000)};
}

uint32_t system_random_seed() {
  uint32_t seed = 0;
  if (getentropy(&seed, sizeof seed) == 0) return seed;
  timespec now;
  clock_gettime(CLOCK_REALTIME, &now);
  return static_cast<uint32_t>(now.tv_nsec) ^ static_cast<uint32_t>(now.tv_sec);
}

ShortString own_program_path(const char* argv0) {
  char path[4096];
  ssize_t n = readlink("/proc/self/exe", path, sizeof(path));
  if (n > 0 && n <= ShortString::k_max_length) return ShortString(path, n);
  return ShortString(argv0 != nullptr ? argv0 : "");
}

namespace {

// A resolved name is as long as the name: each component is replaced by
// one that differs from it in letter case only.
constexpr size_t k_path_bytes = ShortString::k_max_length + 1;

struct Path {
  char text[k_path_bytes];
  size_t length;
};

void append(Path* path, const char* text, size_t n) {
  std::memcpy(path->text + path->length, text, n);
  path->length += n;
  path->text[path->length] = '\0';
}

Path path_of(const ShortString& name) {
  Path path = {{'\0'}, 0};
  append(&path, name.data(), static_cast<size_t>(name.length()));
  return path;
}

bool path_exists(const char* path) {
  struct stat info;
  return lstat(path, &info) == 0;
}

// The entry of `directory` whose name equals `component` but for letter
// case, the first in byte order, into *match; false when there is none.
bool find_ignoring_case(const char* directory, const char* component,
                        char* match) {
  DIR* listing = opendir(directory[0] == '\0' ? "." : directory);
  if (listing == nullptr) return false;
  bool found = false;
  while (struct dirent* entry = readdir(listing)) {
    if (strcasecmp(entry->d_name, component) == 0 &&
        (!found || strcmp(entry->d_name, match) < 0)) {
      // Equal but for case, so as long as the component.
      strcpy(match, entry->d_name);
      found = true;
    }
  }
  closedir(listing);
  return found;
}

}  // namespace

ShortString resolve_file_name(const ShortString& name) {
  if (name.empty()) return name;
  Path exact = path_of(name);
  if (path_exists(exact.text)) return name;
  // Names written for DOS ("..\LISTS\A.TXT") walk the same directories.
  for (size_t i = 0; i < exact.length; ++i)
    if (exact.text[i] == '\\') exact.text[i] = '/';
  // Walk the components, keeping each one that exists as spelled and
  // looking up the others without regard to case.
  Path resolved = {{'\0'}, 0};
  size_t start = 0;
  if (exact.text[0] == '/') {
    append(&resolved, "/", 1);
    start = 1;
  }
  while (start <= exact.length) {
    const char* slash = static_cast<const char*>(
        std::memchr(exact.text + start, '/', exact.length - start));
    size_t end = slash != nullptr ? static_cast<size_t>(slash - exact.text)
                                  : exact.length;
    size_t n = end - start;
    if (n > 0) {
      char component[k_path_bytes];
      std::memcpy(component, exact.text + start, n);
      component[n] = '\0';
      Path candidate = resolved;
      append(&candidate, component, n);
      bool dots = strcmp(component, ".") == 0 || strcmp(component, "..") == 0;
      if (!dots && !path_exists(candidate.text)) {
        char match[k_path_bytes];
        if (!find_ignoring_case(resolved.text, component, match)) return name;
        candidate = resolved;
        append(&candidate, match, n);
      }
      resolved = candidate;
      if (end < exact.length) append(&resolved, "/", 1);
    }
    start = end + 1;
  }
  return ShortString(resolved.text, resolved.length);
}

bool file_exists(const ShortString& name) {
  ShortString found;
  return find_file(name, &found);
}

bool find_file(const ShortString& name, ShortString* found) {
  if (name.empty()) return false;
  *found = resolve_file_name(name);
  Path path = path_of(*found);
  // Not blocking: a FIFO given as a data file must not stall the open.
  int fd = open(path.text, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat info;
  bool regular = fstat(fd, &info) == 0 && S_ISREG(info.st_mode);
  close(fd);
  return regular;
}

const char* file_problem(const ShortString& name) {
  if (name.empty()) return strerror(ENOENT);
  Path path = path_of(resolve_file_name(name));
  int fd = open(path.text, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return strerror(errno);
  struct stat info;
  int status = fstat(fd, &info);
  close(fd);
  if (status != 0) return strerror(errno);
  if (S_ISDIR(info.st_mode)) return strerror(EISDIR);
  if (!S_ISREG(info.st_mode)) return "Not a regular file";
  return nullptr;
}

void report_unreadable_file(const Run& run, const ShortString& shown_name,
                            const ShortString& name) {
  if (console_is_terminal()) return;
  const char* problem = file_problem(name);
  write_diagnostic(run, {shown_name.view(), ": ",
                         problem != nullptr ? problem : "cannot be read"});
}

bool directory_exists(const ShortString& name) {
  if (name.empty()) return false;
  Path path = path_of(resolve_file_name(name));
  struct stat info;
  return stat(path.text, &info) == 0 && S_ISDIR(info.st_mode);
}

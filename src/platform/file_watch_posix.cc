#include "platform/file_watch.h"

#include <errno.h>
#include <limits.h>
#include <poll.h>
#include <stdlib.h>
#include <string.h>
#include <strings.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include "util/paths.h"

namespace {

// A file may be watched under its own name and where its link points.
constexpr int k_max_names = 2 * k_max_watched_files;

// What a save can do to a name in its directory. Reading a file makes no
// event, so the loaders never wake the watch.
constexpr uint32_t k_name_events =
    IN_CLOSE_WRITE | IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO;
// The directory itself going away ends the watch of its names.
constexpr uint32_t k_directory_events = IN_DELETE_SELF | IN_MOVE_SELF;

struct WatchedName {
  int watch = -1;
  ShortString name;
};

struct FileWatchState {
  int fd = -1;
  WatchedName names[k_max_names];
  int count = 0;
};
FileWatchState state;

long long now_milliseconds() {
  struct timespec now;
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<long long>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

const char* watch_name(const ShortString& path, ShortString* directory) {
  *directory = directory_part(path);
  if (directory->empty()) *directory = "./";
  CString where = c_string(*directory);
  int watch = inotify_add_watch(
      state.fd, where.text, k_name_events | k_directory_events | IN_ONLYDIR);
  if (watch < 0) return strerror(errno);
  state.names[state.count++] = WatchedName{watch, file_name_part(path)};
  return nullptr;
}

bool watched(int watch, const char* name) {
  for (int i = 0; i < state.count; ++i)
    if (state.names[i].watch == watch &&
        strcasecmp(c_string(state.names[i].name).text, name) == 0)
      return true;
  return false;
}

bool watches(int watch) {
  for (int i = 0; i < state.count; ++i)
    if (state.names[i].watch == watch) return true;
  return false;
}

// Reads the events waiting; true when one of them names a watched file.
// *problem is set when a watched directory went away.
bool read_events(const char** problem) {
  alignas(struct inotify_event) char buffer[8192];
  ssize_t n = read(state.fd, buffer, sizeof(buffer));
  if (n <= 0) {
    if (n < 0 && (errno == EINTR || errno == EAGAIN)) return false;
    *problem = n < 0 ? strerror(errno) : "the watch ended";
    return false;
  }
  bool named = false;
  for (ssize_t at = 0; at < n;) {
    const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
    at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
    // Events were lost: one of them may have been a save.
    if (event->mask & IN_Q_OVERFLOW) named = true;
    if ((event->mask & (k_directory_events | IN_IGNORED)) && watches(event->wd))
      *problem = "a watched directory was moved or removed";
    if ((event->mask & k_name_events) && event->len > 0 &&
        watched(event->wd, event->name))
      named = true;
  }
  return named;
}

}  // namespace

const char* start_file_watch(const ShortString* files, int count,
                             ShortString* directory) {
  end_file_watch();
  state.fd = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  if (state.fd < 0) return strerror(errno);
  if (count > k_max_watched_files) count = k_max_watched_files;
  for (int i = 0; i < count; ++i) {
    if (const char* problem = watch_name(files[i], directory)) return problem;
    // A link's target is seen where it is saved; a target that no
    // ShortString holds is left to the link's own directory.
    CString path = c_string(files[i]);
    struct stat link;
    char target[PATH_MAX];
    if (lstat(path.text, &link) != 0 || !S_ISLNK(link.st_mode) ||
        realpath(path.text, target) == nullptr ||
        strlen(target) > static_cast<size_t>(ShortString::k_max_length))
      continue;
    ShortString target_directory;
    watch_name(ShortString(target), &target_directory);
  }
  return nullptr;
}

FileWait wait_for_file_change(int quiet_milliseconds, int timeout_milliseconds,
                              const char** problem) {
  *problem = nullptr;
  long long start = now_milliseconds();
  // Until the first event that names a file, the timeout's; then the end of
  // the quiet time after the last one.
  bool changed = false;
  long long deadline =
      timeout_milliseconds < 0 ? -1 : start + timeout_milliseconds;
  for (;;) {
    int timeout = -1;
    if (deadline >= 0) {
      long long left = deadline - now_milliseconds();
      if (left <= 0) return changed ? FileWait::Changed : FileWait::TimedOut;
      timeout = static_cast<int>(left);
    }
    struct pollfd ready = {state.fd, POLLIN, 0};
    int result = poll(&ready, 1, timeout);
    if (result < 0 && errno != EINTR) {
      *problem = strerror(errno);
      return FileWait::Ended;
    }
    if (result <= 0) continue;  // the deadline is checked above
    if (read_events(problem)) {
      changed = true;
      deadline = now_milliseconds() + quiet_milliseconds;
    }
    if (*problem != nullptr) return FileWait::Ended;
  }
}

void end_file_watch() {
  if (state.fd >= 0) close(state.fd);
  state = FileWatchState();
}

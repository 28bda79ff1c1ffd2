/*
 * Finds the data directory by testing the file system: library_data_directory runs
 * find_data_directory on its first call and then returns the text kept in state. The search climbs
 * from the loaded library's own path towards a share directory; failing that,
 * installed_data_directory tries the built-in path and then the search path. Paths are put
 * together by join, which keeps them within their buffers.
 */
#include "library/data_directory.h"

#include <dlfcn.h>
#include <limits.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>

#ifndef BABBLEWRIGHT_INSTALLED_DATA_DIR
#define BABBLEWRIGHT_INSTALLED_DATA_DIR "/usr/share/babblewright"
#endif

namespace {

struct PlaceState {
  bool data_found = false;
  char data_directory[PATH_MAX + 2] = {};
};
PlaceState state;

bool is_directory(const char* path) {
  struct stat info;
  // stat follows symbolic links, so a link to a directory counts; a failed stat means no.
  return stat(path, &info) == 0 && S_ISDIR(info.st_mode);
}

bool is_file(const char* path) {
  struct stat info;
  return stat(path, &info) == 0 && S_ISREG(info.st_mode);
}

// to := a + b, false when it does not fit.
bool join(char* to, size_t capacity, const char* a, const char* b) {
  size_t na = strlen(a);
  size_t nb = strlen(b);
  // The 1 is for the terminating null; on false, `to` is untouched.
  if (na + nb + 1 > capacity) return false;
  memcpy(to, a, na);
  memcpy(to + na, b, nb + 1);
  return true;
}

void find_data_directory() {
  // Set before the search, so that no return below leads to a second one.
  state.data_found = true;
  Dl_info info;
  char path[PATH_MAX + 2];
  char candidate[PATH_MAX + 2];
  // The function's own address tells dladdr which loaded object holds this code; realpath resolves
  // links, so the search starts where that file really stands.
  if (dladdr(reinterpret_cast<void*>(&find_data_directory), &info) != 0 &&
      info.dli_fname != nullptr && realpath(info.dli_fname, path) != nullptr) {
    char* slash = strrchr(path, '/');
    if (slash != nullptr) {
      slash[1] = '\0';  // the library's directory, ending in "/"
      if (join(candidate, sizeof candidate, path, "babblewright.dct") &&
          is_file(candidate)) {
        join(state.data_directory, sizeof state.data_directory, path, "");
        return;
      }
      // Without this slash strrchr finds the one before it: from /usr/lib/x/ the loop tries
      // /usr/lib/share/babblewright/, then /usr/share/babblewright/.
      slash[0] = '\0';
      char* parent = strrchr(path, '/');
      // lib/ or lib/<multiarch>/ : share/ stands beside the first lib.
      for (int up = 0; parent != nullptr && up < 2; ++up) {
        parent[1] = '\0';
        if (join(candidate, sizeof candidate, path, "share/babblewright/") &&
            is_directory(candidate)) {
          join(state.data_directory, sizeof state.data_directory, candidate,
               "");
          return;
        }
        parent[0] = '\0';
        parent = strrchr(path, '/');
      }
    }
  }
  // Linked in statically, the library cannot tell where it was installed:
  // the data is where the system keeps installed data.
  installed_data_directory(BABBLEWRIGHT_INSTALLED_DATA_DIR,
                           getenv("XDG_DATA_DIRS"), state.data_directory,
                           sizeof state.data_directory);
}

}  // namespace

void installed_data_directory(const char* built_for, const char* data_dirs,
                              char* directory, size_t capacity) {
  char candidate[PATH_MAX + 2];
  if (is_directory(built_for) && join(directory, capacity, built_for, "/"))
    return;
  // The base-directory convention's search path, and its default.
  if (data_dirs == nullptr || data_dirs[0] == '\0')
    data_dirs = "/usr/local/share:/usr/share";
  for (const char* start = data_dirs; *start != '\0';) {
    const char* end = strchr(start, ':');
    size_t n =
        end != nullptr ? static_cast<size_t>(end - start) : strlen(start);
    // Only absolute entries count, as the convention says.
    if (n > 0 && start[0] == '/' && n < sizeof candidate - 16) {
      memcpy(candidate, start, n);
      while (n > 1 && candidate[n - 1] == '/') --n;
      // sizeof counts the null, so 15 bytes go in; the bound on n leaves room for them.
      memcpy(candidate + n, "/babblewright/", sizeof "/babblewright/");
      if (is_directory(candidate) && join(directory, capacity, candidate, ""))
        return;
    }
    start += n;
    while (*start == ':') ++start;
  }
  // Reached when no directory was found, so the path given need not exist.
  join(directory, capacity, built_for, "/");
}

const char* library_data_directory() {
  if (!state.data_found) find_data_directory();
  return state.data_directory;
}

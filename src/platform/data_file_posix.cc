#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>

#include "platform/data_file.h"
#include "platform/fatal.h"
#include "platform/system.h"

namespace {

// The name as a C string, for the system and the messages.
struct CName {
  char text[ShortString::k_max_length + 1];
};
CName c_name(const ShortString& name) {
  CName c;
  std::memcpy(c.text, name.data(), static_cast<size_t>(name.length()));
  c.text[name.length()] = '\0';
  return c;
}

[[noreturn]] void fail(DataFile* file, RuntimeError error) {
  fatal_runtime_error(error, c_name(file->name).text, 0);
}

}  // namespace

void open_data_file(DataFile* file, const ShortString& name) {
  // Messages name the file as it was found, not as it was typed.
  file->name = resolve_file_name(name);
  file->position = 0;
  file->end = 0;
  file->at_end = false;
  file->fd = open(c_name(file->name).text, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (file->fd < 0) fail(file, open_error_from_errno(errno));
  struct stat info;
  if (fstat(file->fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    close(file->fd);
    file->fd = -1;
    fail(file, RuntimeError::FileNotFound);
  }
  // Regular files never block; clear the flag the open needed for FIFOs.
  fcntl(file->fd, F_SETFL, 0);
}

void close_data_file(DataFile* file) {
  if (file->fd >= 0 && close(file->fd) != 0) {
    file->fd = -1;
    fail(file, RuntimeError::ReadError);
  }
  file->fd = -1;
}

bool refill_data_file(DataFile* file) {
  if (file->at_end || file->fd < 0) return false;
  for (;;) {
    ssize_t n = read(file->fd, file->buffer, sizeof(file->buffer));
    if (n < 0) {
      if (errno == EINTR) continue;
      fail(file, RuntimeError::ReadError);
    }
    file->position = 0;
    file->end = static_cast<size_t>(n);
    if (n == 0) file->at_end = true;
    return n > 0;
  }
}

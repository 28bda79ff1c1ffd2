#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <bit>
#include <cstdint>
#include <cstring>

#include "platform/data_file.h"
#include "platform/fatal.h"
#include "platform/system.h"
#include "util/byte_blocks.h"

namespace {

[[noreturn]] void fail(DataFile* file, RuntimeError error) {
  fatal_runtime_error(error, c_string(file->name).text, 0);
}

}  // namespace

void open_data_file(DataFile* file, const ShortString& name) {
  // Messages name the file as it was found, not as it was typed.
  file->name = resolve_file_name(name);
  file->position = 0;
  file->end = 0;
  file->at_end = false;
  file->fd = open(c_string(file->name).text, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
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

void rewind_data_file(DataFile* file) {
  if (file->fd >= 0 && lseek(file->fd, 0, SEEK_SET) != 0)
    fail(file, RuntimeError::ReadError);
  file->position = 0;
  file->end = 0;
  file->at_end = false;
}

void skip_byte_order_mark(DataFile* file) {
  static const unsigned char k_mark[] = {0xEF, 0xBB, 0xBF};
  if (file->position == file->end && !refill_data_file(file)) return;
  // The buffer holds the file's first bytes, more than three unless the
  // file is shorter.
  if (file->end - file->position >= sizeof(k_mark) &&
      std::memcmp(file->buffer + file->position, k_mark, sizeof(k_mark)) == 0)
    file->position += sizeof(k_mark);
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

namespace {

bool ends_line_text(unsigned char c) {
  return c == '\r' || c == '\n' || c == k_ctrl_z;
}

}  // namespace

size_t line_text_span(const DataFile* file) {
  const unsigned char* start = file->buffer + file->position;
  const unsigned char* end = file->buffer + file->end;
  const unsigned char* p = start;
  // Eight bytes at a time; byte i of a block must be p[i].
  if constexpr (std::endian::native == std::endian::little) {
    for (; end - p >= 8; p += 8) {
      uint64_t block = load_block(p);
      uint64_t ends = bytes_equal(block, '\r') | bytes_equal(block, '\n') |
                      bytes_equal(block, k_ctrl_z);
      if (ends != 0)
        return static_cast<size_t>(p - start) + std::countr_zero(ends) / 8;
    }
  }
  while (p < end && !ends_line_text(*p)) ++p;
  return static_cast<size_t>(p - start);
}

#include "platform/data_file.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>

#include "platform/system.h"

namespace {

// A file larger than any real data file is mapped instead of read: its
// pages stay the system's to drop, so that a huge file given by mistake
// cannot exhaust the memory. Such a file that shrinks while it is loaded
// ends the run with a bus error.
constexpr size_t k_largest_read_file = size_t{16} << 20;

void drop_mapping(DataFile* file) {
  if (file->mapped != nullptr) munmap(file->mapped, file->mapped_bytes);
  file->mapped = nullptr;
  file->mapped_bytes = 0;
}

LoadStatus map_whole_file(DataFile* file, int fd, size_t size) {
  void* mapped = mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0);
  if (mapped == MAP_FAILED) return LoadStatus::ReadFailed;
  madvise(mapped, size, MADV_SEQUENTIAL);
  file->mapped = mapped;
  file->mapped_bytes = size;
  return LoadStatus::Loaded;
}

// Storage grows in whole pages, at least doubling, so that a file that
// grows while it is read costs a few copies at most.
constexpr size_t k_storage_step = size_t{1} << 12;

// Room for at least `bytes`, keeping the bytes read so far; false when the
// system has no memory to give.
bool reserve(DataFile* file, size_t used, size_t bytes) {
  if (bytes <= file->capacity) return true;
  size_t capacity = file->capacity * 2;
  if (capacity < bytes) capacity = bytes;
  capacity = (capacity + k_storage_step - 1) & ~(k_storage_step - 1);
  // Populated at once: the read fills every page, and one call costs less
  // than a fault per page.
  void* block = mmap(nullptr, capacity, PROT_READ | PROT_WRITE,
                     MAP_PRIVATE | MAP_ANONYMOUS | MAP_POPULATE, -1, 0);
  if (block == MAP_FAILED) return false;
  if (file->storage != nullptr) {
    std::memcpy(block, file->storage, used);
    munmap(file->storage, file->capacity);
  }
  file->storage = static_cast<unsigned char*>(block);
  file->capacity = capacity;
  return true;
}

// The bytes read end at *used.
LoadStatus read_whole_file(DataFile* file, int fd, size_t size_hint,
                           size_t* used) {
  *used = 0;
  // One byte more than the size, so that the end is seen in one more read.
  if (!reserve(file, 0, size_hint + 1)) return LoadStatus::ReadFailed;
  for (;;) {
    if (*used == file->capacity && !reserve(file, *used, file->capacity + 1))
      return LoadStatus::ReadFailed;
    ssize_t n = read(fd, file->storage + *used, file->capacity - *used);
    if (n < 0) {
      if (errno == EINTR) continue;
      return LoadStatus::ReadFailed;
    }
    if (n == 0) return LoadStatus::Loaded;
    *used += static_cast<size_t>(n);
  }
}

}  // namespace

LoadStatus open_data_file(DataFile* file, const ShortString& name) {
  // Messages name the file as it was found, not as it was typed.
  file->name = resolve_file_name(name);
  file->position = 0;
  file->end = 0;
  file->buffer = nullptr;
  // Not blocking: a FIFO given as a data file must not stall the open.
  int fd = open(c_string(file->name).text, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return LoadStatus::NotFound;
  struct stat info;
  if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    close(fd);
    return LoadStatus::NotFound;
  }
  // Regular files never block; clear the flag the open needed for FIFOs.
  fcntl(fd, F_SETFL, 0);
  drop_mapping(file);
  size_t size = static_cast<size_t>(info.st_size);
  size_t used = 0;
  LoadStatus status = size > k_largest_read_file
                          ? map_whole_file(file, fd, size)
                          : read_whole_file(file, fd, size, &used);
  if (close(fd) != 0 && status == LoadStatus::Loaded)
    status = LoadStatus::ReadFailed;
  if (status != LoadStatus::Loaded) return status;
  if (file->mapped != nullptr) {
    file->buffer = static_cast<const unsigned char*>(file->mapped);
    file->end = file->mapped_bytes;
  } else {
    file->buffer = file->storage;
    file->end = used;
  }
  return status;
}

void close_data_file(DataFile* file) {
  drop_mapping(file);
  if (file->storage != nullptr) munmap(file->storage, file->capacity);
  file->storage = nullptr;
  file->capacity = 0;
  file->buffer = nullptr;
  file->position = 0;
  file->end = 0;
}

void open_data_text(DataFile* file, std::string_view text) {
  drop_mapping(file);
  file->name.clear();
  file->buffer = reinterpret_cast<const unsigned char*>(text.data());
  file->position = 0;
  file->end = text.size();
}

LoadStatus open_data_source(DataFile* file, const DataSource& source) {
  if (!source.in_memory) return open_data_file(file, source.file_name);
  open_data_text(file, source.text);
  return LoadStatus::Loaded;
}

void rewind_data_file(DataFile* file) { file->position = 0; }

void skip_byte_order_mark(DataFile* file) {
  static const unsigned char k_mark[] = {0xEF, 0xBB, 0xBF};
  if (file->end - file->position >= sizeof(k_mark) &&
      std::memcmp(file->buffer + file->position, k_mark, sizeof(k_mark)) == 0)
    file->position += sizeof(k_mark);
}

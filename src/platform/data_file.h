// Data files held whole in memory: a loader names a file or hands over a
// text, and reads it byte by byte with no system call per line. Each file
// is read once, at its open, so a loader may pass over it twice. Nothing
// here ends the run: a failed open or read comes back as a LoadStatus.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "util/short_string.h"

// Where a loader reads from: a file, found as find_file finds it, or a text
// in memory that the caller keeps until the load returns.
struct DataSource {
  ShortString file_name;
  std::string_view text;
  bool in_memory = false;
};
inline DataSource data_file_source(const ShortString& file_name) {
  return DataSource{file_name, std::string_view(), false};
}
inline DataSource data_text_source(std::string_view text) {
  return DataSource{ShortString(), text, true};
}

// How a load ended. Only Loaded changes what is loaded; a word file that
// ends with BadMask has stored nothing.
enum class LoadStatus : uint8_t {
  Loaded,
  NotFound,    // no regular file that opens for reading under the name
  ReadFailed,  // a read of the file failed
  BadMask,     // a word-file mask that is not a 32-bit number, at line
  NoMemory,    // the heap arena cannot hold what the file needs
};

struct LoadResult {
  LoadStatus status = LoadStatus::Loaded;
  ShortString file;  // as found on the disk; empty for a text
  int32_t line = 0;  // BadMask: the line where the mask stands
  bool loaded() const { return status == LoadStatus::Loaded; }
};

// One load's file: each load reads through its own, so that loads need not
// take turns.
struct DataFile {
  const unsigned char* buffer = nullptr;  // the whole text
  size_t position = 0;
  size_t end = 0;
  ShortString name;  // as found on the disk; empty for a text
  // Where the bytes of a file are held: storage of its own, kept from one
  // open to the next, or the mapping of a large file.
  unsigned char* storage = nullptr;
  size_t capacity = 0;
  void* mapped = nullptr;
  size_t mapped_bytes = 0;
};

// Reads the whole file (resolved as file_exists does) for reading from its
// start: Loaded, NotFound (as file_exists would say) or ReadFailed.
// file->name is the resolved name either way. A file opened again reads
// into the storage it has, whose pages are touched once: the text of the
// file opened before is gone.
LoadStatus open_data_file(DataFile* file, const ShortString& name);
// Gives back the file's storage and mapping; it may be opened again.
void close_data_file(DataFile* file);
// A DataFile given back however its scope ends.
struct ScopedDataFile {
  DataFile file;
  ScopedDataFile() = default;
  ~ScopedDataFile() { close_data_file(&file); }
  ScopedDataFile(const ScopedDataFile&) = delete;
  ScopedDataFile& operator=(const ScopedDataFile&) = delete;
};
// Reads from `text`, which must outlive the reading.
void open_data_text(DataFile* file, std::string_view text);
// Opens whichever the source names.
LoadStatus open_data_source(DataFile* file, const DataSource& source);
// Back to the start, for another pass over the text.
void rewind_data_file(DataFile* file);
// At the start of the file: steps over a UTF-8 byte-order mark, which
// editors put there and which is not text.
void skip_byte_order_mark(DataFile* file);

// The next byte, or -1 at the end of the text.
inline int next_byte(DataFile* file);
// The next byte without consuming it, or -1.
inline int peek_byte(DataFile* file);

// A Ctrl-Z ends the text of a data file wherever it stands.
constexpr int k_ctrl_z = 26;
// Whether a byte from peek_byte ends the text: the end of the file or a
// Ctrl-Z.
constexpr bool ends_text(int byte) { return byte < 0 || byte == k_ctrl_z; }
// Whether the text has ended; a Ctrl-Z is left unread, so it keeps ending it.
inline bool at_text_end(DataFile* file);

// The first CR, LF or Ctrl-Z from p on, or `end` when there is none: the
// end of a line's text, found without a look at each byte on its own.
inline const unsigned char* find_line_text_end(const unsigned char* p,
                                               const unsigned char* end);

// How many bytes from the read position on the text holds before the
// first CR, LF or Ctrl-Z (all it holds when there is none).
inline size_t line_text_span(const DataFile* file) {
  const unsigned char* start = file->buffer + file->position;
  return static_cast<size_t>(
      find_line_text_end(start, file->buffer + file->end) - start);
}

inline int peek_byte(DataFile* file) {
  return file->position < file->end ? file->buffer[file->position] : -1;
}

inline int next_byte(DataFile* file) {
  return file->position < file->end ? file->buffer[file->position++] : -1;
}

inline bool at_text_end(DataFile* file) { return ends_text(peek_byte(file)); }

inline const unsigned char* find_line_text_end(const unsigned char* p,
                                               const unsigned char* end) {
#if defined(__SSE2__)
  // Sixteen bytes at a time while sixteen are left: most lines end in the
  // first block.
  const __m128i cr = _mm_set1_epi8('\r');
  const __m128i lf = _mm_set1_epi8('\n');
  const __m128i ctrl_z = _mm_set1_epi8(k_ctrl_z);
  for (; end - p >= 16; p += 16) {
    __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    __m128i ends = _mm_or_si128(
        _mm_or_si128(_mm_cmpeq_epi8(block, cr), _mm_cmpeq_epi8(block, lf)),
        _mm_cmpeq_epi8(block, ctrl_z));
    unsigned bits = static_cast<unsigned>(_mm_movemask_epi8(ends));
    if (bits != 0) return p + __builtin_ctz(bits);
  }
#endif
  while (p < end && *p != '\r' && *p != '\n' && *p != k_ctrl_z) ++p;
  return p;
}

#include "vocabulary/word_file.h"

#include <bit>
#include <cstring>

#include "output/line_output.h"
#include "output/paragraph.h"
#include "output/status_line.h"
#include "platform/arena.h"
#include "platform/data_file.h"
#include "platform/fatal.h"
#include "platform/system.h"
#include "util/settings.h"
#include "util/text.h"
#include "util/utf8.h"
#include "util/tool_hook.h"
#include "vocabulary/word_draw.h"
#include "vocabulary/word_report.h"
#include "vocabulary/word_store.h"

namespace {

constexpr int k_comment_mark = ';';
constexpr int k_records_per_spinner_step = 256;
// Sign, "$", one kept leading zero and ten decimal digits fit with room to
// spare; a token with more significant characters is no 32-bit number.
constexpr int k_max_token_chars = 24;
// Three bytes past the 255 tell whether the cut splits a UTF-8 character.
constexpr int k_word_text_bytes = ShortString::k_max_length + 3;

struct Record {
  int16_t mask;
  int start;  // the trimmed word is text[start, end)
  int end;
  int line;   // where the mask stands
  bool cut;   // the word text ran past 255 characters
};

struct WordFileState {
  DataFile file;  // used only while loading; too large for the stack
  int line = 1;
  // Set in the pass that stores while a tool listens: the other pass
  // makes the same decisions and keeps quiet.
  bool reporting = false;
  // The word text, and past it the first bytes cut off, for the cut.
  char text[k_word_text_bytes];
};
WordFileState state;

// Counts c if it ends a line (CR, or a lone LF); a CR takes an LF right
// after it along.
void count_line_end(int c) {
  if (c == '\r') {
    ++state.line;
    if (peek_byte(&state.file) == '\n') next_byte(&state.file);
  } else if (c == '\n') {
    ++state.line;
  }
}

// Names the file as it stands on the disk, not as typed.
[[noreturn]] void invalid_mask(const ShortString& file_name, int line) {
  fatal_runtime_error(RuntimeError::InvalidNumericFormat,
                      c_string(resolve_file_name(file_name)).text, line);
}

void put_token_char(char* token, int* length, bool* too_long, char c) {
  if (*length < k_max_token_chars)
    token[(*length)++] = c;
  else
    *too_long = true;
}

// The mask nearly every record has, up to nine decimal digits and no sign,
// read where it stands in the buffer; false, nothing consumed, for any
// other token or one that runs on past the buffer.
bool read_plain_mask(int16_t* mask) {
  constexpr int k_plain_digits = 9;  // no overflow of 32 bits
  DataFile* file = &state.file;
  const unsigned char* start = file->buffer + file->position;
  const unsigned char* end = file->buffer + file->end;
  const unsigned char* p = start;
  uint32_t value = 0;
  while (p < end && p - start < k_plain_digits && *p >= '0' && *p <= '9')
    value = value * 10 + static_cast<uint32_t>(*p++ - '0');
  if (p == start || p == end || *p > ' ') return false;
  file->position = static_cast<size_t>(p - file->buffer);
  *mask = static_cast<int16_t>(value & 0xFFFF);
  return true;
}

// Leading zeros are squeezed to one so that a token of any length is
// judged by parse_number on a few characters.
int16_t read_mask(const ShortString& file_name, int line) {
  int16_t mask;
  if (read_plain_mask(&mask)) return mask;
  char token[k_max_token_chars];
  int length = 0;
  bool too_long = false;
  int c = peek_byte(&state.file);
  if (c == '+' || c == '-') {
    token[length++] = static_cast<char>(c);
    next_byte(&state.file);
    c = peek_byte(&state.file);
  }
  if (c == '$') {
    token[length++] = '$';
    next_byte(&state.file);
    c = peek_byte(&state.file);
  }
  bool zero_held = false;
  bool significant = false;
  for (; c > ' '; c = peek_byte(&state.file)) {
    next_byte(&state.file);
    if (!significant && c == '0') {
      zero_held = true;
      continue;
    }
    if (!significant && zero_held)
      put_token_char(token, &length, &too_long, '0');
    significant = true;
    put_token_char(token, &length, &too_long, static_cast<char>(c));
  }
  if (!significant && zero_held) put_token_char(token, &length, &too_long, '0');
  int32_t value;
  if (too_long || !parse_number(std::string_view(token, length), &value)) {
    if (!tool_hook.read_bad_masks_as_zero) invalid_mask(file_name, line);
    if (state.reporting) {
      ToolEvent event(WordFileEvent::MaskInvalid);
      event.line = line;
      event.text = std::string_view(token, length);
      report_to_tool(event);
    }
    return 0;
  }
  return static_cast<int16_t>(value & 0xFFFF);
}

// The rest of the line up to its end, a Ctrl-Z or the end of the file,
// keeping the first 255 characters (fewer rather than part of a UTF-8
// character); *cut tells whether more stood there. Scans the buffer
// directly: this is where nearly every byte of the file is read.
int read_word_text(bool* cut) {
  DataFile* file = &state.file;
  int length = 0;
  *cut = false;
  for (;;) {
    if (file->position == file->end && !refill_data_file(file)) break;
    const unsigned char* start = file->buffer + file->position;
    const unsigned char* end = file->buffer + file->end;
    const unsigned char* p = start + line_text_span(file);
    int n = static_cast<int>(p - start);
    if (n > k_word_text_bytes - length) {
      n = k_word_text_bytes - length;
      *cut = true;
    }
    std::memcpy(state.text + length, start, n);
    length += n;
    file->position = static_cast<size_t>(p - file->buffer);
    if (p < end) break;
  }
  if (length > ShortString::k_max_length) {
    *cut = true;
    length =
        whole_character_limit(state.text, ShortString::k_max_length, length);
  }
  return length;
}

// Takes the line end after the text just read, if one is there.
void finish_line() {
  int c = peek_byte(&state.file);
  if (c == '\r' || c == '\n') {
    next_byte(&state.file);
    count_line_end(c);
  }
}

// One record; at the end of the file the mask is 0 and the word empty. A
// line whose first non-blank character is ";" is a comment, passed over.
Record read_record(const ShortString& file_name) {
  Record record = {0, 0, 0, 0, false};
  bool cut;
  for (;;) {
    int c = peek_byte(&state.file);
    if (ends_text(c)) return record;
    if (c == k_comment_mark) {
      read_word_text(&cut);
      finish_line();
      continue;
    }
    if (c > ' ') break;
    next_byte(&state.file);
    count_line_end(c);
  }
  record.line = state.line;
  record.mask = read_mask(file_name, state.line);

  int length = read_word_text(&record.cut);
  finish_line();
  // A tab too: as the separator after the mask it is no part of the word.
  auto blank = [](char c) { return is_blank(c) || c == '\t'; };
  int start = 0;
  while (length > start && blank(state.text[length - 1])) --length;
  while (start < length && blank(state.text[start])) ++start;
  record.start = start;
  record.end = length;
  return record;
}

bool fits_limits(int16_t mask, const int32_t* counts, int32_t total) {
  if (total >= k_max_total_words) return false;
  bool fits = true;
  for_each_category(mask, [&](int k) {
    if (counts[k] >= k_max_category_words) fits = false;
  });
  return fits;
}

void count_record(int16_t mask, int32_t* counts, int32_t* total) {
  for_each_category(mask, [&](int k) { ++counts[k]; });
  ++*total;
}

void show_progress(uint16_t n) {
  show_spinner(n / k_records_per_spinner_step, " = Words = ");
}

void count_pass(const ShortString& file_name, int32_t* counts) {
  WordStore& store = mutable_word_store();
  state.line = 1;
  int32_t total = 0;
  uint16_t n = 0;
  while (!at_text_end(&state.file)) {
    if (n % k_records_per_spinner_step == 0) show_progress(n);
    Record record = read_record(file_name);
    ++n;
    if (record.end == record.start || record.mask <= 0) continue;
    if (!fits_limits(record.mask, counts, total)) continue;
    count_record(record.mask, counts, &total);
  }
  for (int k = 0; k < k_category_count; ++k)
    store.word_count[k] = static_cast<int16_t>(counts[k]);
}

void allocate_lists() {
  WordStore& store = mutable_word_store();
  for (int k = 0; k < k_category_count; ++k) {
    if (store.word_count[k] <= 0) continue;
    size_t entries =
        static_cast<size_t>(store.word_count[k]) + k_spare_list_entries;
    void* list = arena_allocate(entries * sizeof(const unsigned char*),
                                alignof(const unsigned char*));
    if (list == nullptr) fatal_runtime_error(RuntimeError::HeapOverflow);
    store.word_lists[k] = static_cast<const unsigned char**>(list);
  }
}

void report_fate(const Record& record, WordRecordFate fate,
                 const unsigned char* word) {
  ToolEvent event(WordFileEvent::Record);
  event.line = record.line;
  event.number = record.mask;
  event.detail = static_cast<int32_t>(fate);
  event.text =
      std::string_view(state.text + record.start, record.end - record.start);
  event.record = word;
  report_to_tool(event);
}

// What a tool hears of a record before it is stored: its cut, and why it
// is skipped if it is. A stored record is told of once it is stored.
void report_record(const Record& record, const int32_t* counts,
                   int32_t total) {
  if (record.cut) {
    ToolEvent event(WordFileEvent::TextCut);
    event.line = record.line;
    report_to_tool(event);
  }
  if (record.end == record.start) {
    report_fate(record, WordRecordFate::Empty, nullptr);
  } else if (record.mask <= 0) {
    report_fate(record, WordRecordFate::NotPositive, nullptr);
  } else if (total >= k_max_total_words) {
    report_fate(record, WordRecordFate::TotalFull, nullptr);
  } else if (!fits_limits(record.mask, counts, total)) {
    report_fate(record, WordRecordFate::CategoryFull, nullptr);
  }
}

void store_pass(const ShortString& file_name, const int32_t* first_counts) {
  WordStore& store = mutable_word_store();
  rewind_data_file(&state.file);
  skip_byte_order_mark(&state.file);
  state.line = 1;
  // The first pass's decisions, made again on the same running counts so
  // that a word skipped for memory does not shift the limits.
  int32_t counts[k_category_count] = {};
  int32_t total = 0;
  uint16_t n = 0;
  state.reporting = tool_listening();
  while (!at_text_end(&state.file)) {
    Record record = read_record(file_name);
    int length = record.end - record.start;
    if (state.reporting) [[unlikely]] {
      if (record.line == 0) continue;  // the end of the file
      report_record(record, counts, total);
    }
    if (length == 0 || record.mask <= 0) continue;
    if (!fits_limits(record.mask, counts, total)) continue;
    // Only a file changed between the passes could outgrow its lists.
    bool has_room = true;
    for_each_category(record.mask, [&](int k) {
      if (counts[k] >= first_counts[k]) has_room = false;
    });
    if (!has_room) continue;
    count_record(record.mask, counts, &total);
    if (arena_largest_block() < static_cast<size_t>(length) + 1) {
      if (state.reporting) report_fate(record, WordRecordFate::NoMemory, nullptr);
      continue;
    }

    if (n % k_records_per_spinner_step == 0) show_progress(n);
    ++n;
    auto* word = static_cast<unsigned char*>(arena_allocate(length + 1, 1));
    word[0] = static_cast<unsigned char>(length);
    std::memcpy(word + 1, state.text + record.start, length);
    if (has_high_byte(state.text + record.start, length)) note_multibyte_text();
    bool plain =
        !needs_expansion(std::string_view(state.text + record.start, length));
    for_each_category(record.mask, [&](int k) {
      int i = store.filled_count[k]++;
      store.word_lists[k][i] = word;
      if (plain) store.plain_bits[k][i >> 6] |= uint64_t{1} << (i & 63);
    });
    if (state.reporting) [[unlikely]]
      report_fate(record, WordRecordFate::Stored, word);
  }
  state.reporting = false;
  close_data_file(&state.file);
  store.total_words = static_cast<int16_t>(n);
}

}  // namespace

bool load_word_file(const ShortString& file_name, bool show_report) {
  ShortString found;
  if (!find_file(file_name, &found)) {
    // In pieces: a long name must not push the end of the line past 255.
    write_text("Word file \"");
    write_text(upper_case(file_name));
    write_line("\" not found!");
    // Named as the user gave it when it is the file they chose.
    const Settings& s = settings();
    report_unreadable_file(
        file_name == s.word_file ? s.word_file_as_given : file_name, file_name);
    return false;
  }
  init_word_store();
  // Open once for both passes, under the name the lookup found.
  open_data_file(&state.file, found);
  skip_byte_order_mark(&state.file);
  int32_t counts[k_category_count] = {};
  count_pass(file_name, counts);
  allocate_lists();
  store_pass(file_name, counts);
  if (show_report) write_word_report();
  return true;
}

#include "vocabulary/word_file.h"

#include <bit>
#include <cstring>

#include "output/line_output.h"
#include "output/paragraph.h"
#include "output/status_line.h"
#include "platform/arena.h"
#include "platform/data_file.h"
#include "platform/system.h"
#include "util/text.h"
#include "util/tool_hook.h"
#include "util/utf8.h"
#include "vocabulary/word_draw.h"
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
  const char* text;  // the word's line in the loaded text
  int start;         // the trimmed word is text[start, end)
  int end;
  int line;   // where the mask stands
  bool cut;   // the word text ran past 255 characters
};

// One load's working record, passed to the functions that read it.
struct WordFileState {
  DataFile file;
  WordFileOptions options;
  int line = 1;
  int bad_mask_line = 0;  // where the first pass found a mask that is no number
  // No word of a text without a byte from 128 up needs a look of its own.
  bool text_has_high_byte = false;
  // Set in the pass that stores while a tool listens: the other pass
  // makes the same decisions and keeps quiet.
  bool reporting = false;
};

void put_token_char(char* token, int* length, bool* too_long, char c) {
  if (*length < k_max_token_chars)
    token[(*length)++] = c;
  else
    *too_long = true;
}

// The mask nearly every record has, up to nine decimal digits and no sign,
// read where it stands in the buffer; false, nothing consumed, for any
// other token or one that runs on past the buffer.
inline bool read_plain_mask(WordFileState& state, int16_t* mask) {
  constexpr int k_plain_digits = 9;  // no overflow of 32 bits
  DataFile* file = &state.file;
  const unsigned char* start = file->buffer + file->position;
  const unsigned char* end = file->buffer + file->end;
  const unsigned char* p = start;
  const unsigned char* last =
      end - start > k_plain_digits ? start + k_plain_digits : end;
  uint32_t value = 0;
  for (unsigned digit; p < last && (digit = *p - 0u - '0') < 10; ++p)
    value = value * 10 + digit;
  if (p == start || p == end || *p > ' ') return false;
  file->position = static_cast<size_t>(p - file->buffer);
  *mask = static_cast<int16_t>(value & 0xFFFF);
  return true;
}

// Any other mask token. Leading zeros are squeezed to one so that a token
// of any length is judged by parse_number on a few characters. A token
// that is no number reads as 0; unless the options take it so, the first
// one ends the load.
[[gnu::noinline]] int16_t read_other_mask(Run& run, WordFileState& state,
                                          int line) {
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
    if (!state.options.bad_masks_as_zero) {
      if (state.bad_mask_line == 0) state.bad_mask_line = line;
      return 0;
    }
    if (state.reporting) {
      ToolEvent event(WordFileEvent::MaskInvalid);
      event.line = line;
      event.text = std::string_view(token, length);
      report_to_tool(run, event);
    }
    return 0;
  }
  return static_cast<int16_t>(value & 0xFFFF);
}

// Past the line end at p, if one is there, counting it.
const unsigned char* past_line_end(WordFileState& state, const unsigned char* p,
                                   const unsigned char* end) {
  if (p == end) return p;
  if (*p == '\r') {
    ++state.line;
    ++p;
    if (p < end && *p == '\n') ++p;
  } else if (*p == '\n') {
    ++state.line;
    ++p;
  }
  return p;
}

// One record; at the end of the file the mask is 0 and the word empty. A
// line whose first non-blank character is ";" is a comment, passed over.
// The word is the rest of the line up to its end, a Ctrl-Z or the end of
// the file, keeping the first 255 characters (fewer rather than part of a
// UTF-8 character), then trimmed; record.cut tells whether more stood
// there. This is where nearly every byte of the file is read.
[[gnu::always_inline]] inline Record read_record(Run& run,
                                                 WordFileState& state) {
  Record record = {0, nullptr, 0, 0, 0, false};
  DataFile* file = &state.file;
  const unsigned char* end = file->buffer + file->end;
  const unsigned char* p = file->buffer + file->position;
  for (;;) {
    if (p == end || *p == k_ctrl_z) {
      file->position = static_cast<size_t>(p - file->buffer);
      return record;
    }
    unsigned char c = *p;
    if (c == k_comment_mark) {
      p = past_line_end(state, find_line_text_end(p, end), end);
      continue;
    }
    if (c > ' ') break;
    if (c == '\r' || c == '\n')
      p = past_line_end(state, p, end);
    else
      ++p;
  }
  file->position = static_cast<size_t>(p - file->buffer);
  record.line = state.line;
  if (!read_plain_mask(state, &record.mask))
    record.mask = read_other_mask(run, state, state.line);

  p = file->buffer + file->position;
  const unsigned char* text_end = find_line_text_end(p, end);
  record.text = reinterpret_cast<const char*>(p);
  int length = text_end - p > k_word_text_bytes
                   ? k_word_text_bytes
                   : static_cast<int>(text_end - p);
  if (text_end - p > ShortString::k_max_length) {
    record.cut = true;
    length =
        whole_character_limit(record.text, ShortString::k_max_length, length);
  }
  file->position =
      static_cast<size_t>(past_line_end(state, text_end, end) - file->buffer);
  // A tab too: as the separator after the mask it is no part of the word.
  auto blank = [](char c) { return is_blank(c) || c == '\t'; };
  int start = 0;
  while (length > start && blank(record.text[length - 1])) --length;
  while (start < length && blank(record.text[start])) ++start;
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

// Counts an accepted record and says whether it was. Nearly every mask
// names one category: that one is looked at once.
inline bool accept_record(int16_t mask, int32_t* counts, int32_t* total) {
  unsigned bits = static_cast<unsigned>(mask & k_category_mask_bits);
  if (bits != 0 && (bits & (bits - 1)) == 0) {
    int k = std::countr_zero(bits);
    if (*total >= k_max_total_words || counts[k] >= k_max_category_words)
      return false;
    ++counts[k];
    ++*total;
    return true;
  }
  if (!fits_limits(mask, counts, *total)) return false;
  count_record(mask, counts, total);
  return true;
}

void show_progress(Run& run, uint16_t n) {
  show_spinner(run, n / k_records_per_spinner_step, " = Words = ");
}

// Stops at the first mask that is no number, unless the options read it
// as 0.
void count_pass(Run& run, WordFileState& state, int32_t* counts) {
  WordStore& store = run.loading->words;
  state.line = 1;
  int32_t total = 0;
  uint16_t n = 0;
  while (!at_text_end(&state.file)) {
    if (n % k_records_per_spinner_step == 0) show_progress(run, n);
    Record record = read_record(run, state);
    if (state.bad_mask_line != 0) return;
    ++n;
    if (record.end == record.start || record.mask <= 0) continue;
    accept_record(record.mask, counts, &total);
  }
  for (int k = 0; k < k_category_count; ++k)
    store.word_count[k] = static_cast<int16_t>(counts[k]);
}

bool allocate_lists(Run& run) {
  WordStore& store = run.loading->words;
  for (int k = 0; k < k_category_count; ++k) {
    if (store.word_count[k] <= 0) continue;
    size_t entries =
        static_cast<size_t>(store.word_count[k]) + k_spare_list_entries;
    void* list = arena_allocate(run.loading->arena,
                                entries * sizeof(const unsigned char*),
                                alignof(const unsigned char*));
    if (list == nullptr) return false;
    store.word_lists[k] = static_cast<const unsigned char**>(list);
  }
  return true;
}

void report_fate(Run& run, const Record& record, WordRecordFate fate,
                 const unsigned char* word) {
  ToolEvent event(WordFileEvent::Record);
  event.line = record.line;
  event.number = record.mask;
  event.detail = static_cast<int32_t>(fate);
  event.text =
      std::string_view(record.text + record.start, record.end - record.start);
  event.record = word;
  report_to_tool(run, event);
}

// What a tool hears of a record before it is stored: its cut, and why it
// is skipped if it is. A stored record is told of once it is stored.
void report_record(Run& run, const Record& record, const int32_t* counts,
                   int32_t total) {
  if (record.cut) {
    ToolEvent event(WordFileEvent::TextCut);
    event.line = record.line;
    report_to_tool(run, event);
  }
  if (record.end == record.start) {
    report_fate(run, record, WordRecordFate::Empty, nullptr);
  } else if (record.mask <= 0) {
    report_fate(run, record, WordRecordFate::NotPositive, nullptr);
  } else if (total >= k_max_total_words) {
    report_fate(run, record, WordRecordFate::TotalFull, nullptr);
  } else if (!fits_limits(record.mask, counts, total)) {
    report_fate(run, record, WordRecordFate::CategoryFull, nullptr);
  }
}

void store_pass(Run& run, WordFileState& state) {
  WordStore& store = run.loading->words;
  rewind_data_file(&state.file);
  skip_byte_order_mark(&state.file);
  state.line = 1;
  // The first pass's decisions, made again on the same running counts so
  // that a word skipped for memory does not shift the limits; the text is
  // the same, so every list has room for what is counted.
  int32_t counts[k_category_count] = {};
  int32_t total = 0;
  uint16_t n = 0;
  state.reporting = tool_listening(run);
  while (!at_text_end(&state.file)) {
    Record record = read_record(run, state);
    int length = record.end - record.start;
    if (state.reporting) [[unlikely]] {
      if (record.line == 0) continue;  // the end of the file
      report_record(run, record, counts, total);
    }
    if (length == 0 || record.mask <= 0) continue;
    if (!accept_record(record.mask, counts, &total)) continue;
    if (arena_largest_block(run.loading->arena) <
        static_cast<size_t>(length) + 1) {
      if (state.reporting)
        report_fate(run, record, WordRecordFate::NoMemory, nullptr);
      continue;
    }

    if (n % k_records_per_spinner_step == 0) show_progress(run, n);
    ++n;
    auto* word = static_cast<unsigned char*>(
        arena_allocate(run.loading->arena, length + 1, 1));
    word[0] = static_cast<unsigned char>(length);
    std::memcpy(word + 1, record.text + record.start, length);
    if (state.text_has_high_byte &&
        has_high_byte(record.text + record.start, length))
      note_multibyte_text(run, *run.loading);
    bool plain =
        !needs_expansion(std::string_view(record.text + record.start, length));
    for_each_category(record.mask, [&](int k) {
      int i = store.filled_count[k]++;
      store.word_lists[k][i] = word;
      store.plain[k][i] = plain;
    });
    if (state.reporting) [[unlikely]]
      report_fate(run, record, WordRecordFate::Stored, word);
  }
  state.reporting = false;
  store.total_words = static_cast<int16_t>(n);
}

}  // namespace

LoadResult load_word_file(Run& run, const DataSource& source,
                          const WordFileOptions& options) {
  LoadResult result;
  WordFileState state;
  // Read once for both passes.
  result.status = open_data_source(&state.file, source);
  result.file = state.file.name;
  if (result.status != LoadStatus::Loaded) {
    close_data_file(&state.file);
    return result;
  }
  init_word_store(run.loading->words);
  state.options = options;
  state.bad_mask_line = 0;
  state.text_has_high_byte = has_high_byte(
      reinterpret_cast<const char*>(state.file.buffer), state.file.end);
  skip_byte_order_mark(&state.file);
  int32_t counts[k_category_count] = {};
  count_pass(run, state, counts);
  if (state.bad_mask_line != 0) {
    result.status = LoadStatus::BadMask;
    result.line = state.bad_mask_line;
  } else if (!allocate_lists(run)) {
    init_word_store(run.loading->words);
    result.status = LoadStatus::NoMemory;
  } else {
    store_pass(run, state);
  }
  close_data_file(&state.file);
  return result;
}

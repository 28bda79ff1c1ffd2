// The C interface: sets, options, the caller's buffers and callbacks, and
// the findings of VERIFY. It knows nothing of the core's modules; every
// run goes through the bridge.

#include <stdlib.h>
#include <string.h>

#include <cstdint>
#include <string_view>

#include "babblewright.h"
#include "library/core_bridge.h"
#include "util/text.h"

struct bw_set {
  uint64_t id;
  char word_file[256];
  char structure_file[256];
  bool in_memory;
  char* words;  // the texts of a set in memory, malloc'd
  size_t words_size;
  char* structures;
  size_t structures_size;
  bw_set_info info;
};

namespace {

// Pieces of a callback run are gathered to this size: a caller in another
// language pays per call.
constexpr size_t k_chunk_bytes = 64 * 1024;

struct ApiState {
  int open_sets = 0;
  uint64_t last_id = 0;
  bool in_run = false;  // a run is under way: its callback may not call in
  char chunk[k_chunk_bytes];
};
ApiState state;

BridgeSet bridge_set(const bw_set* set) {
  BridgeSet b;
  b.id = set->id;
  b.word_file = set->word_file;
  b.structure_file = set->structure_file;
  b.in_memory = set->in_memory;
  if (set->in_memory) {
    b.words = std::string_view(set->words, set->words_size);
    b.structures = std::string_view(set->structures, set->structures_size);
  }
  return b;
}

void clear_error(bw_error* error) {
  if (error == nullptr) return;
  memset(error, 0, sizeof *error);
}

bw_status fail(bw_error* error, bw_status status, const char* message) {
  if (error != nullptr) {
    clear_error(error);
    error->status = status;
    strncpy(error->message, message, sizeof error->message - 1);
  }
  return status;
}

bool copy_name(char* to, size_t capacity, const char* name) {
  size_t n = strlen(name);
  if (n == 0 || n >= capacity || n > bridge_max_file_name()) return false;
  memcpy(to, name, n + 1);
  return true;
}

void free_set(bw_set* set) {
  free(set->words);
  free(set->structures);
  free(set);
}

// Loads the new set once, so that a set that cannot be read fails here
// rather than at its first run.
bw_status finish_open(bw_set* set, bw_set** out, bw_error* error) {
  bw_status status = bridge_describe(bridge_set(set), &set->info, error);
  if (status != BW_OK) {
    free_set(set);
    if (state.open_sets == 0) bridge_release();
    return status;
  }
  ++state.open_sets;
  *out = set;
  return BW_OK;
}

bw_set* new_set() {
  auto* set = static_cast<bw_set*>(calloc(1, sizeof(bw_set)));
  if (set != nullptr) set->id = ++state.last_id;
  return set;
}

// --- Options ---------------------------------------------------------------

bw_options default_options() {
  bw_options o;
  memset(&o, 0, sizeof o);
  o.size = sizeof o;
  o.lines = 4;
  o.width = 79;
  o.margin = 0;
  o.indent = 2;
  o.paragraph_chance = 5;
  o.main_color = 14;
  o.header_color = -1;
  return o;
}

// The caller's options over the defaults, as far as its header knew them.
bw_status read_options(const bw_options* given, bw_options* o) {
  *o = default_options();
  if (given == nullptr) return BW_OK;
  if (given->size < offsetof(bw_options, format)) return BW_E_ARGUMENT;
  size_t n = given->size < sizeof *o ? given->size : sizeof *o;
  memcpy(o, given, n);
  o->size = sizeof *o;
  struct Range {
    int32_t value, low, high;
  };
  const Range ranges[] = {
      {o->lines, 1, INT32_MAX},
      {o->width, 1, 32767},
      {o->margin, 0, 128},
      {o->indent, 0, 128},
      {o->paragraph_chance, 1, 32767},
      {o->main_color, 0, 15},
      {o->header_color, -1, 15},
      {o->format, 0, BW_FORMAT_HTML_PAGE},
      {o->units, 0, BW_UNITS_WORDS},
  };
  for (const Range& r : ranges)
    if (r.value < r.low || r.value > r.high) return BW_E_ARGUMENT;
  for (int32_t reserved : o->reserved)
    if (reserved != 0) return BW_E_ARGUMENT;
  return BW_OK;
}

char lower(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c;
}

bool same_word(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (lower(a[i]) != lower(b[i])) return false;
  return true;
}

// Decimal with a sign, or "$" or "0x" and hexadecimal digits.
bool read_integer(std::string_view text, int64_t low, int64_t high,
                  int64_t* value) {
  bool negative = false;
  if (!text.empty() && (text[0] == '-' || text[0] == '+')) {
    negative = text[0] == '-';
    text.remove_prefix(1);
  }
  int base = 10;
  if (!text.empty() && text[0] == '$') {
    base = 16;
    text.remove_prefix(1);
  } else if (text.size() > 2 && text[0] == '0' && lower(text[1]) == 'x') {
    base = 16;
    text.remove_prefix(2);
  }
  if (text.empty()) return false;
  int64_t n = 0;
  for (char c : text) {
    int digit;
    char l = lower(c);
    if (c >= '0' && c <= '9') {
      digit = c - '0';
    } else if (base == 16 && l >= 'a' && l <= 'f') {
      digit = l - 'a' + 10;
    } else {
      return false;
    }
    n = n * base + digit;
    if (n > (int64_t{1} << 33)) return false;
  }
  if (negative) n = -n;
  if (n < low || n > high) return false;
  *value = n;
  return true;
}

bool read_switch(std::string_view text, int32_t* value) {
  for (const char* yes : {"1", "true", "yes", "on"})
    if (same_word(text, yes)) return *value = 1, true;
  for (const char* no : {"0", "false", "no", "off"})
    if (same_word(text, no)) return *value = 0, true;
  return false;
}

bool read_word(std::string_view text, const char* const* words, int count,
               int32_t* value) {
  for (int i = 0; i < count; ++i)
    if (same_word(text, words[i])) return *value = i, true;
  return false;
}

const char* const k_format_names[] = {"console", "text", "markdown",
                                      "html",    "json", "htmlpage"};
const char* const k_units_names[] = {"lines", "sentences", "paragraphs",
                                     "words"};

enum class OptionKind : uint8_t { Number, Switch, Seed, Eol, Format, Units };

struct OptionName {
  const char* name;
  const char* letter;  // as the command line names it
  OptionKind kind;
  size_t offset;
  int32_t low, high;
  bool switches_colors;
};

#define BW_FIELD(f) offsetof(bw_options, f)
const OptionName k_option_names[] = {
    {"lines", "L", OptionKind::Number, BW_FIELD(lines), 1, INT32_MAX, false},
    {"width", "W", OptionKind::Number, BW_FIELD(width), 1, 32767, false},
    {"margin", "M", OptionKind::Number, BW_FIELD(margin), 0, 128, false},
    {"indent", "I", OptionKind::Number, BW_FIELD(indent), 0, 128, false},
    {"paragraph_chance", "P", OptionKind::Number, BW_FIELD(paragraph_chance), 1,
     32767, false},
    {"quiet", "Q", OptionKind::Switch, BW_FIELD(quiet), 0, 1, false},
    {"eol", "EOL", OptionKind::Eol, BW_FIELD(lf_line_ends), 0, 1, false},
    {"seed", "SEED", OptionKind::Seed, BW_FIELD(seed), 0, 0, false},
    {"colors", "COLORS", OptionKind::Switch, BW_FIELD(colors), 0, 1, false},
    {"main_color", "C", OptionKind::Number, BW_FIELD(main_color), 0, 15, true},
    {"header_color", "H", OptionKind::Number, BW_FIELD(header_color), -1, 15,
     true},
    {"forced_choice", "DO", OptionKind::Number, BW_FIELD(forced_choice),
     INT32_MIN, INT32_MAX, false},
    {"no_builtin", "NOBUILTIN", OptionKind::Switch, BW_FIELD(no_builtin), 0, 1,
     false},
    {"format", "FORMAT", OptionKind::Format, BW_FIELD(format), 0, 0, false},
    {"units", "UNITS", OptionKind::Units, BW_FIELD(units), 0, 0, false},
};
#undef BW_FIELD

int32_t* field(bw_options* o, size_t offset) {
  return reinterpret_cast<int32_t*>(reinterpret_cast<char*>(o) + offset);
}

// --- Output ------------------------------------------------------------------

struct BufferOutput {
  char* buffer;
  size_t capacity;
  size_t length = 0;
};

void write_to_buffer(void* context, const char* bytes, size_t n) {
  auto* out = static_cast<BufferOutput*>(context);
  if (out->capacity > 0 && out->length < out->capacity - 1) {
    size_t room = out->capacity - 1 - out->length;
    memcpy(out->buffer + out->length, bytes, n < room ? n : room);
  }
  out->length += n;
}

struct CallbackOutput {
  bw_write_fn write;
  void* context;
  size_t used = 0;
};

void flush_chunk(CallbackOutput* out) {
  if (out->used == 0) return;
  size_t n = out->used;
  out->used = 0;
  if (out->write(out->context, state.chunk, n) != 0)
    bridge_stop_run(BW_E_STOPPED);
}

void write_to_callback(void* context, const char* bytes, size_t n) {
  auto* out = static_cast<CallbackOutput*>(context);
  while (n > 0) {
    size_t room = k_chunk_bytes - out->used;
    size_t take = n < room ? n : room;
    memcpy(state.chunk + out->used, bytes, take);
    out->used += take;
    bytes += take;
    n -= take;
    if (out->used == k_chunk_bytes) flush_chunk(out);
  }
}

// A run of the bridge through a callback, the last chunk handed on too.
bw_status run_to_callback(bw_set* set, const bw_options* given, BridgeRun run,
                          bw_write_fn write, void* context) {
  if (state.in_run) return BW_E_BUSY;
  if (set == nullptr || write == nullptr) return BW_E_ARGUMENT;
  bw_options o;
  bw_status status = read_options(given, &o);
  if (status != BW_OK) return status;
  CallbackOutput out{write, context};
  state.in_run = true;
  BridgeResult result = bridge_run(
      bridge_set(set), o, run, BridgeOutput{write_to_callback, &out}, nullptr);
  if (result.status == BW_OK && out.used > 0 &&
      out.write(out.context, state.chunk, out.used) != 0)
    result.status = BW_E_STOPPED;
  state.in_run = false;
  if (result.status == BW_OK && run == BridgeRun::Text && result.pieces == 0)
    return BW_E_NO_TEXT;
  return result.status;
}

// --- Findings ----------------------------------------------------------------

struct Growing {
  char* bytes = nullptr;
  size_t size = 0;
  size_t capacity = 0;
  bool failed = false;
};

void write_growing(void* context, const char* bytes, size_t n) {
  auto* g = static_cast<Growing*>(context);
  if (g->failed) return;
  if (g->size + n > g->capacity) {
    size_t capacity = g->capacity == 0 ? 4096 : g->capacity;
    while (capacity < g->size + n) capacity *= 2;
    char* grown = static_cast<char*>(realloc(g->bytes, capacity));
    if (grown == nullptr) {
      g->failed = true;
      return;
    }
    g->bytes = grown;
    g->capacity = capacity;
  }
  memcpy(g->bytes + g->size, bytes, n);
  g->size += n;
}

// A run of the bridge into *text, which the caller frees; a text that
// could not grow makes the run BW_E_NO_MEMORY.
BridgeResult run_to_text(bw_set* set, const bw_options& o, BridgeRun run,
                         int32_t per_template, Growing* text) {
  bw_error error;
  clear_error(&error);
  state.in_run = true;
  BridgeResult result =
      bridge_run(bridge_set(set), o, run, BridgeOutput{write_growing, text},
                 &error, per_template);
  state.in_run = false;
  if (result.status == BW_OK && text->failed) result.status = BW_E_NO_MEMORY;
  return result;
}

struct ParsedFinding {
  int which;  // 0 the word file, 1 the structure file
  int32_t line;
  bw_severity severity;
  std::string_view message;
};

// A line of VERIFY's report that is a finding: FILE:LINE: error: MESSAGE,
// or FILE: error: MESSAGE, FILE one of the two files.
bool parse_finding(std::string_view line, const std::string_view files[2],
                   ParsedFinding* f) {
  for (int which = 0; which < 2; ++which) {
    std::string_view name = files[which];
    if (name.empty() || line.size() <= name.size() ||
        line.substr(0, name.size()) != name || line[name.size()] != ':')
      continue;
    std::string_view rest = line.substr(name.size() + 1);
    int64_t number = 0;
    size_t digits = 0;
    while (digits < rest.size() && rest[digits] >= '0' && rest[digits] <= '9' &&
           digits < 10) {
      number = number * 10 + (rest[digits] - '0');
      ++digits;
    }
    if (digits > 0) {
      if (digits == rest.size() || rest[digits] != ':') continue;
      rest.remove_prefix(digits + 1);
    }
    constexpr std::string_view k_error = " error: ";
    constexpr std::string_view k_warning = " warning: ";
    if (rest.substr(0, k_error.size()) == k_error) {
      f->severity = BW_SEVERITY_ERROR;
      rest.remove_prefix(k_error.size());
    } else if (rest.substr(0, k_warning.size()) == k_warning) {
      f->severity = BW_SEVERITY_WARNING;
      rest.remove_prefix(k_warning.size());
    } else {
      continue;
    }
    f->which = which;
    f->line = static_cast<int32_t>(number);
    f->message = rest;
    return true;
  }
  return false;
}

// The message with each file as the loaders found it named as the caller
// knows it; writes into `to` when not nullptr, and returns the length.
size_t rename_files(std::string_view message, const std::string_view found[2],
                    const char* const shown[2], char* to) {
  size_t n = 0;
  auto put = [&](std::string_view piece) {
    if (to != nullptr) memcpy(to + n, piece.data(), piece.size());
    n += piece.size();
  };
  while (!message.empty()) {
    size_t at = std::string_view::npos;
    int which = -1;
    for (int i = 0; i < 2; ++i) {
      if (found[i].empty()) continue;
      size_t p = message.find(found[i]);
      if (p < at) at = p, which = i;
    }
    if (which < 0) break;
    put(message.substr(0, at));
    put(shown[which]);
    message.remove_prefix(at + found[which].size());
  }
  put(message);
  return n;
}

// One block: the report, its findings, the two file names and every
// message with its NUL, so that one free releases it.
bw_report* make_report(std::string_view text, const char* word_file,
                       const char* structure_file, const bw_set* set) {
  const std::string_view found[2] = {word_file, structure_file};
  // The findings name the files as the caller opened them; texts in
  // memory by what they are.
  const char* shown[2] = {set->in_memory ? "words" : set->word_file,
                          set->in_memory ? "structures" : set->structure_file};
  size_t count = 0;
  size_t text_bytes = strlen(shown[0]) + strlen(shown[1]) + 2;
  for_each_line(text, [&](std::string_view line) {
    ParsedFinding f;
    if (!parse_finding(line, found, &f)) return;
    ++count;
    text_bytes += rename_files(f.message, found, shown, nullptr) + 1;
  });
  size_t head = sizeof(bw_report) + count * sizeof(bw_finding);
  char* block = static_cast<char*>(malloc(head + text_bytes));
  if (block == nullptr) return nullptr;
  auto* report = reinterpret_cast<bw_report*>(block);
  auto* findings = reinterpret_cast<bw_finding*>(block + sizeof(bw_report));
  char* strings = block + head;
  const char* names[2];
  for (int i = 0; i < 2; ++i) {
    size_t n = strlen(shown[i]);
    memcpy(strings, shown[i], n + 1);
    names[i] = strings;
    strings += n + 1;
  }
  report->count = count;
  report->findings = findings;
  report->errors = 0;
  report->warnings = 0;
  size_t i = 0;
  for_each_line(text, [&](std::string_view line) {
    ParsedFinding f;
    if (!parse_finding(line, found, &f)) return;
    size_t n = rename_files(f.message, found, shown, strings);
    strings[n] = '\0';
    findings[i++] = bw_finding{names[f.which], f.line, f.severity, strings};
    strings += n + 1;
    (f.severity == BW_SEVERITY_ERROR ? report->errors : report->warnings)++;
  });
  return report;
}

// SAMPLES' report: its head, an empty line, then for each template a line
// "FILE:LINE: template K: TITLE", its sentences one a line and an empty
// line. Calls visit(template, line, title) and sentence(text) in order.
template <typename Head, typename Sentence>
bool parse_samples(std::string_view text, std::string_view file,
                   int32_t per_template, Head head, Sentence sentence) {
  int32_t position = -2;  // the head and its empty line first
  bool ok = true;
  for_each_line(text, [&](std::string_view line) {
    if (!ok) return;
    if (position < 0) {
      ++position;
      return;
    }
    int32_t in_block = position % (per_template + 2);
    ++position;
    if (in_block == 0) {
      if (line.substr(0, file.size()) != file) {
        ok = false;
        return;
      }
      std::string_view rest = line.substr(file.size());
      int64_t number = 0;
      if (rest.size() > 1 && rest[0] == ':' && rest[1] >= '0' &&
          rest[1] <= '9') {
        size_t end = rest.find(':', 1);
        if (!read_integer(rest.substr(1, end - 1), 0, INT32_MAX, &number)) {
          ok = false;
          return;
        }
        rest.remove_prefix(end == std::string_view::npos ? rest.size() : end);
      }
      constexpr std::string_view k_template = ": template ";
      if (rest.substr(0, k_template.size()) != k_template) {
        ok = false;
        return;
      }
      rest.remove_prefix(k_template.size());
      size_t end = rest.find(':');
      int64_t k = 0;
      if (!read_integer(rest.substr(0, end), 1, INT32_MAX, &k)) {
        ok = false;
        return;
      }
      std::string_view title = end == std::string_view::npos
                                   ? std::string_view()
                                   : rest.substr(end + 2);
      head(static_cast<int32_t>(k), static_cast<int32_t>(number), title);
    } else if (in_block <= per_template) {
      sentence(line == "  (writes nothing)" ? std::string_view() : line);
    }
  });
  return ok;
}

bw_samples* make_samples(std::string_view text, const char* file,
                         const bw_set* set, int32_t per_template,
                         int32_t templates) {
  const char* shown = set->in_memory ? "structures" : set->structure_file;
  size_t string_bytes = strlen(shown) + 1;
  size_t heads = 0, sentences = 0;
  bool ok = parse_samples(
      text, file, per_template,
      [&](int32_t, int32_t, std::string_view title) {
        ++heads;
        string_bytes += title.size() + 1;
      },
      [&](std::string_view s) {
        ++sentences;
        string_bytes += s.size() + 1;
      });
  if (!ok || heads != static_cast<size_t>(templates) ||
      sentences != heads * static_cast<size_t>(per_template))
    return nullptr;
  size_t head_bytes = sizeof(bw_samples) + heads * sizeof(bw_sample) +
                      sentences * sizeof(const char*);
  char* block = static_cast<char*>(malloc(head_bytes + string_bytes));
  if (block == nullptr) return nullptr;
  auto* result = reinterpret_cast<bw_samples*>(block);
  auto* samples = reinterpret_cast<bw_sample*>(block + sizeof(bw_samples));
  auto* pointers = reinterpret_cast<const char**>(block + sizeof(bw_samples) +
                                                  heads * sizeof(bw_sample));
  char* strings = block + head_bytes;
  auto keep = [&](std::string_view piece) {
    // An empty piece may have no bytes at all to copy from.
    if (!piece.empty()) memcpy(strings, piece.data(), piece.size());
    strings[piece.size()] = '\0';
    const char* kept = strings;
    strings += piece.size() + 1;
    return kept;
  };
  result->file = keep(shown);
  result->count = heads;
  result->samples = samples;
  size_t h = 0;
  parse_samples(
      text, file, per_template,
      [&](int32_t k, int32_t line, std::string_view title) {
        samples[h] = bw_sample{k, line, keep(title), 0, pointers};
        ++h;
      },
      [&](std::string_view s) {
        *pointers++ = keep(s);
        ++samples[h - 1].count;
      });
  return result;
}

}  // namespace

extern "C" {

const char* bw_version(void) { return BW_VERSION_STRING; }

const char* bw_status_message(bw_status status) {
  switch (status) {
    case BW_OK:
      return "success";
    case BW_E_ARGUMENT:
      return "an argument is missing, unknown or out of range";
    case BW_E_NOT_FOUND:
      return "no such data file or theme";
    case BW_E_OPEN:
      return "a data file cannot be opened";
    case BW_E_READ:
      return "a data file cannot be read";
    case BW_E_BAD_MASK:
      return "a word-file mask is not a number";
    case BW_E_NO_MEMORY:
      return "out of memory";
    case BW_E_TRUNCATED:
      return "the buffer holds only the start of the text";
    case BW_E_STOPPED:
      return "the write callback stopped the run";
    case BW_E_NO_TEXT:
      return "the set yields no sentence";
    case BW_E_UNSUPPORTED:
      return "an option value this build does not have";
    case BW_E_BUSY:
      return "a call from inside a write callback";
  }
  return "unknown status";
}

bw_status bw_open_files(const char* word_file, const char* structure_file,
                        bw_set** out, bw_error* error) {
  clear_error(error);
  if (out == nullptr) return fail(error, BW_E_ARGUMENT, "no place for the set");
  *out = nullptr;
  if (state.in_run) return fail(error, BW_E_BUSY, "called from a callback");
  if (word_file == nullptr || structure_file == nullptr)
    return fail(error, BW_E_ARGUMENT, "a file name is missing");
  bw_set* set = new_set();
  if (set == nullptr) return fail(error, BW_E_NO_MEMORY, "out of memory");
  if (!copy_name(set->word_file, sizeof set->word_file, word_file) ||
      !copy_name(set->structure_file, sizeof set->structure_file,
                 structure_file)) {
    free_set(set);
    return fail(error, BW_E_ARGUMENT,
                "a file name is empty or longer than 255 bytes");
  }
  return finish_open(set, out, error);
}

bw_status bw_open_texts(const char* words, size_t words_size,
                        const char* structures, size_t structures_size,
                        bw_set** out, bw_error* error) {
  clear_error(error);
  if (out == nullptr) return fail(error, BW_E_ARGUMENT, "no place for the set");
  *out = nullptr;
  if (state.in_run) return fail(error, BW_E_BUSY, "called from a callback");
  if ((words == nullptr && words_size > 0) ||
      (structures == nullptr && structures_size > 0))
    return fail(error, BW_E_ARGUMENT, "a text is missing");
  bw_set* set = new_set();
  if (set == nullptr) return fail(error, BW_E_NO_MEMORY, "out of memory");
  set->in_memory = true;
  strcpy(set->word_file, "words");
  strcpy(set->structure_file, "structures");
  // One byte more, so that an empty text is an allocation too.
  set->words = static_cast<char*>(malloc(words_size + 1));
  set->structures = static_cast<char*>(malloc(structures_size + 1));
  if (set->words == nullptr || set->structures == nullptr) {
    free_set(set);
    return fail(error, BW_E_NO_MEMORY, "out of memory");
  }
  if (words_size > 0) memcpy(set->words, words, words_size);
  if (structures_size > 0) memcpy(set->structures, structures, structures_size);
  set->words_size = words_size;
  set->structures_size = structures_size;
  return finish_open(set, out, error);
}

bw_status bw_open_theme(const char* name, bw_set** out, bw_error* error) {
  clear_error(error);
  if (out == nullptr) return fail(error, BW_E_ARGUMENT, "no place for the set");
  *out = nullptr;
  if (state.in_run) return fail(error, BW_E_BUSY, "called from a callback");
  if (name == nullptr || name[0] == '\0' || strlen(name) > 200)
    return fail(error, BW_E_ARGUMENT, "a theme name is missing or too long");
  if (!bridge_is_theme_name(name))
    return fail(error, BW_E_ARGUMENT,
                "a theme is a name, with no path and no control character "
                "(bw_open_files takes paths)");
  bw_set* set = new_set();
  if (set == nullptr) return fail(error, BW_E_NO_MEMORY, "out of memory");
  if (!bridge_find_theme(name, set->word_file, set->structure_file,
                         sizeof set->word_file)) {
    free_set(set);
    bw_status status = fail(error, BW_E_NOT_FOUND, "no theme of that name");
    if (error != nullptr) strncpy(error->file, name, sizeof error->file - 1);
    return status;
  }
  return finish_open(set, out, error);
}

void bw_close(bw_set* set) {
  if (set == nullptr || state.in_run) return;
  free_set(set);
  if (--state.open_sets == 0) bridge_release();
}

bw_status bw_set_describe(bw_set* set, bw_set_info* info) {
  if (set == nullptr || info == nullptr) return BW_E_ARGUMENT;
  *info = set->info;
  return BW_OK;
}

void bw_options_init(bw_options* options) {
  if (options != nullptr) *options = default_options();
}

bw_status bw_options_set(bw_options* options, const char* name,
                         const char* value) {
  if (options == nullptr || name == nullptr || value == nullptr)
    return BW_E_ARGUMENT;
  std::string_view text(value);
  for (const OptionName& option : k_option_names) {
    if (!same_word(name, option.name) && !same_word(name, option.letter))
      continue;
    int32_t* f = field(options, option.offset);
    int32_t v = 0;
    int64_t n = 0;
    switch (option.kind) {
      case OptionKind::Number:
        if (!read_integer(text, option.low, option.high, &n))
          return BW_E_ARGUMENT;
        *f = static_cast<int32_t>(n);
        if (option.switches_colors) options->colors = 1;
        if (f == &options->width) options->width_given = 1;
        return BW_OK;
      case OptionKind::Switch:
        if (!read_switch(text, &v)) return BW_E_ARGUMENT;
        *f = v;
        return BW_OK;
      case OptionKind::Seed:
        if (!read_integer(text, INT32_MIN, UINT32_MAX, &n))
          return BW_E_ARGUMENT;
        options->seed = static_cast<uint32_t>(n);
        options->seed_given = 1;
        return BW_OK;
      case OptionKind::Eol:
        if (same_word(text, "LF"))
          *f = 1;
        else if (same_word(text, "CRLF"))
          *f = 0;
        else
          return BW_E_ARGUMENT;
        return BW_OK;
      case OptionKind::Format:
        if (!read_word(text, k_format_names, 6, &v)) return BW_E_ARGUMENT;
        *f = v;
        return BW_OK;
      case OptionKind::Units:
        if (!read_word(text, k_units_names, 4, &v)) return BW_E_ARGUMENT;
        *f = v;
        return BW_OK;
    }
  }
  return BW_E_ARGUMENT;
}

bw_status bw_generate(bw_set* set, const bw_options* given, char* buffer,
                      size_t capacity, size_t* length) {
  if (length != nullptr) *length = 0;
  if (state.in_run) return BW_E_BUSY;
  if (set == nullptr || (buffer == nullptr && capacity > 0))
    return BW_E_ARGUMENT;
  bw_options o;
  bw_status status = read_options(given, &o);
  if (status != BW_OK) return status;
  BufferOutput out{buffer, capacity};
  state.in_run = true;
  BridgeResult result =
      bridge_run(bridge_set(set), o, BridgeRun::Text,
                 BridgeOutput{write_to_buffer, &out}, nullptr);
  state.in_run = false;
  if (capacity > 0)
    buffer[out.length < capacity - 1 ? out.length : capacity - 1] = '\0';
  if (length != nullptr) *length = out.length;
  if (result.status != BW_OK) return result.status;
  if (out.length >= capacity) return BW_E_TRUNCATED;
  return result.pieces == 0 ? BW_E_NO_TEXT : BW_OK;
}

bw_status bw_generate_to(bw_set* set, const bw_options* options,
                         bw_write_fn write, void* context) {
  return run_to_callback(set, options, BridgeRun::Text, write, context);
}

bw_status bw_trace_to(bw_set* set, const bw_options* options, bw_write_fn write,
                      void* context) {
  return run_to_callback(set, options, BridgeRun::Trace, write, context);
}

bw_status bw_verify(bw_set* set, const bw_options* given, bw_report** report) {
  if (report != nullptr) *report = nullptr;
  if (state.in_run) return BW_E_BUSY;
  if (set == nullptr || report == nullptr) return BW_E_ARGUMENT;
  bw_options o;
  bw_status status = read_options(given, &o);
  if (status != BW_OK) return status;
  Growing text;
  BridgeResult result = run_to_text(set, o, BridgeRun::Verify, 1, &text);
  if (result.status == BW_OK) {
    *report = make_report(std::string_view(text.bytes, text.size),
                          result.word_file, result.structure_file, set);
    if (*report == nullptr) result.status = BW_E_NO_MEMORY;
  }
  free(text.bytes);
  return result.status;
}

void bw_report_free(bw_report* report) { free(report); }

bw_status bw_samples_get(bw_set* set, const bw_options* given,
                         int32_t per_template, bw_samples** samples) {
  if (samples != nullptr) *samples = nullptr;
  if (state.in_run) return BW_E_BUSY;
  if (set == nullptr || samples == nullptr || per_template < 1 ||
      per_template > 1000)
    return BW_E_ARGUMENT;
  bw_options o;
  bw_status status = read_options(given, &o);
  if (status != BW_OK) return status;
  Growing text;
  BridgeResult result =
      run_to_text(set, o, BridgeRun::Samples, per_template, &text);
  if (result.status == BW_OK) {
    *samples = make_samples(std::string_view(text.bytes, text.size),
                            result.structure_file, set, per_template,
                            result.templates);
    if (*samples == nullptr) result.status = BW_E_NO_MEMORY;
  }
  free(text.bytes);
  return result.status;
}

void bw_samples_free(bw_samples* samples) { free(samples); }

}  // extern "C"

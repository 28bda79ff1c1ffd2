// The C interface: sets, options, the caller's buffers and callbacks, and
// the findings of VERIFY. It knows nothing of the core's modules; every
// run goes through the bridge.

#include <stdlib.h>
#include <string.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <iterator>
#include <new>
#include <string>
#include <string_view>
#include <vector>

#include "babblewright.h"
#include "library/core_bridge.h"
#include "util/option_table.h"
#include "util/text.h"

// One open stream: a pointer to a set it does not own, its own copy of the options, and the
// bridge's state, which is handed to each call in turn. The set must stay open for as long as the
// stream is used.
struct bw_stream {
  bw_set* set = nullptr;
  bw_options options = {};
  BridgeStream* state = nullptr;
  std::atomic<bool> in_call{false};  // one call at a time, from any thread
};

// A set from files or a theme leaves words and structures null. A set in memory owns copies of
// both texts, and its two file fields hold the plain names "words" and "structures".
struct bw_set {
  const LoadedSet* loaded;  // the load of the open, shared by every run
  char word_file[256];
  char structure_file[256];
  bool in_memory;
  char* words;  // the texts of a set in memory, malloc'd
  size_t words_size;
  char* structures;
  size_t structures_size;
  // Filled once at the open by bridge_describe; bw_set_describe only copies it and loads nothing.
  bw_set_info info;
};

namespace {

// Pieces of a callback run are gathered to this size: a caller in another
// language pays per call.
constexpr size_t k_chunk_bytes = 64 * 1024;

// A run is under way on this thread: its callback may not call in.
thread_local bool t_in_run = false;

// The view of a set that the bridge works on. Its pointers and string views lead into the bw_set,
// so it must not outlive the set.
BridgeSet bridge_set(const bw_set* set) {
  BridgeSet b;
  b.loaded = set->loaded;
  b.word_file = set->word_file;
  b.structure_file = set->structure_file;
  b.in_memory = set->in_memory;
  // The stored texts have no NUL at their end, so they can only be passed on together with their
  // sizes.
  if (set->in_memory) {
    b.words = std::string_view(set->words, set->words_size);
    b.structures = std::string_view(set->structures, set->structures_size);
  }
  return b;
}

// The caller may have passed no error struct, so null is accepted here and in fail.
void clear_error(bw_error* error) {
  if (error == nullptr) return;
  memset(error, 0, sizeof *error);
}

// Hands back the status it was given, so that a caller can report and return in one statement.
bw_status fail(bw_error* error, bw_status status, const char* message) {
  if (error != nullptr) {
    clear_error(error);
    error->status = status;
    // The field has just been zeroed, so holding back its last byte keeps a message that is too
    // long NUL-terminated.
    strncpy(error->message, message, sizeof error->message - 1);
  }
  return status;
}

// False for an empty name, for one that does not fit together with its NUL, and for one past the
// bridge's own limit; the target is then untouched. With a capacity of 256, a name of 255 bytes
// still fits and one of 256 does not.
bool copy_name(char* to, size_t capacity, const char* name) {
  size_t n = strlen(name);
  if (n == 0 || n >= capacity || n > bridge_max_file_name()) return false;
  memcpy(to, name, n + 1);
  return true;
}

void free_set(bw_set* set) {
  // bridge_forget has to run before the frees, because the view it receives points at the names
  // and texts of this very set.
  BridgeSet b = bridge_set(set);
  bridge_forget(&b);
  free(set->words);
  free(set->structures);
  free(set);
}

// Loads the new set once, so that a set that cannot be read fails here
// rather than at its first run.
bw_status finish_open(bw_set* set, bw_set** out, bw_error* error) {
  BridgeSet b = bridge_set(set);
  bw_status status = bridge_describe(&b, &set->info, error);
  // A failed load frees the set here, so the open functions must not touch it again after calling
  // finish_open.
  if (status != BW_OK) {
    free_set(set);
    return status;
  }
  // bridge_describe received the view by address, and the load is kept in the view. It must be
  // copied back, or the later runs, which each build a new view from the set, would not share it.
  set->loaded = b.loaded;
  *out = set;
  return BW_OK;
}

// Zeroed memory is already a valid empty set: no load, null texts, empty names and in_memory
// false. That is why free_set can take a set at any stage of its opening. Returns null when memory
// runs out.
bw_set* new_set() { return static_cast<bw_set*>(calloc(1, sizeof(bw_set))); }

// --- Options ---------------------------------------------------------------

#define BW_FIELD(f) offsetof(bw_options, f)
// The offset just past a field, which bw_options_set compares with the size of the caller's struct
// to see whether that struct has the field at all.
#define BW_FIELD_END(f) (offsetof(bw_options, f) + sizeof(bw_options::f))

// Where each of the library's options lives in bw_options, in the order of
// the option table, which holds everything else about them.
struct OptionField {
  OptionId id;
  // Must lead to a field of 32 bits, because field() treats what lies there as an int32_t.
  size_t offset;
  bool switches_colors;  // setting it switches the colours on
};
constexpr OptionField k_option_fields[] = {
    {OptionId::Lines, BW_FIELD(lines), false},
    {OptionId::Width, BW_FIELD(width), false},
    {OptionId::Margin, BW_FIELD(margin), false},
    {OptionId::Indent, BW_FIELD(indent), false},
    {OptionId::ParagraphChance, BW_FIELD(paragraph_chance), false},
    {OptionId::Quiet, BW_FIELD(quiet), false},
    {OptionId::Eol, BW_FIELD(lf_line_ends), false},
    {OptionId::Seed, BW_FIELD(seed), false},
    {OptionId::Colors, BW_FIELD(colors), false},
    {OptionId::MainColor, BW_FIELD(main_color), true},
    {OptionId::HeaderColor, BW_FIELD(header_color), true},
    {OptionId::ForcedChoice, BW_FIELD(forced_choice), false},
    {OptionId::NoBuiltin, BW_FIELD(no_builtin), false},
    {OptionId::Format, BW_FIELD(format), false},
    {OptionId::Units, BW_FIELD(units), false},
};
#undef BW_FIELD

// Evaluated while compiling: both tables must name the same number of options, and the id at place
// i must be i. An option added to only one of them stops the build instead of shifting every later
// entry.
constexpr bool fields_follow_the_table() {
  size_t named = 0;
  // Entries without a name are not counted. As the loop below wants a name at each of the first
  // places, such entries can only stand after the named ones.
  for (const OptionEntry& o : k_options) named += o.name != nullptr;
  if (named != std::size(k_option_fields)) return false;
  for (size_t i = 0; i < std::size(k_option_fields); ++i)
    if (static_cast<size_t>(k_option_fields[i].id) != i ||
        k_options[i].name == nullptr)
      return false;
  return true;
}
static_assert(fields_follow_the_table());

int32_t* field(bw_options* o, size_t offset) {
  return reinterpret_cast<int32_t*>(reinterpret_cast<char*>(o) + offset);
}

// A value of the option's own into its field: EOL's choice is stored as
// whether lines end in LF alone.
void store(bw_options* o, const OptionField& f, int64_t value) {
  // Choice 0 is stored as 1 and any other choice as 0, so this field holds a switch and no longer
  // the place of a choice.
  if (f.id == OptionId::Eol) value = value == 0;
  // The seed's field is unsigned, and the cast keeps the low 32 bits: -1 would be stored as
  // 4294967295.
  if (f.id == OptionId::Seed) {
    o->seed = static_cast<uint32_t>(value);
    return;
  }
  *field(o, f.offset) = static_cast<int32_t>(value);
}

bw_options default_options() {
  bw_options o;
  // Also clears the fields that the table does not cover, such as width_given, seed_given and the
  // reserved ones, which read_options requires to be 0.
  memset(&o, 0, sizeof o);
  o.size = sizeof o;
  for (const OptionField& f : k_option_fields)
    store(&o, f, option_entry(f.id).default_value);
  return o;
}

// The caller's options over the defaults, as far as its header knew them.
bw_status read_options(const bw_options* given, bw_options* o) {
  *o = default_options();
  // No options at all means the defaults.
  if (given == nullptr) return BW_OK;
  // The fields before format are the least a caller must bring. A struct whose size was left at 0
  // is refused here as well.
  if (given->size < offsetof(bw_options, format)) return BW_E_ARGUMENT;
  // A shorter struct leaves the fields behind its end at their defaults; of a longer one only the
  // part known here is copied.
  size_t n = given->size < sizeof *o ? given->size : sizeof *o;
  memcpy(o, given, n);
  // The copy has just overwritten size with the caller's value, so it is set again.
  o->size = sizeof *o;
  // The numbers and the choices held as their place; a switch is any
  // value, and the seed any 32 bits.
  for (const OptionField& f : k_option_fields) {
    const OptionEntry& entry = option_entry(f.id);
    // EOL is a choice in the table but a switch in its field, so the table's bounds do not fit the
    // stored value.
    bool checked =
        entry.type == OptionType::Number
            ? f.id != OptionId::Seed
            : entry.type == OptionType::Choice && f.id != OptionId::Eol;
    int32_t value = *field(o, f.offset);
    if (checked && (value < entry.low || value > entry.high))
      return BW_E_ARGUMENT;
  }
  // A reserved field that is not 0 is an error and is not silently ignored. A struct filled by
  // bw_options_init passes, since these fields are zeroed there.
  for (int32_t reserved : o->reserved)
    if (reserved != 0) return BW_E_ARGUMENT;
  return BW_OK;
}

// Only A to Z are changed, whatever the locale; bytes above ASCII pass through as they are.
char lower(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c;
}

// Equal but for ASCII case. Nothing is trimmed, so " on" does not match "on".
bool same_word(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (lower(a[i]) != lower(b[i])) return false;
  return true;
}

// Decimal with a sign, or "$" or "0x" and hexadecimal digits.
bool read_integer(std::string_view text, int64_t low, int64_t high,
                  int64_t* value) {
  // The sign stands before the prefix: "-$10" is read as -16, while "$-10" fails at its minus.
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
    // The prefix counts only when something follows it. A bare "0x" is therefore read as decimal
    // and fails at the x.
    base = 16;
    text.remove_prefix(2);
  }
  // Catches an empty text as well as a lone sign or a lone "$".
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
    // Stops long before an overflow: n is at most 2^33 when the next digit comes, and 2^33 * 16 +
    // 15 is far below the limit of int64_t. The bound still leaves room for any 32-bit value; the
    // option's own range is tested below.
    if (n > (int64_t{1} << 33)) return false;
  }
  if (negative) n = -n;
  // The range applies to the signed number. On failure *value keeps what it held.
  if (n < low || n > high) return false;
  *value = n;
  return true;
}

bool read_switch(std::string_view text, int32_t* value) {
  // The words match in any case. The comma operator stores the value and returns true in one
  // statement; a text that matches no word leaves *value alone.
  for (const char* yes : {"1", "true", "yes", "on"})
    if (same_word(text, yes)) return *value = 1, true;
  for (const char* no : {"0", "false", "no", "off"})
    if (same_word(text, no)) return *value = 0, true;
  return false;
}

// The names are literals, so the pointers stay valid. The return after the switch serves only a
// value outside the enum.
const char* type_name(OptionType type) {
  switch (type) {
    case OptionType::Number:
      return "number";
    case OptionType::Choice:
      return "choice";
    case OptionType::Flag:
      return "flag";
    case OptionType::Text:
      return "text";
  }
  return "number";
}

// The table as callers read it, in the same order. A choice's bounds are
// 0 and 0 there: its words say what it takes.
struct OptionInfos {
  // Wrapped in a struct because a function cannot return a bare array.
  bw_option_info at[std::size(k_option_fields)];
};
OptionInfos make_option_infos() {
  OptionInfos infos{};
  for (size_t i = 0; i < std::size(k_option_fields); ++i) {
    const OptionEntry& o = option_entry(k_option_fields[i].id);
    bool choice = o.type == OptionType::Choice;
    infos.at[i] = bw_option_info{o.name,
                                 o.letters,
                                 o.choices,
                                 choice ? 0 : o.low,
                                 choice ? 0 : o.high,
                                 o.meaning,
                                 type_name(o.type),
                                 o.default_value};
  }
  return infos;
}
// bw_option_at gives out pointers into this table, so it must stay in place and unchanged after it
// is built.
const OptionInfos k_option_infos = make_option_infos();

// --- Output ------------------------------------------------------------------

struct BufferOutput {
  char* buffer;
  size_t capacity;
  // Counts all bytes produced, including those that did not fit, and so may grow past capacity.
  size_t length = 0;
};

// A full buffer does not stop the run, so that length ends up as the size of the whole text. One
// byte stays free for the NUL, which the caller adds. With capacity 10, length 7 and 5 new bytes,
// room is 2: two bytes are copied and length becomes 12.
bw_status write_to_buffer(void* context, const char* bytes, size_t n) {
  auto* out = static_cast<BufferOutput*>(context);
  // Capacity 0 has to be ruled out first, since capacity - 1 would wrap round to the largest
  // size_t.
  if (out->capacity > 0 && out->length < out->capacity - 1) {
    size_t room = out->capacity - 1 - out->length;
    memcpy(out->buffer + out->length, bytes, n < room ? n : room);
  }
  out->length += n;
  return BW_OK;
}

// The chunk has k_chunk_bytes of room and belongs to the function that starts the run, which frees
// it after the last write.
struct CallbackOutput {
  bw_write_fn write;
  void* context;
  char* chunk;
  // Bytes waiting in the chunk. Between two writes this is below k_chunk_bytes, because a full
  // chunk is handed on at once.
  size_t used = 0;
};

// The caller's callback asked to stop when it returns other than 0.
bw_status flush_chunk(CallbackOutput* out) {
  if (out->used == 0) return BW_OK;
  size_t n = out->used;
  // Reset before the call, so that bytes already offered to the callback are not offered again if
  // it asks to stop.
  out->used = 0;
  return out->write(out->context, out->chunk, n) != 0 ? BW_E_STOPPED : BW_OK;
}

// Splits a piece wherever the chunk fills up, so a piece may be larger than the chunk. With 65000
// of 65536 bytes used and 1000 new ones, 536 complete the chunk and are sent, and 464 wait in the
// next.
bw_status write_to_callback(void* context, const char* bytes, size_t n) {
  auto* out = static_cast<CallbackOutput*>(context);
  while (n > 0) {
    size_t room = k_chunk_bytes - out->used;
    size_t take = n < room ? n : room;
    memcpy(out->chunk + out->used, bytes, take);
    out->used += take;
    bytes += take;
    n -= take;
    if (out->used == k_chunk_bytes) {
      bw_status status = flush_chunk(out);
      if (status != BW_OK) return status;
    }
  }
  return BW_OK;
}

// A run of the bridge through a callback, the last chunk handed on too.
bw_status run_to_callback(bw_set* set, const bw_options* given, BridgeRun run,
                          bw_write_fn write, void* context,
                          int32_t per_template = 1) {
  // Tested before the arguments, so a callback that calls back in gets BW_E_BUSY whatever it
  // passes.
  if (t_in_run) return BW_E_BUSY;
  if (set == nullptr || write == nullptr) return BW_E_ARGUMENT;
  bw_options o;
  bw_status status = read_options(given, &o);
  if (status != BW_OK) return status;
  char* chunk = static_cast<char*>(malloc(k_chunk_bytes));
  if (chunk == nullptr) return BW_E_NO_MEMORY;
  CallbackOutput out{write, context, chunk};
  // Stays set through the last write below as well, because that one too runs the caller's
  // function.
  t_in_run = true;
  BridgeResult result =
      bridge_run(bridge_set(set), o, run,
                 BridgeOutput{write_to_callback, &out, nullptr, {}, {}},
                 nullptr, per_template);
  // The rest that never filled a chunk goes out only after a good run. After an error or a stop it
  // is dropped.
  if (result.status == BW_OK && out.used > 0 &&
      out.write(out.context, chunk, out.used) != 0)
    result.status = BW_E_STOPPED;
  t_in_run = false;
  free(chunk);
  // Only a text run without pieces counts as a failure; a trace that yields none still returns the
  // bridge's status.
  if (result.status == BW_OK && run == BridgeRun::Text && result.pieces == 0)
    return BW_E_NO_TEXT;
  return result.status;
}

// --- Traces, as records
// ------------------------------------------------------

// A trace's records handed to the caller's callbacks, each text ended by a
// NUL in room kept across the call.
struct TraceRecords {
  const bw_trace_callbacks* callbacks;
  void* context;
  std::string text;
  // A room of its own, because one line record can carry a text and a file name at the same time.
  std::string file;
  bool stopped = false;  // a callback asked to stop: no more records
};

// A string_view need not end in a NUL, hence the copy. The pointer holds only until the same room
// is filled again, so a callback must copy what it wants to keep.
const char* terminated(std::string* room, std::string_view text) {
  room->assign(text.data(), text.size());
  return room->c_str();
}

// A callback's answer other than 0 stops the run: no more records.
bw_status stop_if(TraceRecords* r, int answer) {
  if (answer == 0) return BW_OK;
  r->stopped = true;
  return BW_E_STOPPED;
}

bw_status pass_trace_sentence(void* context, std::string_view text) {
  auto* r = static_cast<TraceRecords*>(context);
  // Turns away records that still arrive after a stop, so no callback is called again once one of
  // them has returned something other than 0.
  if (r->stopped) return BW_E_STOPPED;
  return stop_if(
      r, r->callbacks->sentence(r->context, terminated(&r->text, text)));
}

bw_status pass_trace_line(void* context, const BridgeTraceLine& line) {
  auto* r = static_cast<TraceRecords*>(context);
  if (r->stopped) return BW_E_STOPPED;
  // A line without a file gets a null pointer, not an empty string. The record lives on the stack
  // and is gone once the callback returns.
  bw_trace_line record{
      line.depth, terminated(&r->text, line.text),
      line.file.empty() ? nullptr : terminated(&r->file, line.file), line.line};
  return stop_if(r, r->callbacks->line(r->context, &record));
}

bw_status pass_trace_sample(void* context, int32_t k, int32_t line,
                            std::string_view title) {
  auto* r = static_cast<TraceRecords*>(context);
  if (r->stopped) return BW_E_STOPPED;
  // This is the one optional callback; trace_records refuses to start without the other two.
  if (r->callbacks->sample == nullptr) return BW_OK;
  return stop_if(r, r->callbacks->sample(r->context, k, line,
                                         terminated(&r->text, title)));
}

// The writer of a run whose results leave through the sinks: it accepts the bytes and drops them,
// since an error here would not be a caller's wish to stop.
bw_status ignore_bytes(void*, const char*, size_t) { return BW_OK; }

bw_status trace_records(bw_set* set, const bw_options* given, BridgeRun run,
                        int32_t per_template,
                        const bw_trace_callbacks* callbacks, void* context) {
  if (t_in_run) return BW_E_BUSY;
  if (set == nullptr || callbacks == nullptr ||
      callbacks->sentence == nullptr || callbacks->line == nullptr)
    return BW_E_ARGUMENT;
  bw_options o;
  bw_status status = read_options(given, &o);
  if (status != BW_OK) return status;
  TraceRecords records{callbacks, context, {}, {}};
  BridgeOutput output;
  output.write = ignore_bytes;
  // The same context reaches the sample, sentence and line sinks, so all three functions must cast
  // it to TraceRecords.
  output.context = &records;
  output.samples.head = pass_trace_sample;
  output.trace = BridgeTraceSink{pass_trace_sentence, pass_trace_line};
  t_in_run = true;
  BridgeResult result =
      bridge_run(bridge_set(set), o, run, output, nullptr, per_template);
  t_in_run = false;
  return result.status;
}

// --- Findings and samples, as records
// -----------------------------------------

struct Findings {
  struct Record {
    bool in_word_file;
    int32_t line;
    bool error;
    // A copy of the text, so that it is still there when make_report runs after the bridge has
    // returned.
    std::string message;
  };
  std::vector<Record> records;
};

void keep_finding(void* context, const BridgeFinding& f) {
  static_cast<Findings*>(context)->records.push_back(Findings::Record{
      f.in_word_file, f.line, f.error, std::string(f.message)});
}

// Filled in the order of the run: keep_head opens a template, and keep_sentence adds to the one
// opened last.
struct Samples {
  struct Template {
    int32_t number;
    int32_t line;
    std::string title;
    std::vector<std::string> sentences;
  };
  std::vector<Template> templates;
};

bw_status keep_head(void* context, int32_t k, int32_t line,
                    std::string_view title) {
  static_cast<Samples*>(context)->templates.push_back(
      Samples::Template{k, line, std::string(title), {}});
  return BW_OK;
}

bw_status keep_sentence(void* context, std::string_view text) {
  auto* samples = static_cast<Samples*>(context);
  // A sentence that arrives before any head has no template to join and is dropped; back() on an
  // empty vector would be undefined.
  if (!samples->templates.empty())
    samples->templates.back().sentences.emplace_back(text);
  return BW_OK;
}

// A tool's run of the bridge with its records kept.
BridgeResult run_tool(bw_set* set, const bw_options& o, BridgeRun run,
                      int32_t per_template, BridgeOutput output) {
  // The bridge gets a place for error details, but they end here: the tools' callers learn only
  // the status in the result.
  bw_error error;
  clear_error(&error);
  t_in_run = true;
  BridgeResult result =
      bridge_run(bridge_set(set), o, run, output, &error, per_template);
  t_in_run = false;
  return result;
}

// The message with each file as the loaders found it named as the caller
// knows it; writes into `to` when not nullptr, and returns the length.
size_t rename_files(std::string_view message, const std::string_view found[2],
                    const char* const shown[2], char* to) {
  // make_report runs this twice for each message, first with null to measure and then to write.
  // Both passes take the same path, so the lengths agree. No NUL is added.
  size_t n = 0;
  auto put = [&](std::string_view piece) {
    if (to != nullptr) memcpy(to + n, piece.data(), piece.size());
    n += piece.size();
  };
  // Each round replaces the earliest match of either name and drops the message up to its end, so
  // an inserted name is never searched again. With "/x/w.txt" found and "w.txt" shown, "/x/w.txt:
  // bad" becomes "w.txt: bad".
  while (!message.empty()) {
    size_t at = std::string_view::npos;
    int which = -1;
    for (int i = 0; i < 2; ++i) {
      // An empty name would match at place 0 every time, and the loop would never get any further.
      if (found[i].empty()) continue;
      size_t p = message.find(found[i]);
      // npos is the largest size_t, so a name that does not occur never passes this test.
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
bw_report* make_report(const Findings& kept, const char* word_file,
                       const char* structure_file, const bw_set* set) {
  const std::string_view found[2] = {word_file, structure_file};
  // The findings name the files as the caller opened them; texts in
  // memory by what they are.
  const char* shown[2] = {set->in_memory ? "words" : set->word_file,
                          set->in_memory ? "structures" : set->structure_file};
  size_t count = kept.records.size();
  // The 2 is for the NULs of the two file names.
  size_t text_bytes = strlen(shown[0]) + strlen(shown[1]) + 2;
  for (const Findings::Record& f : kept.records)
    text_bytes += rename_files(f.message, found, shown, nullptr) + 1;
  // The strings come after both struct parts because characters need no alignment; put between
  // them, they could leave the findings misaligned.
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
    // Each finding points at one of these two shared copies and has no file name of its own.
    names[i] = strings;
    strings += n + 1;
  }
  report->count = count;
  report->findings = findings;
  report->errors = 0;
  report->warnings = 0;
  size_t i = 0;
  for (const Findings::Record& f : kept.records) {
    // The sizes were added up with the same function and one byte for each NUL, so the last
    // message ends exactly where the block ends.
    size_t n = rename_files(f.message, found, shown, strings);
    strings[n] = '\0';
    findings[i++] =
        bw_finding{names[f.in_word_file ? 0 : 1], f.line,
                   f.error ? BW_SEVERITY_ERROR : BW_SEVERITY_WARNING, strings};
    strings += n + 1;
    (f.error ? report->errors : report->warnings)++;
  }
  return report;
}

// One block again, so that a single free releases it: the result, the array of samples, one array
// with the sentence pointers of all templates, and then the texts.
bw_samples* make_samples(const Samples& kept, const bw_set* set) {
  const char* shown = set->in_memory ? "structures" : set->structure_file;
  size_t string_bytes = strlen(shown) + 1;
  size_t heads = kept.templates.size(), sentences = 0;
  for (const Samples::Template& t : kept.templates) {
    string_bytes += t.title.size() + 1;
    sentences += t.sentences.size();
    for (const std::string& text : t.sentences) string_bytes += text.size() + 1;
  }
  size_t head_bytes = sizeof(bw_samples) + heads * sizeof(bw_sample) +
                      sentences * sizeof(const char*);
  char* block = static_cast<char*>(malloc(head_bytes + string_bytes));
  if (block == nullptr) return nullptr;
  auto* result = reinterpret_cast<bw_samples*>(block);
  auto* samples = reinterpret_cast<bw_sample*>(block + sizeof(bw_samples));
  auto* pointers = reinterpret_cast<const char**>(block + sizeof(bw_samples) +
                                                  heads * sizeof(bw_sample));
  char* strings = block + head_bytes;
  // Appends a piece with its NUL and returns where it starts. It does not check for room:
  // string_bytes must have counted each piece that is passed in.
  auto keep = [&](std::string_view piece) {
    // An empty piece may have no bytes at all to copy from.
    if (!piece.empty()) memcpy(strings, piece.data(), piece.size());
    strings[piece.size()] = '\0';
    const char* kept_text = strings;
    strings += piece.size() + 1;
    return kept_text;
  };
  result->file = keep(shown);
  result->count = heads;
  result->samples = samples;
  for (size_t h = 0; h < heads; ++h) {
    const Samples::Template& t = kept.templates[h];
    // The sample takes the current value of pointers before the loop below moves it on. With
    // templates of 3 and 2 sentences, the samples start at pointers 0 and 3.
    samples[h] = bw_sample{t.number, t.line, keep(t.title), t.sentences.size(),
                           pointers};
    for (const std::string& text : t.sentences) *pointers++ = keep(text);
  }
  return result;
}

}  // namespace

extern "C" {

const char* bw_version(void) { return BW_VERSION_STRING; }

// The texts are literals that nobody frees, and a value outside the list gets a text too, so the
// result is never null.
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
  // Wipes what an earlier call left behind, before the first check can fail.
  clear_error(error);
  if (out == nullptr) return fail(error, BW_E_ARGUMENT, "no place for the set");
  *out = nullptr;
  // From here on *out is null until finish_open succeeds, so a failed open never leaves an old
  // pointer with the caller.
  if (t_in_run) return fail(error, BW_E_BUSY, "called from a callback");
  if (word_file == nullptr || structure_file == nullptr)
    return fail(error, BW_E_ARGUMENT, "a file name is missing");
  bw_set* set = new_set();
  if (set == nullptr) return fail(error, BW_E_NO_MEMORY, "out of memory");
  if (!copy_name(set->word_file, sizeof set->word_file, word_file) ||
      !copy_name(set->structure_file, sizeof set->structure_file,
                 structure_file)) {
    // The first name may already be in place; free_set accepts a set at this stage.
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
  if (t_in_run) return fail(error, BW_E_BUSY, "called from a callback");
  // A null pointer with size 0 is allowed and stands for an empty text.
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
  // Thanks to the extra byte, null can only mean that memory ran out; malloc(0) might return null
  // as well.
  if (set->words == nullptr || set->structures == nullptr) {
    free_set(set);
    return fail(error, BW_E_NO_MEMORY, "out of memory");
  }
  // The set works on its own copies, so the caller may free its texts after the open. Empty ones
  // are skipped because memcpy must not be given a null pointer.
  if (words_size > 0) memcpy(set->words, words, words_size);
  if (structures_size > 0) memcpy(set->structures, structures, structures_size);
  // The sizes leave out the extra byte, which is never read as text.
  set->words_size = words_size;
  set->structures_size = structures_size;
  return finish_open(set, out, error);
}

bw_status bw_open_theme(const char* name, bw_set** out, bw_error* error) {
  clear_error(error);
  if (out == nullptr) return fail(error, BW_E_ARGUMENT, "no place for the set");
  *out = nullptr;
  if (t_in_run) return fail(error, BW_E_BUSY, "called from a callback");
  if (name == nullptr || name[0] == '\0' || strlen(name) > 200)
    return fail(error, BW_E_ARGUMENT, "a theme name is missing or too long");
  if (!bridge_is_theme_name(name))
    return fail(error, BW_E_ARGUMENT,
                "a theme is a name, with no path and no control character "
                "(bw_open_files takes paths)");
  bw_set* set = new_set();
  if (set == nullptr) return fail(error, BW_E_NO_MEMORY, "out of memory");
  // Both name fields have the same size, so one capacity serves for the two.
  if (!bridge_find_theme(name, set->word_file, set->structure_file,
                         sizeof set->word_file)) {
    free_set(set);
    // fail clears the whole struct, so the theme's name can only be filled in after it.
    bw_status status = fail(error, BW_E_NOT_FOUND, "no theme of that name");
    if (error != nullptr) strncpy(error->file, name, sizeof error->file - 1);
    return status;
  }
  return finish_open(set, out, error);
}

void bw_close(bw_set* set) {
  // Inside a callback this does nothing, because the run on this thread still uses the set, and
  // the caller has to close it again later. The flag belongs to one thread: runs elsewhere, and
  // streams on this set, must be finished first.
  if (set == nullptr || t_in_run) return;
  free_set(set);
}

const char* bw_category_name(int32_t category) {
  return bridge_category_name(category);
}

int32_t bw_set_category_words(bw_set* set, int32_t category) {
  // A category without a name is one that does not exist, and -1 tells that apart from a count of
  // 0.
  if (set == nullptr || bridge_category_name(category) == nullptr) return -1;
  return bridge_category_words(bridge_set(set), category);
}

// A caller can list the options by counting up from 0 until null comes back. The entries belong to
// the library.
const bw_option_info* bw_option_at(size_t index) {
  return index < std::size(k_option_infos.at) ? &k_option_infos.at[index]
                                              : nullptr;
}

bw_status bw_set_describe(bw_set* set, bw_set_info* info) {
  if (set == nullptr || info == nullptr) return BW_E_ARGUMENT;
  *info = set->info;
  return BW_OK;
}

// Writes no more than size bytes, so a caller whose struct is shorter is not overrun, and stores
// that size for read_options to go by.
void bw_options_init_size(bw_options* options, size_t size) {
  if (options == nullptr) return;
  bw_options o = default_options();
  if (size > sizeof o) size = sizeof o;
  // Without room for the size field itself, the struct could not say how long it is, so it is left
  // untouched.
  if (size < sizeof o.size) return;
  o.size = static_cast<uint32_t>(size);
  memcpy(options, &o, size);
}

// The function behind the header's macro of the same name.
void(bw_options_init)(bw_options* options) {
  // The parentheses round the name above keep a function-like macro from being expanded there.
  bw_options_init_size(options, sizeof *options);
}

// Finds the option by its name or its letters in any case, checks the value and only then writes,
// so a failed call leaves the struct as it was.
bw_status bw_options_set(bw_options* options, const char* name,
                         const char* value) {
  if (options == nullptr || name == nullptr || value == nullptr)
    return BW_E_ARGUMENT;
  std::string_view text(value);
  for (const OptionField& f : k_option_fields) {
    const OptionEntry& option = option_entry(f.id);
    if (!same_word(name, option.name) && !same_word(name, option.letters))
      continue;
    // An older caller's struct ends before the fields it did not know.
    size_t end = f.offset + sizeof(int32_t);
    if (f.id == OptionId::Seed) end = BW_FIELD_END(seed);
    if (f.switches_colors) end = std::max(end, BW_FIELD_END(colors));
    if (f.id == OptionId::Width) end = std::max(end, BW_FIELD_END(width_given));
    // end is the furthest byte this option will write, with the fields it sets alongside. Without
    // the test, a write could land in memory behind a shorter struct.
    if (options->size < end) return BW_E_ARGUMENT;
    int32_t v = 0;
    int64_t n = 0;
    switch (option.type) {
      case OptionType::Number:
        if (!read_integer(text, option.low, option.high, &n))
          return BW_E_ARGUMENT;
        break;
      case OptionType::Flag:
        if (!read_switch(text, &v)) return BW_E_ARGUMENT;
        n = v;
        break;
      case OptionType::Choice:
        // A negative index means that the text is none of the option's words.
        n = choice_index(option, text);
        if (n < 0) return BW_E_ARGUMENT;
        break;
      case OptionType::Text:
        return BW_E_ARGUMENT;
    }
    store(options, f, n);
    // Choosing a colour also switches colours on. The two lines after this record that width or
    // seed was set by the caller and is not just the default.
    if (f.switches_colors) options->colors = 1;
    if (f.id == OptionId::Width) options->width_given = 1;
    if (f.id == OptionId::Seed) options->seed_given = 1;
    return BW_OK;
  }
  return BW_E_ARGUMENT;
}

bw_status bw_generate(bw_set* set, const bw_options* given, char* buffer,
                      size_t capacity, size_t* length) {
  // Set at once, so that the early returns below leave no old length behind.
  if (length != nullptr) *length = 0;
  if (t_in_run) return BW_E_BUSY;
  if (set == nullptr || (buffer == nullptr && capacity > 0))
    return BW_E_ARGUMENT;
  bw_options o;
  bw_status status = read_options(given, &o);
  if (status != BW_OK) return status;
  BufferOutput out{buffer, capacity};
  t_in_run = true;
  BridgeResult result =
      bridge_run(bridge_set(set), o, BridgeRun::Text,
                 BridgeOutput{write_to_buffer, &out, nullptr, {}, {}}, nullptr);
  t_in_run = false;
  // Done whatever the status, so that after any run the buffer holds a terminated string. The
  // index is length, or the last byte if the text was cut.
  if (capacity > 0)
    buffer[out.length < capacity - 1 ? out.length : capacity - 1] = '\0';
  if (length != nullptr) *length = out.length;
  // A failed run outranks a cut text, and a cut text outranks an empty one. A text of 12 bytes
  // needs a capacity of 13; with 12 only 11 bytes are kept. Capacity 0 gives BW_E_TRUNCATED even
  // for an empty text, and length still tells the size.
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

bw_status bw_samples_trace_to(bw_set* set, const bw_options* options,
                              int32_t per_template, bw_write_fn write,
                              void* context) {
  if (per_template < 1 || per_template > 1000) return BW_E_ARGUMENT;
  return run_to_callback(set, options, BridgeRun::SamplesTraced, write, context,
                         per_template);
}

bw_status bw_trace_records(bw_set* set, const bw_options* options,
                           const bw_trace_callbacks* callbacks, void* context) {
  return trace_records(set, options, BridgeRun::Trace, 1, callbacks, context);
}

bw_status bw_samples_trace_records(bw_set* set, const bw_options* options,
                                   int32_t per_template,
                                   const bw_trace_callbacks* callbacks,
                                   void* context) {
  if (per_template < 1 || per_template > 1000) return BW_E_ARGUMENT;
  return trace_records(set, options, BridgeRun::SamplesTraced, per_template,
                       callbacks, context);
}

bw_status bw_verify(bw_set* set, const bw_options* given, bw_report** report) {
  if (report != nullptr) *report = nullptr;
  if (t_in_run) return BW_E_BUSY;
  if (set == nullptr || report == nullptr) return BW_E_ARGUMENT;
  bw_options o;
  bw_status status = read_options(given, &o);
  if (status != BW_OK) return status;
  // The findings are gathered first and packed after the run, because the size of the one block is
  // known only then.
  Findings kept;
  BridgeOutput output;
  output.context = &kept;
  output.finding = keep_finding;
  BridgeResult result = run_tool(set, o, BridgeRun::Verify, 1, output);
  if (result.status == BW_OK) {
    *report = make_report(kept, result.word_file, result.structure_file, set);
    if (*report == nullptr) result.status = BW_E_NO_MEMORY;
  }
  return result.status;
}

// The findings and all strings lie in the same block, so nothing else has to be freed, and
// pointers taken from the report end with it. Null is accepted.
void bw_report_free(bw_report* report) { free(report); }

bw_status bw_samples_get(bw_set* set, const bw_options* given,
                         int32_t per_template, bw_samples** samples) {
  if (samples != nullptr) *samples = nullptr;
  if (t_in_run) return BW_E_BUSY;
  if (set == nullptr || samples == nullptr || per_template < 1 ||
      per_template > 1000)
    return BW_E_ARGUMENT;
  bw_options o;
  bw_status status = read_options(given, &o);
  if (status != BW_OK) return status;
  Samples kept;
  BridgeOutput output;
  output.context = &kept;
  output.samples = BridgeSampleSink{keep_head, keep_sentence};
  BridgeResult result =
      run_tool(set, o, BridgeRun::Samples, per_template, output);
  if (result.status == BW_OK) {
    // If fewer or more heads were kept than the bridge counted, the list is not complete. It is
    // then reported as lack of memory and not handed out in part.
    if (kept.templates.size() != static_cast<size_t>(result.templates)) {
      result.status = BW_E_NO_MEMORY;
    } else {
      *samples = make_samples(kept, set);
      if (*samples == nullptr) result.status = BW_E_NO_MEMORY;
    }
  }
  return result.status;
}

void bw_samples_free(bw_samples* samples) { free(samples); }

bw_status bw_stream_open(bw_set* set, const bw_options* options,
                         bw_stream** out) {
  if (out != nullptr) *out = nullptr;
  if (set == nullptr || out == nullptr) return BW_E_ARGUMENT;
  bw_options o;
  // The options are checked and copied once, here; changes the caller makes to its struct later do
  // not reach the stream.
  bw_status status = read_options(options, &o);
  if (status != BW_OK) return status;
  auto* stream = new (std::nothrow) bw_stream;
  if (stream == nullptr) return BW_E_NO_MEMORY;
  stream->state = bridge_stream_new();
  // Nobody else knows the new stream yet, so it has to be deleted here.
  if (stream->state == nullptr) {
    delete stream;
    return BW_E_NO_MEMORY;
  }
  stream->set = set;
  stream->options = o;
  *out = stream;
  return BW_OK;
}

bw_status bw_stream_next_to(bw_stream* stream, bw_units units, int32_t count,
                            bw_write_fn write, void* context) {
  if (t_in_run) return BW_E_BUSY;
  if (stream == nullptr || write == nullptr || count < 1 || units < 0 ||
      units > BW_UNITS_WORDS)
    return BW_E_ARGUMENT;
  // exchange sets the flag and reads its old value in one atomic step. Of two threads that arrive
  // together, one goes on and the other gets BW_E_BUSY without waiting. Every return after this
  // line must clear the flag first, or the stream stays busy for good.
  if (stream->in_call.exchange(true)) return BW_E_BUSY;
  char* chunk = static_cast<char*>(malloc(k_chunk_bytes));
  if (chunk == nullptr) {
    stream->in_call = false;
    return BW_E_NO_MEMORY;
  }
  // A copy, so that units and count hold for this call only; the rest stays as it was at the open.
  bw_options o = stream->options;
  o.units = units;
  o.lines = count;
  CallbackOutput out{write, context, chunk};
  t_in_run = true;
  BridgeResult result = bridge_run_stream(
      bridge_set(stream->set), o, stream->state,
      BridgeOutput{write_to_callback, &out, nullptr, {}, {}}, nullptr);
  // Each call hands on its own rest, so no text waits in a chunk for the next call.
  if (result.status == BW_OK && out.used > 0 &&
      out.write(out.context, chunk, out.used) != 0)
    result.status = BW_E_STOPPED;
  t_in_run = false;
  stream->in_call = false;
  free(chunk);
  if (result.status == BW_OK && result.pieces == 0) return BW_E_NO_TEXT;
  return result.status;
}

bw_status bw_stream_next(bw_stream* stream, bw_units units, int32_t count,
                         char* buffer, size_t capacity, size_t* length) {
  if (length != nullptr) *length = 0;
  // Tested here because bw_stream_next_to never sees the buffer; it receives only the context.
  if (buffer == nullptr && capacity > 0) return BW_E_ARGUMENT;
  BufferOutput out{buffer, capacity};
  // The lambda fits write_to_buffer to the type of a caller's callback. Its constant 0 means go
  // on, so a full buffer does not stop the run and length still counts everything.
  bw_status status = bw_stream_next_to(
      stream, units, count,
      [](void* context, const char* bytes, size_t n) {
        write_to_buffer(context, bytes, n);
        return 0;
      },
      &out);
  // Also reached when the call was refused: length is then 0, and the buffer becomes an empty
  // string.
  if (capacity > 0)
    buffer[out.length < capacity - 1 ? out.length : capacity - 1] = '\0';
  if (length != nullptr) *length = out.length;
  // A call without text has already returned BW_E_NO_TEXT by now, so only the truncation is left
  // to tell.
  if (status != BW_OK) return status;
  return out.length >= capacity ? BW_E_TRUNCATED : BW_OK;
}

void bw_stream_close(bw_stream* stream) {
  // Does nothing while a call is under way, so a callback cannot free the stream that is feeding
  // it; the caller has to close it again afterwards. The set stays open, as the stream only
  // borrowed it.
  if (stream == nullptr || stream->in_call) return;
  bridge_stream_free(stream->state);
  delete stream;
}

}  // extern "C"

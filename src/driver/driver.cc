#include "driver/driver.h"

#include <cstring>

#include "authoring/follow.h"
#include "authoring/load_index.h"
#include "authoring/samples.h"
#include "authoring/trace.h"
#include "authoring/verify.h"
#include "authoring/word_forms_listing.h"
#include "driver/command_line.h"
#include "driver/load_statistics.h"
#include "driver/themes.h"
#include "forms/compound.h"
#include "output/color.h"
#include "output/document.h"
#include "output/line_output.h"
#include "output/paragraph.h"
#include "output/status_line.h"
#include "platform/arena.h"
#include "platform/console.h"
#include "platform/fatal.h"
#include "platform/system.h"
#include "platform/terminal.h"
#include "structures/sentence.h"
#include "structures/structure_file.h"
#include "util/byte_blocks.h"
#include "util/encoding.h"
#include "util/paths.h"
#include "util/random.h"
#include "util/settings.h"
#include "util/text.h"
#include "util/tool_hook.h"
#include "vocabulary/word_draw.h"
#include "vocabulary/word_file.h"
#include "vocabulary/word_report.h"
#include "vocabulary/word_store.h"

namespace {

// How many sentence calls in a row may deliver nothing before the run ends
// as if its length had been reached (no templates, or only empty ones).
constexpr int k_max_empty_sentences = 1000;

struct DriverState {
  ShortString program_name;
  ShortString data_directory;
  int32_t mem_at_start = 0;
  // The default word file as it was found with the data directory, so that
  // its load need not look it up again; empty when it was not found there.
  ShortString default_word_file;
  ShortString default_word_file_found;
  // A document's run sends its messages to standard error until the
  // document starts; this is where the console wrote before.
  bool messages_diverted = false;
  ConsoleDiversion before_messages = {nullptr, nullptr};
};
constinit DriverState state;

const char k_header[] = "Babblewright:";
const char k_version[] = "1.0";

// A run that counts sentences, paragraphs or words, or writes a document:
// every piece passes through count_piece on its way to the formatter.
struct CountState {
  bool document = false;
  int64_t words_left = 0;  // UNITS=WORDS: words still to write
  bool sentence_has_text = false;
  bool in_word = false;
  bool cut = false;  // the last word is in: the rest of the sentence goes
  // Where the counted pieces go on to: the formatter, or a tool (TRACE)
  // that passes them on to it.
  SentenceSink next_sink = write_sentence;
  // A piece cut after its last word, with its sentence end and closing
  // blank, and the room a piece has behind it.
  char cut_piece[ShortString::k_max_length + 2 + ShortString::k_block] = {};
};
constinit CountState count;

void pass_piece(std::string_view piece) {
  count.next_sink(piece);
  if (count.document) add_to_sentence(piece);
}

// The piece up to the end of its last word to be written, that word ended
// as a sentence: a trailing "," ";" or ":" dropped (unless it is the whole
// word), then "." unless it ends in ".", "!" or "?".
std::string_view cut_after_word(std::string_view piece, size_t word_start,
                                size_t word_end) {
  size_t end = word_end;
  while (
      end > word_start + 1 &&
      (piece[end - 1] == ',' || piece[end - 1] == ';' || piece[end - 1] == ':'))
    --end;
  size_t n = end;
  std::memcpy(count.cut_piece, piece.data(), n);
  char last = piece[end - 1];
  if (last != '.' && last != '!' && last != '?') count.cut_piece[n++] = '.';
  if (n <= static_cast<size_t>(ShortString::k_max_length))
    count.cut_piece[n++] = ' ';
  return std::string_view(count.cut_piece, n);
}

// The words that start in a piece (after a blank, or at its start when
// the word before is done), eight bytes at a time, and whether it holds a
// byte that is not blank. A piece has room behind it to be read in blocks.
struct PieceWords {
  int64_t starts;
  bool has_text;
};
PieceWords words_in_piece(std::string_view piece, bool in_word) {
  constexpr uint64_t k_lowest_bits = 0x0101010101010101u;
  PieceWords found = {0, false};
  uint64_t blank_before = in_word ? 0 : 0x80;  // the byte before the first
  for (size_t i = 0; i < piece.size(); i += 8) {
    uint64_t blanks = bytes_equal(load_block(piece.data() + i), ' ');
    uint64_t texts = ~blanks & k_high_bits;
    if (piece.size() - i < 8)
      texts &= (uint64_t{1} << (8 * (piece.size() - i))) - 1;
    uint64_t starts = texts & ((blanks << 8) | blank_before);
    // One high bit a byte: their count gathers in the top byte.
    found.starts += static_cast<int64_t>(((starts >> 7) * k_lowest_bits) >> 56);
    found.has_text |= texts != 0;
    blank_before = blanks >> 56;
  }
  return found;
}

// UNITS=WORDS: a piece whose words all fit is counted whole; the one that
// holds the last word is looked at byte by byte, to cut it there.
[[gnu::noinline]] void count_words_of_piece(std::string_view piece) {
  PieceWords words = words_in_piece(piece, count.in_word);
  if (words.starts < count.words_left && !piece.empty()) {
    count.words_left -= words.starts;
    count.sentence_has_text |= words.has_text;
    count.in_word = piece.back() != ' ';
    pass_piece(piece);
    return;
  }
  for (size_t i = 0; i < piece.size(); ++i) {
    bool blank = piece[i] == ' ';
    if (!blank) count.sentence_has_text = true;
    if (!blank && !count.in_word && --count.words_left == 0) {
      size_t end = i;
      while (end < piece.size() && piece[end] != ' ') ++end;
      count.cut = true;
      pass_piece(cut_after_word(piece, i, end));
      return;
    }
    count.in_word = !blank;
  }
  pass_piece(piece);
}

void count_piece(std::string_view piece) {
  if (count.cut) return;
  if (count.words_left > 0) {
    count_words_of_piece(piece);
    return;
  }
  // Most pieces show their first character at once.
  for (size_t i = 0; i < piece.size() && !count.sentence_has_text; ++i)
    count.sentence_has_text = piece[i] != ' ';
  pass_piece(piece);
}

constexpr const char* k_unit_names[] = {"lines", "sentences", "paragraphs",
                                        "words"};

// Whether the run has written its count.
bool count_reached(const Settings& s, int32_t sentences, int32_t paragraphs) {
  switch (s.units) {
    case CountUnit::Lines:
      return line_number() >= s.line_target;
    case CountUnit::Sentences:
      return sentences >= s.line_target;
    case CountUnit::Paragraphs:
      return paragraphs >= s.line_target;
    case CountUnit::Words:
      return count.cut;
  }
  return true;
}

// The installed layout keeps the data in share/babblewright beside bin/.
ShortString find_data_directory(const ShortString& program_directory,
                                const ShortString& word_file_name,
                                ShortString* found) {
  if (find_file(program_directory + word_file_name, found))
    return program_directory;
  found->clear();
  ShortString directory = program_directory;
  if (!directory.empty() && is_path_separator(directory.back()))
    directory.cut(directory.length() - 1);
  if (upper_case(file_name_part(directory)) == "BIN") {
    ShortString installed =
        directory_part(directory) + "share/babblewright/";
    if (directory_exists(installed)) return installed;
  }
  return program_directory;
}

// The end of every run that gets to its end: the banner back on the status
// line in place of the last spinner, then the exit.
[[noreturn]] void finish_run(int exit_code) {
  put_status_text(0, 0, k_banner, k_status_attribute);
  end_program(exit_code);
}

// "UTF-16 (little-endian)" or "UTF-16 (big-endian)" when the data file's
// first bytes say so, else empty. The file is read again only on the way
// to a message.
std::string_view utf16_encoding_of(const ShortString& name) {
  DataFile file;
  if (open_data_file(&file, name) != LoadStatus::Loaded) return {};
  Utf16Guess guess = guess_utf16(
      std::string_view(reinterpret_cast<const char*>(file.buffer), file.end));
  if (!guess.utf16) return {};
  return guess.big_endian ? "UTF-16 (big-endian)" : "UTF-16 (little-endian)";
}

// A data file in UTF-16, which reads as garbled bytes: the run ends as for
// a missing file, in the same form ("Word file \"NAME\" ..." alone, or
// "\"NAME\" structure file ..." between empty lines), with the encoding
// named in place of other advice.
void stop_if_utf16(const ShortString& name, bool word_file,
                   const ShortString& as_given) {
  std::string_view encoding = utf16_encoding_of(name);
  if (encoding.empty()) return;
  if (!word_file) write_line("");
  write_text(word_file ? "Word file \"" : "\"");
  write_text(upper_case(name));
  write_text(word_file ? "\" is " : "\" structure file is ");
  write_text(ShortString(encoding));
  write_line(": save it as UTF-8!");
  if (!word_file) write_line("");
  if (!console_is_terminal())
    write_diagnostic({as_given.view(), ": the file is ", encoding,
                      ", which the program does not read; save it as UTF-8"});
  end_program(1);
}

// The run-time errors of a load end the run as they always have: one line
// on standard error naming the file as found, and the error's code.
[[noreturn]] void stop_for_load_error(const LoadResult& result) {
  CString file = c_string(result.file);
  const char* name = result.file.empty() ? nullptr : file.text;
  switch (result.status) {
    case LoadStatus::BadMask:
      // A UTF-16 file's first mask is its byte-order mark: the line says
      // what is wrong with the file, before the error that ends the run.
      if (std::string_view encoding = utf16_encoding_of(result.file);
          !encoding.empty())
        write_diagnostic({result.file.view(), ": the file is ", encoding,
                          ", which the program does not read; save it as "
                          "UTF-8"});
      fatal_runtime_error(RuntimeError::InvalidNumericFormat, name,
                          result.line);
    case LoadStatus::NoMemory:
      fatal_runtime_error(RuntimeError::HeapOverflow);
    case LoadStatus::Loaded:
    case LoadStatus::NotFound:
    case LoadStatus::ReadFailed:
      break;
  }
  fatal_runtime_error(RuntimeError::ReadError, name, 0);
}

StructureOptions structure_options() {
  const Settings& s = settings();
  StructureOptions options;
  options.builtins = !s.no_builtin;
  options.force_choice = s.do_given;
  options.forced_choice = s.do_choice;
  return options;
}

bool load_tool_word_file(bool bad_masks_as_zero) {
  return load_words(settings().word_file, bad_masks_as_zero);
}

bool load_tool_structure_file() {
  return load_structure_set(settings().structure_file);
}

// The clock, and with it the time-zone file, is read only by a run that
// draws and has no seed given.
void seed_from_clock_unless_given() {
  if (settings().seed_given) return;
  LocalTime now = local_time();
  set_random_seed(
      seed_from_clock(now.hour, now.minute, now.second, now.hundredths));
}

// The tools' reports are read with line tools ("grep 'error$'"): they end
// their lines with LF unless EOL=CRLF asks for CR LF. Text keeps CR LF.
LineOptions tool_line_options(const Settings& s) {
  LineOptions options = line_options_of(s);
  options.lf_line_ends = !s.crlf_given;
  return options;
}

void main_sequence(int argc, char** argv) {
  set_default_settings(own_program_path(argc > 0 ? argv[0] : nullptr));
  state.mem_at_start = static_cast<int32_t>(arena_free_bytes());
  set_sentence_sink(write_sentence);
  read_command_line(argc, argv);
  const Settings& s = settings();
  if (s.refused) end_program(k_exit_refused);
  if (s.seed_given) set_random_seed(s.seed);
  set_line_options(line_options_of(s));
  bool tool = s.list_themes ||
              (!s.show_help &&
               (s.follow || s.verify || s.forms || s.samples || s.trace));
  if (tool) set_line_options(tool_line_options(s));
  if (s.list_themes) {
    seed_from_clock_unless_given();
    write_theme_list(theme_directories_from_environment(state.data_directory));
    finish_run(0);
  }
  if (s.show_version && !s.show_help) {
    write_line(ShortString("Babblewright ") + k_version);
    finish_run(0);
  }
  if (s.theme_missing) {
    report_missing_theme(
        theme_directories_from_environment(state.data_directory), s.theme_name);
    end_program(1);
  }
  // The tools for data-file authors write their own report, no text.
  if (s.follow && !s.show_help) {
    mutable_settings().pause_rate = 0;  // nobody is there to press a key
    set_line_options(tool_line_options(s));
    seed_from_clock_unless_given();
    finish_run(follow_data_files(s.sample_count, s.trace));
  }
  if (s.verify && !s.show_help) finish_run(verify_data_files());
  if (s.forms && !s.show_help) finish_run(list_word_forms());
  seed_from_clock_unless_given();
  if (s.samples && !s.show_help)
    finish_run(write_samples(s.sample_count, s.trace));
  if (s.trace && !s.show_help) {
    mutable_settings().pause_rate = 0;
    set_line_options(tool_line_options(s));
    start_trace();
  }

  // A document has nothing before it.
  if (s.format != OutputFormat::Plain && !s.show_help && !s.trace) {
    mutable_settings().pause_rate = 0;
    set_line_options(line_options_of(s));
    state.before_messages = divert_console(write_to_standard_error, nullptr);
    state.messages_diverted = true;
  } else {
    write_line("");
    write_line("");
  }
  if (s.show_info || s.show_help) {
    write_line(k_banner);
    write_line("");
  }
  if (!s.show_help && !load_words(s.word_file, false)) end_program(1);
  if (s.show_info && !s.show_help) write_word_report();
  if (!s.show_help) require_a_word();
  if (s.show_info) report_load_statistics();
  if (s.show_help) {
    write_usage_screen();
    end_program(0);
  }
}

}  // namespace

void init_all_modules() {
  init_settings();
  init_tool_hook();
  init_line_output();
  init_status_line();
  init_paragraph();
  reset_loaded_data();
  set_tool_loads(ToolLoads{load_tool_word_file, load_tool_structure_file,
                           reset_loaded_data});
  state = DriverState();
}

void reset_loaded_data() {
  init_word_store();
  init_word_draw();
  init_compound();
  init_sentences();
  init_structure_file();
  init_arena(k_default_arena_bytes);
}

bool load_words(const ShortString& name, bool bad_masks_as_zero) {
  WordFileOptions options;
  options.bad_masks_as_zero = bad_masks_as_zero;
  bool found_before =
      name == state.default_word_file && !state.default_word_file_found.empty();
  LoadResult result = load_word_file(
      data_file_source(found_before ? state.default_word_file_found : name),
      options);
  if (result.loaded()) return true;
  if (result.status != LoadStatus::NotFound) stop_for_load_error(result);
  // In pieces: a long name must not push the end of the line past 255.
  write_text("Word file \"");
  write_text(upper_case(name));
  write_line("\" not found!");
  // Named as the user gave it when it is the file they chose.
  const Settings& s = settings();
  report_unreadable_file(name == s.word_file ? s.word_file_as_given : name,
                         name);
  return false;
}

bool load_structure_set(const ShortString& name) {
  LoadResult result =
      load_structure_file(data_file_source(name), structure_options());
  switch (result.status) {
    case LoadStatus::Loaded:
      return true;
    case LoadStatus::NotFound:
      write_line("");
      write_line("\"" + upper_case(name) + "\" structure file missing!");
      write_line("");
      report_unreadable_file(settings().structure_file_as_given, name);
      return false;
    case LoadStatus::NoMemory:
      write_line("Insufficient memory. [" +
                 number_to_text(static_cast<int32_t>(arena_largest_block())) +
                 "/" + number_to_text(k_structure_store_bytes) + "]");
      return false;
    default:
      stop_for_load_error(result);
  }
}

void set_default_settings(const ShortString& program_path) {
  state.program_name =
      upper_case(trim(strip_extension(file_name_part(program_path))));
  ShortString program_directory = directory_part(program_path);
  state.data_directory =
      find_data_directory(program_directory, state.program_name + ".DCT",
                          &state.default_word_file_found);
  init_settings();
  Settings& s = mutable_settings();
  s.structure_file = state.data_directory + state.program_name + ".SEN";
  s.word_file = state.data_directory + state.program_name + ".DCT";
  state.default_word_file = s.word_file;
  s.structure_file_as_given = s.structure_file;
  s.word_file_as_given = s.word_file;
}

namespace {

void write_header(const Settings& s) {
  if (!s.quiet) {
    set_color(s.header_color > 0 ? s.header_color
                                 : derived_header_color(s.main_color));
    write_line(k_header);
    write_line("");
  }
  set_color(s.main_color);
}

// The run of a document or of an exact count. The formatter lays out every
// piece as in a plain run, so its draws, and with them the paragraph ends
// and the text, are those of that run; a document only diverts its output.
bool generate_counted(const Settings& s) {
  uint32_t seed = random_state.seed;
  count = CountState();
  count.document = s.format != OutputFormat::Plain && !s.trace;
  if (s.units == CountUnit::Words) count.words_left = s.line_target;
  if (count.document) {
    // Its messages go to standard error; the document alone to standard
    // output.
    load_structures();
    require_a_template();
    if (state.messages_diverted) {
      divert_console(state.before_messages.capture,
                     state.before_messages.context);
      state.messages_diverted = false;
    }
    begin_document(document_options_of(s, seed));
  } else {
    write_header(s);
  }
  Layout layout = layout_of(s);
  if (s.units != CountUnit::Lines) layout.line_target = INT32_MAX;
  set_layout(layout);
  start_paragraph();
  set_line_number(1);
  load_structures();
  require_a_template();
  SentenceSink before_count = sentence_sink;
  count.next_sink = before_count;
  set_sentence_sink(count_piece);
  int32_t sentences = 0;
  int32_t paragraphs = 0;
  int empty_calls = 0;
  do {
    clear_paragraph_pending();
    count.sentence_has_text = false;
    count.in_word = false;
    produce_sentence(0);
    bool had_text = count.sentence_has_text;
    if (count.document) end_sentence();
    if (had_text) ++sentences;
    if (paragraph_pending() && !count.cut) {
      if (!count.document || end_document_paragraph()) ++paragraphs;
      // The last paragraph ends with the text.
      if (!count_reached(s, sentences, paragraphs)) end_paragraph();
    }
    empty_calls = had_text ? 0 : empty_calls + 1;
    if (empty_calls >= k_max_empty_sentences) break;
  } while (!count_reached(s, sentences, paragraphs));
  set_sentence_sink(before_count);
  bool reached = count_reached(s, sentences, paragraphs);
  if (count.document) {
    finish_document();
  } else {
    write_line("");
    write_line("");
    set_color(3);
  }
  if (!reached)
    write_diagnostic(
        {"the templates write no more text: the run stops short "
         "of its count of ",
         number_to_text(s.line_target).view(), " ",
         k_unit_names[static_cast<int>(s.units)]});
  return reached;
}

}  // namespace

bool generate_text() {
  const Settings& s = settings();
  if (s.trace) {
    load_structures();
    require_a_template();
    begin_traced_output();
  }
  // TRACE counts as the run it repeats does, but writes no document.
  if (s.units != CountUnit::Lines ||
      (!s.trace && s.format != OutputFormat::Plain)) {
    bool reached = generate_counted(s);
    if (s.trace) finish_trace();
    return reached;
  }
  write_header(s);
  set_layout(layout_of(s));
  start_paragraph();
  set_line_number(1);
  load_structures();
  require_a_template();
  int empty_calls = 0;
  do {
    clear_paragraph_pending();
    int32_t before = pieces_passed();
    produce_sentence(0);
    if (paragraph_pending()) end_paragraph();
    empty_calls = pieces_passed() == before ? empty_calls + 1 : 0;
    // A structure file that yields no text would never reach the target.
    if (empty_calls >= k_max_empty_sentences) break;
  } while (line_number() < s.line_target);
  write_line("");
  write_line("");
  set_color(3);
  if (s.trace) finish_trace();
  return true;
}

void load_structures() {
  if (structure_table().structures_loaded) return;
  if (!load_structure_set(settings().structure_file)) end_program(1);
}

void require_a_word() {
  const WordStore& store = word_store();
  bool any = has_drawable_word(store);
  bool garbled = false;  // a word of UTF-16 text starts with its NUL byte
  for (int k = 0; k < k_category_count; ++k) {
    if (store.filled_count[k] == 0) continue;
    const unsigned char* word = store.word_lists[k][0];
    garbled |= word[0] > 0 && word[1] == 0;
  }
  const Settings& s = settings();
  if (!any || garbled) stop_if_utf16(s.word_file, true, s.word_file_as_given);
  if (any) return;
  // In pieces, as the message of a missing word file.
  write_text("Word file \"");
  write_text(upper_case(s.word_file));
  write_line("\" has no word!");
  if (!console_is_terminal())
    write_diagnostic({s.word_file_as_given.view(),
                      ": no word: a word line is a mask and a word, as "
                      "\"1 teapot\""});
  end_program(1);
}

void require_a_template() {
  const StructureTable& table = structure_table();
  const Settings& s = settings();
  if (table.template_count == 0) {
    stop_if_utf16(s.structure_file, false, s.structure_file_as_given);
  } else {
    // A UTF-16 header reads as "-", a NUL byte, and so on.
    const unsigned char* header =
        table.structure_store +
        table.stored_lines[table.template_line[1]].position;
    if (header[0] > 1 && header[2] == 0)
      stop_if_utf16(s.structure_file, false, s.structure_file_as_given);
    return;
  }
  write_line("");
  write_line("\"" + upper_case(s.structure_file) +
             "\" structure file has no template!");
  write_line("");
  if (!console_is_terminal())
    write_diagnostic({s.structure_file_as_given.view(),
                      ": no template: a template starts with a line that "
                      "begins with -"});
  end_program(1);
}

const ShortString& program_name() { return state.program_name; }
const ShortString& data_directory() { return state.data_directory; }
int32_t mem_at_start() { return state.mem_at_start; }

int run_program(int argc, char** argv) {
  init_all_modules();
  init_console();
  init_terminal();
  put_status_text(0, 0, k_banner, k_status_attribute);
  main_sequence(argc, argv);
  finish_run(generate_text() ? 0 : k_exit_count_not_reached);
}

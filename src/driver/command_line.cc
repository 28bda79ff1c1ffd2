#include "driver/command_line.h"

#include <cstdint>
#include <string_view>

#include "driver/driver.h"
#include "output/line_output.h"
#include "platform/system.h"
#include "util/paths.h"
#include "util/settings.h"
#include "util/text.h"

namespace {

// Margin and indent beyond this would leave no room for text on a line.
constexpr int32_t k_max_blanks = 128;
constexpr int32_t k_max_pause_rate = 256;
constexpr int32_t k_max_color = 15;
// Width and paragraph chance have no bound of their own but a 16-bit home.
constexpr int32_t k_max_short_setting = 32767;

// The numeric settings held as whole 32-bit numbers while the parameters are
// read, so that every bound sees the value as given, not its low bits.
struct Numbers {
  int32_t line_target;
  int32_t width;
  int32_t paragraph_chance;
  int32_t pause_rate;
  int32_t main_color;
  int32_t header_color;
  int32_t margin;
  int32_t indent;
};

Numbers numbers_of(const Settings& s) {
  return Numbers{s.line_target,     s.width,          s.paragraph_chance,
                 s.pause_rate,      s.main_color,     s.header_color,
                 s.margin.length(), s.indent.length()};
}

int32_t bounded(int32_t n, int32_t low, int32_t high) {
  return n < low ? low : (n > high ? high : n);
}

void apply_bounds(Numbers* n) {
  n->line_target = bounded(n->line_target, 1, INT32_MAX);
  n->width = bounded(n->width, 1, k_max_short_setting);
  n->paragraph_chance = bounded(n->paragraph_chance, 1, k_max_short_setting);
  n->pause_rate = bounded(n->pause_rate, 0, k_max_pause_rate);
  n->main_color = bounded(n->main_color, 0, k_max_color);
  n->header_color = bounded(n->header_color, -1, k_max_color);
  n->margin = bounded(n->margin, 0, k_max_blanks);
  n->indent = bounded(n->indent, 0, k_max_blanks);
}

void store_numbers(const Numbers& n, Settings* s) {
  s->line_target = n.line_target;
  s->width = static_cast<int16_t>(n.width);
  s->paragraph_chance = static_cast<int16_t>(n.paragraph_chance);
  s->pause_rate = static_cast<int16_t>(n.pause_rate);
  s->main_color = static_cast<int16_t>(n.main_color);
  s->header_color = static_cast<int16_t>(n.header_color);
  s->margin = spaces(n.margin);
  s->indent = spaces(n.indent);
}

ShortString normalise(const char* parameter) {
  ShortString text = trim(upper_case(ShortString(parameter)));
  int start = 0;
  while (start < text.length() && (text[start] == '-' || text[start] == '/'))
    ++start;
  return right_part(text, text.length() - start);
}

bool starts_with(const ShortString& text, std::string_view prefix) {
  return text.view().substr(0, prefix.size()) == prefix;
}

// The text after its first `count` characters.
ShortString after(const ShortString& text, size_t count) {
  return right_part(text, text.length() - static_cast<int>(count));
}

// The test "starts with X=, else starts with X": true when either holds,
// with *value the rest of the text after the prefix that matched.
bool option_value(const ShortString& text, std::string_view letters,
                  ShortString* value) {
  if (!starts_with(text, letters)) return false;
  ShortString rest = after(text, letters.size());
  *value = !rest.empty() && rest[0] == '=' ? after(rest, 1) : rest;
  return true;
}

// The name a file option stands for: the default extension when it has none,
// and the data directory's file of that name when there is one.
ShortString file_value(ShortString value, const char* extension) {
  if (strip_extension(value) == value) value += extension;
  // A rooted name is taken as given: put behind the data directory it would
  // name some other file.
  if (!value.empty() && is_path_separator(value[0])) return value;
  ShortString beside = data_directory() + value;
  return file_exists(beside) ? beside : value;
}

// The options for people who write data files. Their first letters are
// taken by no option group, so the second pass leaves them alone.
void authoring_option(const ShortString& text, Settings* s) {
  if (text == "VERIFY") s->verify = true;
  if (text == "TRACE") s->trace = true;
  if (text == "NOBUILTIN") s->no_builtin = true;
  if (text == "FORMS") s->forms = true;
  if (starts_with(text, "FORMS=")) {
    s->forms = true;
    s->forms_mask = static_cast<int16_t>(
        static_cast<uint16_t>(text_to_number(after(text, 6))));
  }
  if (starts_with(text, "DO=")) {
    s->do_given = true;
    s->do_choice = static_cast<int16_t>(
        static_cast<uint16_t>(text_to_number(after(text, 3))));
  }
}

void first_pass(const ShortString& text, Settings* s) {
  authoring_option(text, s);
  if (text == "?" || text == "HELP") s->show_help = true;
  if (text == "!" || text == "INFO") s->show_info = true;
  if (text == "Q") s->quiet = true;
}

void second_pass(const ShortString& text, Numbers* n, Settings* s) {
  ShortString value;
  if (option_value(text, "L", &value)) n->line_target = text_to_number(value);
  if (option_value(text, "W", &value)) n->width = text_to_number(value);
  if (option_value(text, "PR", &value)) {
    n->pause_rate = text_to_number(value);
  } else if (option_value(text, "P", &value)) {
    n->paragraph_chance = text_to_number(value);
  }
  if (option_value(text, "C", &value)) {
    n->main_color = text_to_number(value);
    s->color_on = true;
  }
  if (option_value(text, "H", &value)) {
    n->header_color = text_to_number(value);
    s->color_on = true;
  }
  if (option_value(text, "M", &value)) n->margin = text_to_number(value);
  // INFO asks for the reports and nothing else, like "!".
  if (text != "INFO" && option_value(text, "I", &value))
    n->indent = text_to_number(value);
  if (starts_with(text, "FW:") || starts_with(text, "FW="))
    s->word_file = file_value(after(text, 3), ".DCT");
  if (starts_with(text, "FS:") || starts_with(text, "FS="))
    s->structure_file = file_value(after(text, 3), ".SEN");
  if (option_value(text, "SEED", &value)) {
    s->seed_given = true;
    s->seed = static_cast<uint32_t>(text_to_number(value));
  }
}

}  // namespace

void read_command_line(int argc, const char* const* argv) {
  Settings& s = mutable_settings();
  for (int i = 1; i < argc; ++i) first_pass(normalise(argv[i]), &s);
  if (argc < 2 || s.show_help) return;
  Numbers numbers = numbers_of(s);
  for (int i = 1; i < argc; ++i) {
    second_pass(normalise(argv[i]), &numbers, &s);
    apply_bounds(&numbers);
    store_numbers(numbers, &s);
  }
}

void write_usage_screen() {
  const Settings& s = settings();
  const ShortString name = program_name();
  write_line("Usage:  " + name + " [parameters] [> outfile.ext]");
  write_line("");
  write_line("Parameters:");
  write_line("");
  write_line("  L=#,L#     Set length, # = approximate number of lines   [" +
             number_to_text(s.line_target) + "]");
  write_line("  W=#,W#     Set width,  # = number of characters/line     [" +
             number_to_text(s.width) + "]");
  write_line("  M=#,M#     Set margin, # = number of characters          [" +
             number_to_text(s.margin.length()) + "]");
  write_line("  I=#,I#     Set indent, # = number of spaces              [" +
             number_to_text(s.indent.length()) + "]");
  write_line(
      "  C=#,C#     Set main color,    # = color number           [None/" +
      number_to_text(s.main_color) + "]");
  write_line(
      "  H=#,H#     Set header color,  # = color number           [dependant]");
  write_line(
      "  !,INFO     Show info on loaded data                      [Off]");
  write_line("  PR=#,PR#   Set the pause rate,     # = number of lines   [" +
             number_to_text(s.pause_rate) + "]");
  write_line("  FW=@,FW:@  Specify word-file,      @ = filename          [~" +
             file_name_part(s.word_file) + "]");
  write_line("  FS=@,FS:@  Specify structure-file, @ = filename          [~" +
             file_name_part(s.structure_file) + "]");
  write_line(
      "  Q          Turn on quiet mode (no \"Babblewright\" header) [Off]");
  write_line("");
  write_line("Example:  " + name + " /L=20 -w=60 c=14 I4 !");
  write_line("");
  // Options added since, one line each, after the lines above.
  write_line(
      "  VERIFY     Check the data files, report every finding    [Off]");
  write_line(
      "  FORMS=#    List every word's forms, # = category mask    [Off]");
  write_line(
      "  TRACE      Show where each sentence came from            [Off]");
  write_line(
      "  DO=#       Force choice #, as a :DO-# line would         [Off]");
  write_line(
      "  NOBUILTIN  Templates only: no built-ins, no outbursts    [Off]");
  write_line("");
}

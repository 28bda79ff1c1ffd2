#include "driver/command_line.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "driver/driver.h"
#include "driver/themes.h"
#include "output/line_output.h"
#include "platform/console.h"
#include "platform/system.h"
#include "util/option_table.h"
#include "util/paths.h"
#include "util/settings.h"
#include "util/text.h"

namespace {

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

// The command line's policy: a value outside the option's range is taken
// as the nearest bound.
void bound(int32_t* n, OptionId id) {
  const OptionEntry& o = option_entry(id);
  *n = *n < o.low ? static_cast<int32_t>(o.low)
                  : (*n > o.high ? static_cast<int32_t>(o.high) : *n);
}

void apply_bounds(Numbers* n) {
  bound(&n->line_target, OptionId::Lines);
  bound(&n->width, OptionId::Width);
  bound(&n->paragraph_chance, OptionId::ParagraphChance);
  bound(&n->pause_rate, OptionId::PauseRate);
  bound(&n->main_color, OptionId::MainColor);
  bound(&n->header_color, OptionId::HeaderColor);
  bound(&n->margin, OptionId::Margin);
  bound(&n->indent, OptionId::Indent);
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

// Trimmed and without its leading run of "-" and "/", in the letter case
// it was written in; normalise upper-cases this.
ShortString stripped(const char* parameter) {
  ShortString text = trim(ShortString(parameter));
  int start = 0;
  while (start < text.length() && (text[start] == '-' || text[start] == '/'))
    ++start;
  return right_part(text, text.length() - start);
}

ShortString normalise(const char* parameter) {
  return upper_case(stripped(parameter));
}

// How the choices of FORMAT= and UNITS= map to the settings.
static_assert(std::size(k_format_choices) ==
              option_entry(OptionId::Format).high + 1);

constexpr const char* letters(OptionId id) { return option_entry(id).letters; }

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

// Whether the parameter is one of the option's command-line forms.
bool names_option(const ShortString& text, const OptionEntry& option) {
  if (option.forms == nullptr) return false;
  std::string_view forms = option.forms;
  for (;;) {
    size_t bar = forms.find('|');
    std::string_view form = forms.substr(0, bar);
    if (form.back() == '*') {
      if (starts_with(text, form.substr(0, form.size() - 1))) return true;
    } else if (form.back() == '=' || form.back() == ':') {
      if (starts_with(text, form)) return true;
    } else if (text.view() == form) {
      return true;
    }
    if (bar == std::string_view::npos) return false;
    forms.remove_prefix(bar + 1);
  }
}

// For the warning about a parameter that matches no option.
bool matches_an_option(const ShortString& text) {
  for (const OptionEntry& option : k_options)
    if (names_option(text, option)) return true;
  return false;
}

bool is_path(const ShortString& value) {
  return value.view().find('/') != std::string_view::npos;
}

// The default extension for a name that has none: for a path, by its last
// component alone.
ShortString completed(ShortString value, const char* extension) {
  ShortString name = is_path(value) ? file_name_part(value) : value;
  if (strip_extension(name) == name) value += extension;
  return value;
}

// The name a file option stands for: the default extension when it has none,
// and the data directory's file of that name when there is one. A path is
// taken as written (letter case too), from the current directory.
ShortString file_value(ShortString value, const ShortString& as_written,
                       const char* extension) {
  if (is_path(as_written)) return completed(as_written, extension);
  value = completed(value, extension);
  // A rooted name is taken as given: put behind the data directory it would
  // name some other file.
  if (!value.empty() && is_path_separator(value[0])) return value;
  ShortString beside = data_directory() + value;
  return file_exists(beside) ? beside : value;
}

void choose_word_file(const ShortString& value, const ShortString& as_written,
                      Settings* s) {
  s->word_file_as_given = completed(as_written, ".DCT");
  s->word_file = file_value(value, as_written, ".DCT");
}

void choose_structure_file(const ShortString& value,
                           const ShortString& as_written, Settings* s) {
  s->structure_file_as_given = completed(as_written, ".SEN");
  s->structure_file = file_value(value, as_written, ".SEN");
}

// A value that means nothing to its option, kept until the bounds have
// made the setting's value, for the warning.
struct Misread {
  const char* letters = nullptr;  // nullptr while every value made sense
  ShortString value;
  const char* problem = "";
  const char* setting = "";
  const int32_t* result = nullptr;  // nullptr when `setting` holds it
  // No setting is made of it: the warning is `problem` alone, and the run
  // stops.
  bool refused = false;
};

Misread refusal(const char* problem) {
  Misread bad;
  bad.problem = problem;
  bad.refused = true;
  return bad;
}

// A theme is looked up in the theme directories alone, never as a path:
// the messages name the files where they were found.
void choose_theme(const ShortString& name, Settings* s, Misread* bad) {
  if (const char* problem = theme_name_problem(name.view())) {
    *bad = refusal(problem);
    return;
  }
  ShortString word_file;
  ShortString structure_file;
  s->theme_name = name;
  s->theme_missing =
      find_theme(theme_directories_from_environment(data_directory()), name,
                 &word_file, &structure_file) < 0;
  if (s->theme_missing) return;
  s->word_file = s->word_file_as_given = word_file;
  s->structure_file = s->structure_file_as_given = structure_file;
}

// The options that are whole words. The added ones begin with letters that
// no option group takes, so the second pass leaves them alone.
void first_pass(const ShortString& text, Settings* s) {
  auto is = [&text](OptionId id) { return text == letters(id); };
  if (names_option(text, option_entry(OptionId::Help))) s->show_help = true;
  if (names_option(text, option_entry(OptionId::Info))) s->show_info = true;
  if (is(OptionId::Quiet)) s->quiet = true;
  if (is(OptionId::Version)) s->show_version = true;
  if (is(OptionId::Verify)) s->verify = true;
  if (is(OptionId::Trace)) s->trace = true;
  if (is(OptionId::NoBuiltin)) s->no_builtin = true;
  // FORMS= and SAMPLES= are read with their values, in the second pass.
  if (is(OptionId::Forms)) s->forms = true;
  if (is(OptionId::Samples)) s->samples = true;
  if (is(OptionId::Follow)) s->follow = true;
}

// text_to_number of value into *target. An empty value is the option's
// short form ("H" switches colours on) and reads as 0 without a word.
void read_number(const ShortString& value, const char* letters,
                 const char* setting, int32_t* target, Misread* bad) {
  if (!parse_number(value.view(), target) && !value.empty())
    *bad = Misread{letters, value, "is not a number", setting, target};
}

// For an option with no short form, where an empty value is misread too;
// a misread value is 0, which `setting` says.
void read_whole_number(const ShortString& value, const char* letters,
                       const char* setting, int32_t* target, Misread* bad) {
  if (!parse_number(value.view(), target))
    *bad = Misread{letters, value, "is not a number", setting, nullptr};
}

void second_pass(const ShortString& text, const ShortString& as_written,
                 Numbers* n, Settings* s, Misread* bad) {
  ShortString value;
  if (option_value(text, letters(OptionId::Lines), &value))
    read_number(value, letters(OptionId::Lines), "lines", &n->line_target, bad);
  if (option_value(text, letters(OptionId::Width), &value)) {
    read_number(value, letters(OptionId::Width), "width", &n->width, bad);
    s->width_given = true;
  }
  if (option_value(text, letters(OptionId::PauseRate), &value)) {
    read_number(value, letters(OptionId::PauseRate), "pause rate",
                &n->pause_rate, bad);
  } else if (option_value(text, letters(OptionId::ParagraphChance), &value)) {
    read_number(value, letters(OptionId::ParagraphChance), "paragraph chance",
                &n->paragraph_chance, bad);
  }
  if (option_value(text, letters(OptionId::MainColor), &value)) {
    read_number(value, letters(OptionId::MainColor), "main colour",
                &n->main_color, bad);
    s->color_on = true;
  }
  if (option_value(text, letters(OptionId::HeaderColor), &value)) {
    read_number(value, letters(OptionId::HeaderColor), "header colour",
                &n->header_color, bad);
    s->color_on = true;
  }
  if (option_value(text, letters(OptionId::Margin), &value))
    read_number(value, letters(OptionId::Margin), "margin", &n->margin, bad);
  // INFO asks for the reports and nothing else, like "!".
  if (text != "INFO" && option_value(text, letters(OptionId::Indent), &value))
    read_number(value, letters(OptionId::Indent), "indent", &n->indent, bad);
  if (starts_with(text, "FW:") || starts_with(text, "FW="))
    choose_word_file(after(text, 3), after(as_written, 3), s);
  if (starts_with(text, "FS:") || starts_with(text, "FS="))
    choose_structure_file(after(text, 3), after(as_written, 3), s);
  // A theme is a name: its files are NAME.DCT and NAME.SEN whatever the name
  // holds, so that a "." in it never makes one file stand for both.
  if (starts_with(text, "THEME=")) choose_theme(after(as_written, 6), s, bad);
  if (text == letters(OptionId::Themes)) s->list_themes = true;
  if (starts_with(text, "FORMS=")) {
    int32_t mask = 0;
    read_whole_number(after(text, 6), "FORMS", "category mask 0", &mask, bad);
    s->forms = true;
    s->forms_mask = static_cast<int16_t>(static_cast<uint16_t>(mask));
  }
  if (starts_with(text, "SAMPLES=")) {
    s->samples = true;
    read_whole_number(after(text, 8), "SAMPLES", "1 sentence each",
                      &s->sample_count, bad);
    if (s->sample_count < 1) s->sample_count = 1;
  }
  // Kept whole, so that VERIFY judges the choice as given, not its low bits.
  if (starts_with(text, "DO=")) {
    s->do_given = true;
    read_whole_number(after(text, 3), "DO", "forced choice 0", &s->do_choice,
                      bad);
  }
  if (option_value(text, letters(OptionId::Seed), &value)) {
    s->seed_given = true;
    int32_t seed = 0;
    read_number(value, letters(OptionId::Seed), "seed 0", &seed, bad);
    bad->result = nullptr;  // "seed 0" says the value
    s->seed = static_cast<uint32_t>(seed);
  }
  if (starts_with(text, "FORMAT=")) {
    // The first choice is the plain run itself, which FORMAT= never names.
    int choice =
        choice_index(option_entry(OptionId::Format), after(text, 7).view());
    if (choice >= 1) {
      s->format = k_format_choices[choice];
    } else {
      *bad = refusal(
          "no such format; the formats are TEXT, MARKDOWN, HTML, HTMLPAGE "
          "and JSON");
    }
  }
  if (starts_with(text, "UNITS=")) {
    int choice =
        choice_index(option_entry(OptionId::Units), after(text, 6).view());
    if (choice >= 0) {
      s->units = static_cast<CountUnit>(choice);
    } else {
      *bad = refusal(
          "no such units; the units are LINES, SENTENCES, PARAGRAPHS and "
          "WORDS");
    }
  }
  if (starts_with(text, "EOL=")) {
    value = after(text, 4);
    int choice = choice_index(option_entry(OptionId::Eol), value.view());
    if (choice >= 0) {
      s->lf_line_ends = choice == 0;
      s->crlf_given = choice == 1;
    } else {
      *bad = Misread{"EOL", value, "is neither LF nor CRLF",
                     s->lf_line_ends ? "LF" : "CR LF", nullptr};
    }
  }
}

// A longer parameter is cut where every text is; FW= would then open some
// other file. Shown as it is read, so the line says what was kept.
void warn_if_cut(Run& run, const char* parameter) {
  size_t given = std::strlen(parameter);
  if (given <= static_cast<size_t>(ShortString::k_max_length)) return;
  ShortString kept(parameter);
  write_diagnostic(
      run,
      {kept.view(), ": longer than 255 characters (",
       number_to_text(static_cast<int32_t>(std::min<size_t>(given, INT32_MAX)))
           .view(),
       "), so only these first ", number_to_text(kept.length()).view(),
       " are read"});
}

// The long words people bring from other programs, and the option each
// probably meant; `value` says whether that option takes one.
struct LongWord {
  const char* word;
  const char* option;
  bool value;
};
constexpr LongWord k_long_words[] = {
    {"LINES", "L", true},           {"LENGTH", "L", true},
    {"WIDTH", "W", true},           {"MARGIN", "M", true},
    {"INDENT", "I", true},          {"COLOR", "C", true},
    {"COLOUR", "C", true},          {"HEADER", "H", true},
    {"PARAGRAPHS", "P", true},      {"PARAGRAPH", "P", true},
    {"PAUSE", "PR", true},          {"QUIET", "Q", false},
    {"WORDS", "FW", true},          {"WORDFILE", "FW", true},
    {"STRUCTURES", "FS", true},     {"STRUCTUREFILE", "FS", true},
    {"INFORMATION", "INFO", false},
};

// "; did you mean L=3?" for "--lines=3", or empty when the parameter's
// word is none of the long words.
ShortString hint_for(const ShortString& text, const ShortString& as_written) {
  int end = 0;
  while (end < text.length() && text[end] != '=') ++end;
  ShortString word = left_part(text, end);
  for (const LongWord& w : k_long_words) {
    if (!(word == w.word)) continue;
    ShortString meant = w.option;
    if (w.value)
      meant += end < text.length()
                   ? "=" + without_controls(after(as_written, end + 1).view())
                   : ShortString("=#");
    return "; did you mean " + meant + "?";
  }
  return ShortString();
}

void warn_about(Run& run, const char* parameter, const ShortString& text,
                const ShortString& as_written, const Misread& bad) {
  if (text.empty()) return;
  ShortString hint = hint_for(text, as_written);
  if (!matches_an_option(text)) {
    write_diagnostic(
        run, {parameter, ": matches no option and is ignored", hint.view()});
    return;
  }
  if (bad.refused) {
    write_diagnostic(run,
                     {without_controls(parameter).view(), ": ", bad.problem});
    return;
  }
  if (bad.letters == nullptr) return;
  ShortString result;
  if (bad.result != nullptr) result = " " + number_to_text(*bad.result);
  write_diagnostic(run, {parameter, ": read as ", bad.letters, " with value \"",
                         bad.value.view(), "\", which ", bad.problem, ": ",
                         bad.setting, result.view(), hint.view()});
}

// A line of the usage screen for an option its fixed lines leave out, in
// their columns: the form from column 3, the description from 14, "[" at 60.
void write_added_option(Run& run, const char* form, const char* description,
                        const ShortString& value) {
  constexpr int k_form_columns = 11;
  constexpr int k_description_columns = 46;
  write_line(run, "  " + pad_right(form, k_form_columns) +
                      pad_right(description, k_description_columns) + "[" +
                      value + "]");
}

}  // namespace

void read_command_line(Run& run, int argc, const char* const* argv) {
  Settings& s = run.settings;
  for (int i = 1; i < argc; ++i) first_pass(normalise(argv[i]), &s);
  if (argc < 2 || s.show_help) return;
  Numbers numbers = numbers_of(s);
  for (int i = 1; i < argc; ++i) {
    ShortString as_written = stripped(argv[i]);
    ShortString text = upper_case(as_written);
    Misread bad;
    second_pass(text, as_written, &numbers, &s, &bad);
    apply_bounds(&numbers);
    store_numbers(numbers, &s);
    warn_if_cut(run, argv[i]);
    warn_about(run, argv[i], text, as_written, bad);
    if (bad.refused) s.refused = true;
  }
}

void write_usage_screen(Run& run) {
  const Settings& s = run.settings;
  const ShortString name = program_name();
  write_line(run, "Usage:  " + name + " [parameters] [> outfile.ext]");
  write_line(run, "");
  write_line(run, "Parameters:");
  write_line(run, "");
  write_line(run,
             "  L=#,L#     Set length, # = approximate number of lines   [" +
                 number_to_text(s.line_target) + "]");
  write_line(run,
             "  W=#,W#     Set width,  # = number of characters/line     [" +
                 number_to_text(s.width) + "]");
  write_line(run,
             "  M=#,M#     Set margin, # = number of characters          [" +
                 number_to_text(s.margin.length()) + "]");
  write_line(run,
             "  I=#,I#     Set indent, # = number of spaces              [" +
                 number_to_text(s.indent.length()) + "]");
  write_line(
      run, "  C=#,C#     Set main color,    # = color number           [None/" +
               number_to_text(s.main_color) + "]");
  write_line(
      run,
      "  H=#,H#     Set header color,  # = color number           [dependant]");
  write_line(
      run, "  !,INFO     Show info on loaded data                      [Off]");
  write_line(run,
             "  PR=#,PR#   Set the pause rate,     # = number of lines   [" +
                 number_to_text(s.pause_rate) + "]");
  write_line(run,
             "  FW=@,FW:@  Specify word-file,      @ = filename          [~" +
                 file_name_part(s.word_file) + "]");
  write_line(run,
             "  FS=@,FS:@  Specify structure-file, @ = filename          [~" +
                 file_name_part(s.structure_file) + "]");
  write_line(
      run,
      "  Q          Turn on quiet mode (no \"Babblewright\" header) [Off]");
  write_line(run, "");
  write_line(run, "Example:  " + name + " /L=20 -w=60 c=14 I4 !");
  write_line(run, "");
  // The added options, one line each; a new option adds its line here.
  write_added_option(run, "SEED=#", "Set the random seed,    # = number",
                     "clock");
  write_added_option(run, "P=#,P#", "Set paragraph chance,   # = 1 in # lines",
                     number_to_text(s.paragraph_chance));
  write_added_option(run, "EOL=LF", "End lines with LF alone (EOL=CRLF: CR LF)",
                     s.lf_line_ends ? "LF" : "CRLF");
  write_added_option(run, "VERSION", "Show the version and stop", "Off");
  write_added_option(run, "THEME=@",
                     "Use word-file @.DCT and structure-file @.SEN",
                     "~" + name);
  write_added_option(run, "THEMES",
                     "List the themes, each with a sample sentence", "Off");
  write_added_option(run, "VERIFY",
                     "Check the data files, report every finding", "Off");
  write_added_option(run, "FORMS=#",
                     "List every word's forms, # = category mask", "Off");
  write_added_option(run, "TRACE", "Show where each sentence came from", "Off");
  write_added_option(run, "DO=#", "Force choice #, as a :DO-# line would",
                     "Off");
  write_added_option(run, "NOBUILTIN",
                     "Templates only: no built-ins, no outbursts", "Off");
  write_added_option(run, "SAMPLES=#",
                     "Every template in turn, # sentences each", "Off");
  write_added_option(run, "FOLLOW", "VERIFY and SAMPLES again at every save",
                     "Off");
  write_added_option(run, "FORMAT=@",
                     "Document @ = TEXT,MARKDOWN,HTML,HTMLPAGE,JSON", "Off");
  write_added_option(run, "UNITS=@",
                     "L counts @ = LINES,SENTENCES,PARAGRAPHS,WORDS", "LINES");
  write_line(run, "");
}

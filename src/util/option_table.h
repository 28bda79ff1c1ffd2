// Every option, written once: the name the library, the Python module and
// the page take, the command line's letters, the type, the range, the
// default, a choice's words and what a value outside the range does. The
// command line parses from it, bw_options_set and bw_option_at read it,
// the Python module and the page read it through bw_option_at at run time,
// and settings start from its defaults. The usage screen's own lines are
// fixed text and do not come from here.
#pragma once

#include <cstdint>
#include <string_view>

enum class OptionType : uint8_t {
  Number,
  Choice,  // one of `choices`, its value the word's place among them
  Flag,    // on or off
  Text,    // a file or theme name
};

// What the command line does with a number outside the range; the library
// refuses it (BW_E_ARGUMENT, ValueError in Python) whatever this says.
enum class OutOfRange : uint8_t {
  NearestBound,  // taken as the nearest bound
  Whole,         // kept as given (DO= is judged whole by VERIFY)
  LowBits,       // its low 32 bits (SEED)
  Refused,       // a choice not among the words: the run stops
};

struct OptionEntry {
  const char* name;     // nullptr: the command line's alone
  const char* letters;  // as the command line names it
  // The parameters that name it on the command line, "|" between them: a
  // form ending in "*" is its letters and whatever follows ("L4", "L=4"),
  // one ending in "=" or ":" those and a value, any other the whole
  // parameter. nullptr: the library's alone.
  const char* forms;
  OptionType type;
  int64_t low;  // a number's bounds; a flag's 0 and 1
  int64_t high;
  int32_t default_value;
  const char* choices;  // a choice's words, "|" between them
  OutOfRange out_of_range;
  const char* meaning;
};

// The order of k_options: the library's first, as bw_option_at lists them.
enum class OptionId : uint8_t {
  Lines,
  Width,
  Margin,
  Indent,
  ParagraphChance,
  Quiet,
  Eol,
  Seed,
  Colors,
  MainColor,
  HeaderColor,
  ForcedChoice,
  NoBuiltin,
  Format,
  Units,
  PauseRate,
  WordFile,
  StructureFile,
  Theme,
  Info,
  Help,
  Version,
  Themes,
  Verify,
  Forms,
  Trace,
  Samples,
  Follow,
};

// Margin and indent beyond 128 would leave no room for text on a line;
// width and paragraph chance have no bound of their own but a 16-bit home.
// A choice's first word is its default; "console" is the plain text that
// the command line writes without FORMAT=.
inline constexpr OptionEntry k_options[] = {
    {"lines", "L", "L*", OptionType::Number, 1, INT32_MAX, 4, nullptr,
     OutOfRange::NearestBound, "about this many lines (or units)"},
    {"width", "W", "W*", OptionType::Number, 1, 32767, 79, nullptr,
     OutOfRange::NearestBound, "characters a line holds after the margin"},
    {"margin", "M", "M*", OptionType::Number, 0, 128, 0, nullptr,
     OutOfRange::NearestBound, "blanks before every line"},
    {"indent", "I", "I*", OptionType::Number, 0, 128, 2, nullptr,
     OutOfRange::NearestBound, "blanks that open a paragraph"},
    {"paragraph_chance", "P", "P*", OptionType::Number, 1, 32767, 5, nullptr,
     OutOfRange::NearestBound, "a wrap ends the paragraph 1 in N"},
    {"quiet", "Q", "Q", OptionType::Flag, 0, 1, 0, nullptr, OutOfRange::Refused,
     "no \"Babblewright:\" header line"},
    {"eol", "EOL", "EOL=", OptionType::Choice, 0, 1, 1, "LF|CRLF",
     OutOfRange::Refused, "line ends"},
    {"seed", "SEED", "SEED*", OptionType::Number, INT32_MIN, UINT32_MAX, 0,
     nullptr, OutOfRange::LowBits,
     "the 32-bit seed; a fresh one each call when not given"},
    {"colors", "COLORS", nullptr, OptionType::Flag, 0, 1, 0, nullptr,
     OutOfRange::Refused, "colour sequences in the text"},
    {"main_color", "C", "C*", OptionType::Number, 0, 15, 14, nullptr,
     OutOfRange::NearestBound, "text colour"},
    {"header_color", "H", "H*", OptionType::Number, -1, 15, -1, nullptr,
     OutOfRange::NearestBound,
     "header colour, 0 or less derived from main_color"},
    {"forced_choice", "DO", "DO=", OptionType::Number, INT32_MIN, INT32_MAX, 0,
     nullptr, OutOfRange::Whole, "the sentence choice forced, 0 for none"},
    {"no_builtin", "NOBUILTIN", "NOBUILTIN", OptionType::Flag, 0, 1, 0, nullptr,
     OutOfRange::Refused, "sentences from templates only"},
    {"format", "FORMAT", "FORMAT=", OptionType::Choice, 0, 5, 0,
     "console|text|markdown|html|json|htmlpage", OutOfRange::Refused,
     "the output form"},
    {"units", "UNITS", "UNITS=", OptionType::Choice, 0, 3, 0,
     "lines|sentences|paragraphs|words", OutOfRange::Refused,
     "what lines counts"},
    {nullptr, "PR", "PR*", OptionType::Number, 0, 256, 0, nullptr,
     OutOfRange::NearestBound, "lines between pauses"},
    {nullptr, "FW", "FW:|FW=", OptionType::Text, 0, 0, 0, nullptr,
     OutOfRange::Refused, "the word file"},
    {nullptr, "FS", "FS:|FS=", OptionType::Text, 0, 0, 0, nullptr,
     OutOfRange::Refused, "the structure file"},
    {nullptr, "THEME", "THEME=", OptionType::Text, 0, 0, 0, nullptr,
     OutOfRange::Refused, "the theme's word and structure files"},
    {nullptr, "INFO", "!|INFO", OptionType::Flag, 0, 1, 0, nullptr,
     OutOfRange::Refused, "the information on the loaded data"},
    {nullptr, "HELP", "?|HELP", OptionType::Flag, 0, 1, 0, nullptr,
     OutOfRange::Refused, "the usage screen"},
    {nullptr, "VERSION", "VERSION", OptionType::Flag, 0, 1, 0, nullptr,
     OutOfRange::Refused, "the version"},
    {nullptr, "THEMES", "THEMES", OptionType::Flag, 0, 1, 0, nullptr,
     OutOfRange::Refused, "the list of themes"},
    {nullptr, "VERIFY", "VERIFY", OptionType::Flag, 0, 1, 0, nullptr,
     OutOfRange::Refused, "the data files' check"},
    {nullptr, "FORMS", "FORMS|FORMS=", OptionType::Number, INT32_MIN, INT32_MAX,
     0, nullptr, OutOfRange::LowBits, "every word's forms, of a category mask"},
    {nullptr, "TRACE", "TRACE", OptionType::Flag, 0, 1, 0, nullptr,
     OutOfRange::Refused, "where each sentence came from"},
    {nullptr, "SAMPLES", "SAMPLES|SAMPLES=", OptionType::Number, 1, INT32_MAX,
     1, nullptr, OutOfRange::NearestBound,
     "every template in turn, sentences each"},
    {nullptr, "FOLLOW", "FOLLOW", OptionType::Flag, 0, 1, 0, nullptr,
     OutOfRange::Refused, "VERIFY and SAMPLES again at every save"},
};

constexpr const OptionEntry& option_entry(OptionId id) {
  return k_options[static_cast<int>(id)];
}

// The place of `word` among a choice's words, letter case aside; -1 when
// it is none of them.
constexpr int choice_index(const OptionEntry& option, std::string_view word) {
  std::string_view words = option.choices != nullptr ? option.choices : "";
  for (int index = 0;; ++index) {
    size_t bar = words.find('|');
    std::string_view choice = words.substr(0, bar);
    bool same = choice.size() == word.size() && !choice.empty();
    for (size_t i = 0; same && i < word.size(); ++i) {
      char a = choice[i], b = word[i];
      if (a >= 'A' && a <= 'Z') a = static_cast<char>(a + 32);
      if (b >= 'A' && b <= 'Z') b = static_cast<char>(b + 32);
      same = a == b;
    }
    if (same) return index;
    if (bar == std::string_view::npos) return -1;
    words.remove_prefix(bar + 1);
  }
}

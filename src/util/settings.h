// The run-time settings: one record in each run, filled with defaults and
// then by the command line (or a library call's options), read-only for the
// rest of the run. Only the driver and the library's bridge write it; every
// other module reads the run's, handed to it.
#pragma once

#include <cstdint>

#include "util/option_table.h"
#include "util/short_string.h"

// What a run writes: Plain is the wrapped text with its header and empty
// lines, every byte as it has always been; the others are documents.
enum class OutputFormat : uint8_t {
  Plain,
  Text,
  Markdown,
  Html,
  HtmlPage,
  Json
};

// What line_target counts. Lines is the formatter's approximate count; the
// others stop the run exactly at that many.
enum class CountUnit : uint8_t { Lines, Sentences, Paragraphs, Words };

// The formats in the order of the FORMAT option's choices (and of the
// library's bw_format).
inline constexpr OutputFormat k_format_choices[] = {
    OutputFormat::Plain, OutputFormat::Text, OutputFormat::Markdown,
    OutputFormat::Html,  OutputFormat::Json, OutputFormat::HtmlPage};

struct Settings {
  // about this many text lines; at least 1
  int32_t line_target = option_entry(OptionId::Lines).default_value;
  // characters a line may hold after the margin
  int16_t width = option_entry(OptionId::Width).default_value;
  bool width_given = false;      // W= was given: the documents wrap too
  ShortString margin;            // 0 to 128 blanks before every text line
  ShortString indent = "  ";     // 0 to 128 blanks after the margin, first line
  // 1 in N per wrapped line ends the paragraph
  int16_t paragraph_chance =
      option_entry(OptionId::ParagraphChance).default_value;
  // lines between pauses, 0 for none
  int16_t pause_rate = option_entry(OptionId::PauseRate).default_value;
  int16_t main_color = option_entry(OptionId::MainColor).default_value;
  // 0 or less derives it
  int16_t header_color = option_entry(OptionId::HeaderColor).default_value;
  bool color_on = false;
  bool quiet = false;
  bool show_info = false;
  bool show_help = false;
  bool list_themes = false;  // THEMES lists the data sets instead of a run
  ShortString word_file;
  ShortString structure_file = "SENTFILE.DAT";
  // The data file names as the user wrote them (letter case kept), for
  // the messages on standard error.
  ShortString word_file_as_given;
  ShortString structure_file_as_given = "SENTFILE.DAT";
  bool seed_given = false;  // SEED replaces the clock seed
  uint32_t seed = 0;
  bool show_version = false;  // VERSION
  bool lf_line_ends = false;  // EOL=LF: LF alone instead of CR LF
  bool crlf_given = false;    // EOL=CRLF: the tools' reports end so too
  // The tools for people who write data files.
  bool verify = false;        // check both files, generate nothing
  bool forms = false;         // list every word's forms, generate nothing
  int16_t forms_mask = -1;    // the categories FORMS lists
  bool trace = false;         // each sentence on a line, with its origins
  bool do_given = false;      // DO=n replaces the file's forced choice
  int32_t do_choice = 0;      // as given; the choice made is its low 16 bits
  bool no_builtin = false;    // templates only: no built-ins, no outbursts
  bool samples = false;       // every template's sentences, generate nothing
  int32_t sample_count = 1;   // sentences of each template; at least 1
  bool follow = false;        // VERIFY and SAMPLES again on every save
  OutputFormat format = OutputFormat::Plain;  // FORMAT=
  CountUnit units = CountUnit::Lines;         // UNITS=
  // A parameter no run can use (its warning said why): the run stops.
  bool refused = false;
  // THEME= named no set in the theme directories: the run stops, naming
  // the nearest themes, and opens no data file.
  bool theme_missing = false;
  ShortString theme_name;  // as written
};

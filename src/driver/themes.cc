#include "driver/themes.h"

#include <string_view>

#include "driver/driver.h"
#include "output/line_output.h"
#include "platform/directory.h"
#include "platform/system.h"
#include "structures/sentence.h"
#include "structures/structure_file.h"
#include "util/paths.h"
#include "util/random.h"
#include "util/settings.h"
#include "util/text.h"
#include "util/tool_hook.h"
#include "vocabulary/word_draw.h"
#include "vocabulary/word_file.h"
#include "vocabulary/word_store.h"

namespace {

struct ThemeState {
  ShortString files[k_max_listed_files];  // the data directory's listing
  ShortString sample;                     // the first piece the sink was given
  bool bad_mask = false;  // the word file being listed would stop a run
};
constinit ThemeState state;

constexpr int k_name_width = 14;
constexpr int k_count_width = 6;
constexpr int k_sample_indent = 6;
// A template may be all assignments; a few more draws find one that writes.
constexpr int k_sample_tries = 8;

void note_bad_mask(const ToolEvent& event) {
  if (event.kind == ToolEventKind::WordMaskInvalid) state.bad_mask = true;
}

void keep_first_piece(const ShortString& piece) {
  if (state.sample.empty()) state.sample = trim(piece);
}

bool ends_with_ignoring_case(const ShortString& text, std::string_view end) {
  int n = static_cast<int>(end.size());
  return text.length() > n && ends_with_upper(text.view(), end);
}

// The name of the set whose word file is `file`, or empty when `file` is no
// word file THEME= can reach: one "." only, before DCT, and a structure
// file beside it.
ShortString theme_name(const ShortString& directory, const ShortString& file,
                       ShortString* structure_file) {
  if (!ends_with_ignoring_case(file, ".DCT")) return ShortString();
  ShortString name = left_part(file, file.length() - 4);
  if (!(strip_extension(name) == name)) return ShortString();
  if (!find_file(directory + name + ".SEN", structure_file))
    return ShortString();
  return name;
}

// The first sentence line of a random template, or empty when none writes.
ShortString sample_sentence() {
  state.sample.clear();
  set_sentence_sink(keep_first_piece);
  int templates = structure_table().template_count;
  for (int i = 0; i < k_sample_tries && state.sample.empty() && templates > 0;
       ++i)
    produce_sentence(static_cast<int16_t>(random_below(templates) + 1));
  return state.sample;
}

void write_wrapped(const ShortString& text, int indent, int width) {
  ShortString line = spaces(indent);
  std::string_view rest = text.view();
  while (!rest.empty()) {
    size_t end = rest.find(' ');
    std::string_view word = rest.substr(0, end);
    rest.remove_prefix(end == std::string_view::npos ? rest.size() : end + 1);
    if (word.empty()) continue;
    bool first = line.length() == indent;
    if (!first && line.length() + 1 + static_cast<int>(word.size()) > width) {
      write_line(line);
      line = spaces(indent);
      first = true;
    }
    if (!first) line += " ";
    line += ShortString(word);
  }
  if (line.length() > indent) write_line(line);
}

// A set that would stop a run is named with the way to find out why, and
// the listing goes on.
bool loads_cleanly(const ShortString& path) {
  state.bad_mask = false;
  tool_hook.listener = note_bad_mask;
  bool found = load_words(path, true);
  tool_hook = ToolHook();
  return found && !state.bad_mask;
}

void write_theme(const ShortString& directory, const ShortString& file,
                 const ShortString& name, const ShortString& structure_file) {
  reset_loaded_data();
  if (!loads_cleanly(directory + file) || !load_structure_set(structure_file)) {
    write_line(pad_right("  " + name, k_name_width + 2) +
               " does not load: try VERIFY THEME=" + name);
    write_line("");
    return;
  }
  write_line(pad_right("  " + name, k_name_width + 2) + " " +
             pad_left(number_to_text(word_store().total_words), k_count_width) +
             " words " +
             pad_left(number_to_text(structure_table().template_count),
                      k_count_width) +
             " templates");
  write_wrapped(sample_sentence(), k_sample_indent, settings().width);
  write_line("");
}

}  // namespace

void write_theme_list(const ShortString& directory) {
  int count = list_regular_files(directory, state.files, k_max_listed_files);
  write_line("Themes in " + directory + ", chosen with THEME=name:");
  write_line("");
  int listed = 0;
  for (int i = 0; i < count; ++i) {
    const ShortString& file = state.files[i];
    ShortString structure_file;
    ShortString name = theme_name(directory, file, &structure_file);
    if (name.empty()) continue;
    write_theme(directory, file, name, structure_file);
    ++listed;
  }
  if (listed == 0) write_line("  (none)");
}

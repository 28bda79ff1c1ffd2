#include "driver/themes.h"

#include <strings.h>

#include <algorithm>
#include <string_view>

#include "driver/driver.h"
#include "output/line_output.h"
#include "platform/console.h"
#include "platform/directory.h"
#include "platform/environment.h"
#include "platform/fatal.h"
#include "platform/system.h"
#include "structures/sentence.h"
#include "structures/structure_file.h"
#include "util/edit_distance.h"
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
  // Every searched directory's entries, for THEMES to tell which
  // directory's set of a name THEME= takes.
  DirectoryListing listings[k_max_theme_directories];
  ShortString sample;     // the first piece the sink was given
  bool bad_mask = false;  // the word file being listed would stop a run
};
constinit ThemeState state;

constexpr int k_name_width = 14;
constexpr int k_count_width = 6;
constexpr int k_sample_indent = 6;
// A template may be all assignments; a few more draws find one that writes.
constexpr int k_sample_tries = 8;

void note_bad_mask(Run&, void*, const ToolEvent& event) {
  if (event.is(WordFileEvent::MaskInvalid)) state.bad_mask = true;
}

void keep_first_piece(Run&, std::string_view piece) {
  if (state.sample.empty()) state.sample = trim(ShortString(piece));
}

bool ends_with_ignoring_case(const ShortString& text, std::string_view end) {
  int n = static_cast<int>(end.size());
  return text.length() > n && ends_with_upper(text.view(), end);
}

// The first sentence line of a random template, or empty when none writes.
ShortString sample_sentence(Run& run) {
  state.sample.clear();
  set_sentence_sink(run, keep_first_piece);
  int templates = run.set->structures.table.template_count;
  for (int i = 0; i < k_sample_tries && state.sample.empty() && templates > 0;
       ++i)
    produce_sentence(
        run, static_cast<int16_t>(random_below(run.random, templates) + 1));
  return state.sample;
}

void write_wrapped(Run& run, const ShortString& text, int indent, int width) {
  ShortString line = spaces(indent);
  std::string_view rest = text.view();
  while (!rest.empty()) {
    size_t end = rest.find(' ');
    std::string_view word(rest.data(), std::min(end, rest.size()));
    rest.remove_prefix(end == std::string_view::npos ? rest.size() : end + 1);
    if (word.empty()) continue;
    bool first = line.length() == indent;
    if (!first && line.length() + 1 + static_cast<int>(word.size()) > width) {
      write_line(run, line);
      line = spaces(indent);
      first = true;
    }
    if (!first) line += " ";
    line += ShortString(word);
  }
  if (line.length() > indent) write_line(run, line);
}

// A set that would stop a run is named with the way to find out why, and
// the listing goes on.
bool loads_cleanly(Run& run, const ShortString& path) {
  state.bad_mask = false;
  run.tool_listener = {note_bad_mask, nullptr};
  bool found = load_words(run, path, true);
  run.tool_listener = {};
  return found && !state.bad_mask;
}

// A name from a directory or the environment, which may hold any byte, as
// the terminal may be given it.
ShortString shown(const ShortString& name) {
  return without_controls(name.view());
}

void write_theme(Run& run, const ShortString& directory,
                 const ShortString& file, const ShortString& name,
                 const ShortString& structure_file) {
  if (run_ended(run)) return;  // a read error ended the listing
  reset_loaded_data(run);
  if (!loads_cleanly(run, directory + file) ||
      !load_structure_set(run, structure_file)) {
    write_line(run, pad_right("  " + shown(name), k_name_width + 2) +
                        " does not load: try VERIFY THEME=" + shown(name));
    write_line(run, "");
    return;
  }
  write_line(
      run,
      pad_right("  " + shown(name), k_name_width + 2) + " " +
          pad_left(number_to_text(run.set->words.total_words), k_count_width) +
          " words " +
          pad_left(number_to_text(run.set->structures.table.template_count),
                   k_count_width) +
          " templates");
  if (run.set->structures.table.template_count == 0 ||
      !has_drawable_word(run.set->words))
    write_line(
        run, spaces(k_sample_indent) +
                 (run.set->structures.table.template_count == 0 ? "(no template"
                                                                : "(no word") +
                 ": a run stops at once; VERIFY THEME=" + shown(name) +
                 " says why)");
  else
    write_wrapped(run, sample_sentence(run), k_sample_indent,
                  run.settings.width);
  write_line(run, "");
}

// A directory is searched only when a file name fits after it.
constexpr int k_file_name_room = 8;

bool is_absolute(std::string_view path) {
  return !path.empty() && path[0] == '/';
}

// `path` with the run of "/" at its end made one, `below` after it, and a
// "/" to end it; false when that leaves no room for a file name.
bool directory_name(std::string_view path, std::string_view below,
                    ShortString* directory) {
  while (!path.empty() && path.back() == '/') path.remove_suffix(1);
  if (path.size() + below.size() + 1 + k_file_name_room >
      static_cast<size_t>(ShortString::k_max_length))
    return false;
  *directory = ShortString(path) + ShortString(below) + "/";
  return true;
}

// A directory named twice is searched once, where it first stands.
void add_directory(ThemeDirectories* directories,
                   const ShortString& directory) {
  for (int i = 0; i < directories->count; ++i)
    if (directories->names[i] == directory) return;
  directories->names[directories->count++] = directory;
}

// The files of the set `name` in `directory`, each as it resolves.
void theme_files(const ShortString& directory, const ShortString& name,
                 ShortString* word_file, ShortString* structure_file) {
  *word_file = resolve_file_name(directory + name + ".DCT");
  *structure_file = resolve_file_name(directory + name + ".SEN");
}

bool fits_after(const ShortString& directory, const ShortString& name) {
  return directory.length() + name.length() + 4 <= ShortString::k_max_length;
}

// The entry of `listing` named `file` but for letter case, the first in
// byte order as the file lookup would take it, or empty when none is.
ShortString listed_file(const DirectoryListing& listing,
                        const ShortString& file) {
  CString key = c_string(file);
  const uint32_t* begin = listing.starts;
  const uint32_t* end = begin + listing.count;
  const uint32_t* at = std::lower_bound(
      begin, end, key, [&listing](uint32_t start, const CString& k) {
        return strcasecmp(listing.bytes + start, k.text) < 0;
      });
  if (at == end || strcasecmp(listing.bytes + *at, key.text) != 0)
    return ShortString();
  return ShortString(listing.bytes + *at);
}

// The first of the first `count` directories holding the set `name`, as
// find_theme would choose it, or -1; read from their listings, so that a
// long listing costs no search of the directory for each set.
int first_holder(const ThemeDirectories& directories, int count,
                 const ShortString& name) {
  for (int i = 0; i < count; ++i) {
    const DirectoryListing& listing = state.listings[i];
    if (fits_after(directories.names[i], name) &&
        (!listed_file(listing, name + ".DCT").empty() ||
         !listed_file(listing, name + ".SEN").empty()))
      return i;
  }
  return -1;
}

// The name of the set a file of a directory belongs to: NAME for NAME.DCT
// or NAME.SEN in any letter case, with no other "." in it; else empty.
ShortString set_name(const ShortString& file) {
  if (!ends_with_ignoring_case(file, ".DCT") &&
      !ends_with_ignoring_case(file, ".SEN"))
    return ShortString();
  ShortString name = left_part(file, file.length() - 4);
  return strip_extension(name) == name ? name : ShortString();
}

void write_set_line(Run& run, const ShortString& name,
                    const ShortString& rest) {
  write_line(run, pad_right("  " + shown(name), k_name_width + 2) + " " + rest);
  write_line(run, "");
}

// A file of the set that the loaders could not open, as "FILE: REASON". A
// file the listing lacks is missing: asking the system would search the
// directory for it once for every such set.
ShortString unreadable_file(const ShortString& directory,
                            const DirectoryListing& listing,
                            const ShortString& name) {
  for (const char* extension : {".DCT", ".SEN"}) {
    ShortString file = listed_file(listing, name + extension);
    if (file.empty())
      return shown(name + extension) + ": No such file or directory";
    if (const char* problem = file_problem(directory + file))
      return shown(file) + ": " + problem;
  }
  return ShortString();
}

void write_set(Run& run, const ThemeDirectories& directories, int index,
               const ShortString& name) {
  const ShortString& directory = directories.names[index];
  int holder = first_holder(directories, index, name);
  if (holder >= 0) {
    write_set_line(run, name,
                   "hidden by the one in " + shown(directories.names[holder]));
    return;
  }
  const DirectoryListing& listing = state.listings[index];
  ShortString problem = unreadable_file(directory, listing, name);
  if (!problem.empty()) {
    write_set_line(run, name, "does not load: " + problem);
    return;
  }
  write_theme(run, directory, listed_file(listing, name + ".DCT"), name,
              directory + listed_file(listing, name + ".SEN"));
}

// One directory's block: its sets in the order of its listing, each name
// once (NAME.dct and NAME.sen sort together, the word file first).
void write_directory(Run& run, const ThemeDirectories& directories, int index,
                     const char* problem) {
  const ShortString& directory = directories.names[index];
  if (problem != nullptr) {
    write_line(run, "Themes in " + shown(directory) + ": " + problem);
    write_line(run, "");
    return;
  }
  write_line(run,
             "Themes in " + shown(directory) + ", chosen with THEME=name:");
  write_line(run, "");
  const DirectoryListing& listing = state.listings[index];
  int listed = 0;
  ShortString previous;
  for (int i = 0; i < listing.count; ++i) {
    ShortString name = set_name(ShortString(listed_name(listing, i)));
    if (name.empty() || !fits_after(directory, name)) continue;
    if (listed > 0 &&
        strcasecmp(c_string(name).text, c_string(previous).text) == 0)
      continue;
    previous = name;
    ++listed;
    write_set(run, directories, index, name);
  }
  if (listed == 0) {
    write_line(run, "  (none)");
    write_line(run, "");
  }
}

}  // namespace

ThemeDirectories theme_directories(std::string_view path_list,
                                   std::string_view xdg_data_home,
                                   std::string_view home,
                                   const ShortString& data_directory) {
  ThemeDirectories directories;
  ShortString directory;
  // Two places stay for the user's data directory and the program's.
  constexpr int k_path_list_room = k_max_theme_directories - 2;
  for (size_t start = 0; start <= path_list.size();) {
    size_t end = std::min(path_list.find(':', start), path_list.size());
    std::string_view entry(path_list.data() + start, end - start);
    start = end + 1;
    if (entry.empty()) continue;
    if (directories.count >= k_path_list_room) {
      ++directories.past_limit;
    } else if (directory_name(entry, "", &directory)) {
      add_directory(&directories, directory);
    } else {
      ++directories.too_long;
    }
  }
  directories.xdg_data_home_ignored =
      !xdg_data_home.empty() && !is_absolute(xdg_data_home);
  if (is_absolute(xdg_data_home)) {
    if (directory_name(xdg_data_home, "/babblewright", &directory))
      add_directory(&directories, directory);
  } else if (is_absolute(home)) {
    if (directory_name(home, "/.local/share/babblewright", &directory))
      add_directory(&directories, directory);
  }
  add_directory(&directories, data_directory);
  return directories;
}

ThemeDirectories theme_directories_from_environment(
    const ShortString& data_directory) {
  return theme_directories(environment_variable("BABBLEWRIGHT_PATH"),
                           environment_variable("XDG_DATA_HOME"),
                           environment_variable("HOME"), data_directory);
}

const char* theme_name_problem(std::string_view name) {
  constexpr const char* k_path =
      "a theme is a name, not a path (FW= and FS= take paths)";
  if (name.empty()) return "names no theme (THEMES lists them)";
  if (name.find("..") != std::string_view::npos) return k_path;
  for (size_t i = 0; i < name.size(); ++i) {
    auto c = static_cast<unsigned char>(name[i]);
    if (is_path_separator(name[i])) return k_path;
    // C0, DEL, and C1 as UTF-8 (C2 80 to C2 9F).
    if (c < 0x20 || c == 0x7F ||
        (c == 0xC2 && i + 1 < name.size() &&
         static_cast<unsigned char>(name[i + 1]) >= 0x80 &&
         static_cast<unsigned char>(name[i + 1]) < 0xA0))
      return "a theme name holds no control character";
  }
  return nullptr;
}

int find_theme(const ThemeDirectories& directories, const ShortString& name,
               ShortString* word_file, ShortString* structure_file) {
  if (theme_name_problem(name.view()) != nullptr) return -1;
  for (int i = 0; i < directories.count; ++i) {
    const ShortString& directory = directories.names[i];
    if (!fits_after(directory, name)) continue;
    if (entry_exists(directory + name + ".DCT") ||
        entry_exists(directory + name + ".SEN")) {
      theme_files(directory, name, word_file, structure_file);
      return i;
    }
  }
  return -1;
}

void write_theme_list(Run& run, const ThemeDirectories& directories) {
  const char* problems[k_max_theme_directories];
  for (int i = 0; i < directories.count; ++i)
    problems[i] = list_directory(directories.names[i], &state.listings[i]);
  for (int i = 0; i < directories.count; ++i)
    write_directory(run, directories, i, problems[i]);
  ShortString notes[k_max_directory_notes];
  int count = directory_notes(directories, notes);
  for (int i = 0; i < count; ++i) {
    write_line(run, notes[i]);
    write_line(run, "");
  }
  for (int i = 0; i < directories.count; ++i) end_listing(&state.listings[i]);
}

int directory_notes(const ThemeDirectories& directories,
                    ShortString notes[k_max_directory_notes]) {
  int count = 0;
  auto entries = [](int n) {
    return number_to_text(n) + (n == 1 ? " entry" : " entries");
  };
  if (directories.past_limit > 0)
    notes[count++] = "Not searched: " + entries(directories.past_limit) +
                     " of BABBLEWRIGHT_PATH past its first " +
                     number_to_text(k_max_theme_directories - 2);
  if (directories.too_long > 0)
    notes[count++] = "Not searched: " + entries(directories.too_long) +
                     " of BABBLEWRIGHT_PATH too long to hold a file name";
  if (directories.xdg_data_home_ignored)
    notes[count++] =
        "Not searched: XDG_DATA_HOME, which is not an absolute path";
  return count;
}

int nearest_themes(const ThemeDirectories& directories, const ShortString& name,
                   ShortString nearest[k_max_nearest_themes]) {
  int distances[k_max_nearest_themes];
  int count = 0;
  ShortString wanted = upper_case(name);
  for (int d = 0; d < directories.count; ++d) {
    DirectoryListing listing;
    if (list_directory(directories.names[d], &listing) != nullptr) continue;
    for (int i = 0; i < listing.count; ++i) {
      ShortString set = set_name(ShortString(listed_name(listing, i)));
      if (set.empty() || theme_name_problem(set.view()) != nullptr) continue;
      int distance = edit_distance(upper_case(set).view(), wanted.view());
      int longer = std::max(set.length(), name.length());
      if (distance > std::min(3, std::max(1, longer / 3))) continue;
      bool known = false;
      for (int k = 0; k < count; ++k)
        known = known ||
                strcasecmp(c_string(nearest[k]).text, c_string(set).text) == 0;
      if (known) continue;
      // Kept in order of distance; a later name of the same distance goes
      // after the earlier ones.
      int at = count;
      while (at > 0 && distances[at - 1] > distance) --at;
      if (at >= k_max_nearest_themes) continue;
      int last = std::min(count, k_max_nearest_themes - 1);
      for (int k = last; k > at; --k) {
        nearest[k] = nearest[k - 1];
        distances[k] = distances[k - 1];
      }
      nearest[at] = set;
      distances[at] = distance;
      count = std::min(count + 1, k_max_nearest_themes);
    }
    end_listing(&listing);
  }
  return count;
}

void report_missing_theme(Run& run, const ThemeDirectories& directories,
                          const ShortString& name) {
  ShortString nearest[k_max_nearest_themes];
  int count = nearest_themes(directories, name, nearest);
  ShortString hint;
  for (int i = 0; i < count; ++i)
    hint += (i == 0 ? "; did you mean " : (i + 1 == count ? " or " : ", ")) +
            shown(nearest[i]) + (i + 1 == count ? "?" : "");
  write_diagnostic(run, {"THEME=", shown(name).view(), ": no such theme",
                         hint.view(), " (THEMES lists them all)"});
  ShortString notes[k_max_directory_notes];
  int note_count = directory_notes(directories, notes);
  for (int i = 0; i < note_count; ++i) write_diagnostic(run, {notes[i].view()});
}

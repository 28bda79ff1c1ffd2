// The playground page's one door into the generator. Every call from the
// page's JavaScript comes here, with the two data files as texts and the
// options as blank-separated name=value pairs named as the library names
// them (lines=40 width=79 quiet=1), and gets back a text (the generated
// prose) or JSON (findings, traces, samples) that it owns until the next
// call. The page's text is the command line's byte for byte. The texts
// come as a pointer and a size into the module's heap, whatever their size.
//
// Every call goes through libbabblewright's C interface, on a set opened
// from the two texts and kept while they stay the same.

#include <emscripten/emscripten.h>
#include <errno.h>
#include <stdio.h>
#include <sys/inotify.h>

#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "babblewright.h"
#include "output/document.h"
#include "util/text.h"

namespace {

struct WebState {
  std::string output;       // the run's text
  std::string diagnostics;  // what went wrong, as lines
  int exit_code = 0;
  std::string result;     // what the last export returned
  bw_set* set = nullptr;  // opened from the texts below
  std::string set_words;
  std::string set_structures;
  bw_error open_error;  // why the set last failed to open
};
WebState state;

// Calls visit(name, value) for each blank-separated name=value pair.
template <typename Visit>
void for_each_option(std::string_view text, Visit visit) {
  while (!text.empty()) {
    size_t start = text.find_first_not_of(" \t\r\n");
    if (start == std::string_view::npos) break;
    text.remove_prefix(start);
    size_t end = text.find_first_of(" \t\r\n");
    std::string_view pair = text.substr(0, end);
    text.remove_prefix(end == std::string_view::npos ? text.size() : end);
    size_t equals = pair.find('=');
    visit(pair.substr(0, equals),
          equals == std::string_view::npos ? "" : pair.substr(equals + 1));
  }
}

// --- The library -------------------------------------------------------------

// The set of the two texts, opened again only when either has changed;
// nullptr with the reason in the state when it cannot be opened.
bw_set* open_set(std::string_view words, std::string_view structures) {
  if (state.set != nullptr && state.set_words == words &&
      state.set_structures == structures)
    return state.set;
  bw_close(state.set);
  state.set = nullptr;
  state.set_words = words;
  state.set_structures = structures;
  bw_error error;
  bw_status status =
      bw_open_texts(state.set_words.data(), state.set_words.size(),
                    state.set_structures.data(), state.set_structures.size(),
                    &state.set, &error);
  if (status != BW_OK) {
    state.exit_code = status;
    state.diagnostics += std::string("babblewright: ") + error.message + "\n";
    state.open_error = error;
    state.set_words.clear();  // so that the next call tries again
  }
  return state.set;
}

// The page's options into the library's; an option it refuses is named
// on the diagnostics and left at its default.
bw_options read_options(const char* text) {
  bw_options options;
  bw_options_init(&options);
  for_each_option(text, [&](std::string_view name, std::string_view value) {
    if (bw_options_set(&options, std::string(name).c_str(),
                       std::string(value).c_str()) != BW_OK)
      state.diagnostics += "babblewright: option " + std::string(name) + "=" +
                           std::string(value) + " is not taken\n";
  });
  return options;
}

int append_text(void* context, const char* bytes, size_t n) {
  static_cast<std::string*>(context)->append(bytes, n);
  return 0;
}

// One library run of the texts: how(set, options) runs it.
template <typename How>
void run_library(std::string_view words, std::string_view structures,
                 const char* options, How how) {
  state.output.clear();
  state.diagnostics.clear();
  state.exit_code = 0;
  bw_options o = read_options(options);
  bw_set* set = open_set(words, structures);
  if (set == nullptr) return;
  bw_status status = how(set, &o);
  if (status != BW_OK && status != BW_E_NO_TEXT) {
    state.exit_code = status;
    state.diagnostics +=
        std::string("babblewright: ") + bw_status_message(status) + "\n";
  }
}

// --- JSON ------------------------------------------------------------------

void put_json_number(std::string* out, int n) {
  out->append(std::to_string(n));
}

// "words", "structures", or empty for a name that is neither file: the
// texts as the library names them.
std::string_view file_kind(std::string_view name) {
  if (name == "words") return "words";
  if (name == "structures") return "structures";
  return "";
}

void put_run_end(std::string* out) {
  out->append("\"exit\":");
  put_json_number(out, state.exit_code);
  out->append(",\"diagnostics\":");
  append_json_string(out, state.diagnostics);
}

// A line that stops the set from opening, as a finding of its file.
struct LoadFailure {
  std::string file;  // "words", "structures", or empty for neither
  int line = 0;
  std::string message;
};

// A finding's opening, after a comma unless it is the list's first.
void open_finding(std::string* out, std::string_view file, int line) {
  if (out->back() != '[') out->push_back(',');
  out->append("{\"file\":");
  append_json_string(out, file);
  out->append(",\"line\":");
  put_json_number(out, line);
}

std::string verify_json(const std::vector<LoadFailure>& failures,
                        const bw_report* report) {
  std::string out = "{\"findings\":[";
  for (const LoadFailure& f : failures) {
    open_finding(&out, f.file, f.line);
    out.append(",\"severity\":\"error\",\"fatal\":true,\"message\":");
    append_json_string(&out, f.message);
    out.push_back('}');
  }
  for (size_t i = 0; report != nullptr && i < report->count; ++i) {
    const bw_finding& f = report->findings[i];
    open_finding(&out, f.file, f.line);
    out.append(",\"severity\":");
    append_json_string(&out,
                       f.severity == BW_SEVERITY_ERROR ? "error" : "warning");
    out.append(",\"message\":");
    append_json_string(&out, f.message);
    out.push_back('}');
  }
  out.append("],");
  put_run_end(&out);
  out.push_back('}');
  return out;
}

int ignore_text(void*, const char*, size_t) { return 0; }

// An option of the library's table by its name; nullptr when none.
const bw_option_info* option_named(std::string_view name) {
  for (size_t i = 0;; ++i) {
    const bw_option_info* o = bw_option_at(i);
    if (o == nullptr || name == o->name) return o;
  }
}

// A choice's words, as the table gives them, but `left_out`.
std::vector<std::string> choices_of(std::string_view name,
                                    std::string_view left_out) {
  std::vector<std::string> words;
  const bw_option_info* o = option_named(name);
  std::string_view values =
      o != nullptr && o->values != nullptr ? o->values : "";
  while (!values.empty()) {
    size_t bar = values.find('|');
    std::string_view word = values.substr(0, bar);
    if (word != left_out) words.emplace_back(word);
    values = bar == std::string_view::npos ? "" : values.substr(bar + 1);
  }
  return words;
}

// The values of a word option with which this build generates: each is
// tried on a set of one template. The first value, the default, is
// left out when it is the only one.
std::string generating_values(const char* name,
                              const std::vector<std::string>& values) {
  static const char k_words[] = "1 pebble\n";
  static const char k_structures[] = "- a\n:@=NOUN\nThe @ rolls.\n";
  bw_set* set = nullptr;
  std::string out = "[";
  int taken = 0;
  if (bw_open_texts(k_words, sizeof k_words - 1, k_structures,
                    sizeof k_structures - 1, &set, nullptr) == BW_OK) {
    for (const std::string& value : values) {
      bw_options options;
      bw_options_init(&options);
      options.lines = 1;
      if (bw_options_set(&options, name, value.c_str()) != BW_OK ||
          bw_generate_to(set, &options, ignore_text, nullptr) != BW_OK)
        continue;
      if (taken++ > 0) out.push_back(',');
      append_json_string(&out, value);
    }
  }
  bw_close(set);
  return taken > 1 ? out + "]" : "[]";
}

// TRACE's records as JSON: each sentence with its derivation lines. With
// SAMPLES, the sentences of each template carry its line, number and title.
struct TraceJson {
  std::string out = "{\"sentences\":[";
  bool open = false;  // a sentence whose derivation list is not closed
  bool first_line = true;
  std::string head;  // the fields of the template the sentences come from
};

int json_sentence(void* context, const char* text) {
  auto& json = *static_cast<TraceJson*>(context);
  if (json.open) json.out.append("]},");
  json.out.append("{\"text\":");
  append_json_string(&json.out, text);
  json.out.append(json.head);
  json.out.append(",\"lines\":[");
  json.open = true;
  json.first_line = true;
  return 0;
}

// A line's place goes apart when it is a line of one of the two texts;
// any other stays in the text, as the report shows it.
int json_line(void* context, const bw_trace_line* line) {
  auto& json = *static_cast<TraceJson*>(context);
  if (!json.open) return 0;
  if (!json.first_line) json.out.push_back(',');
  json.first_line = false;
  std::string_view kind =
      line->file != nullptr ? file_kind(line->file) : std::string_view();
  bool apart = !kind.empty() && line->line > 0;
  std::string text = line->text;
  if (line->file != nullptr && !apart) {
    text += std::string(" (") + line->file;
    if (line->line > 0) text += ":" + std::to_string(line->line);
    text += ")";
  }
  json.out.append("{\"depth\":");
  put_json_number(&json.out, line->depth);
  json.out.append(",\"text\":");
  append_json_string(&json.out, text);
  if (apart) {
    json.out.append(",\"file\":");
    append_json_string(&json.out, kind);
    json.out.append(",\"line\":");
    put_json_number(&json.out, line->line);
  }
  json.out.push_back('}');
  return 0;
}

int json_sample(void* context, int32_t template_number, int32_t line,
                const char* title) {
  auto& json = *static_cast<TraceJson*>(context);
  json.head = ",\"line\":" + std::to_string(line) +
              ",\"template\":" + std::to_string(template_number) +
              ",\"title\":";
  append_json_string(&json.head, title);
  return 0;
}

constexpr bw_trace_callbacks k_trace_json = {json_sentence, json_line,
                                             json_sample};

std::string trace_json(TraceJson* json) {
  if (json->open) json->out.append("]}");
  json->out.append("],");
  put_run_end(&json->out);
  json->out.push_back('}');
  return std::move(json->out);
}

// A failure's message without the "FILE:LINE: " the finding shows apart.
std::string_view failure_message(const bw_error& error) {
  std::string_view message = error.message;
  std::string_view file = error.file;
  if (!file.empty() && message.substr(0, file.size()) == file) {
    message.remove_prefix(file.size());
    size_t blank = message.find(": ");
    if (blank != std::string_view::npos) message.remove_prefix(blank + 2);
  }
  return message;
}

// The word that stands where a word line's mask should, and what a mask is.
std::string bad_mask_message(std::string_view line) {
  size_t start = line.find_first_not_of(" \t\r");
  if (start == std::string_view::npos) start = line.size();
  std::string_view rest = line.substr(start);
  std::string_view first = rest.substr(0, rest.find_first_of(" \t\r"));
  std::string message = "mask ";
  append_json_string(&message, first);
  message +=
      " is not a number: a word line starts with the sum of its categories' "
      "values (1 a noun, 2 a plural, 4 a verb...), then the word";
  return message;
}

// Lines that stop the pair from opening are findings, and VERIFY goes on
// over the rest: each such line is blanked (the others keep their
// numbers) until the set opens, or a failure has no line to blank.
// Returns the set opened so, which the caller closes, or nullptr.
bw_set* check_past_failures(std::string_view words, std::string_view structures,
                            std::vector<LoadFailure>* failures,
                            bw_set** opened) {
  constexpr int k_most_blanked = 50;
  std::string texts[2] = {std::string(words), std::string(structures)};
  bw_error error = state.open_error;
  for (int round = 0; round <= k_most_blanked; ++round) {
    std::string_view kind = file_kind(error.file);
    std::string* text =
        kind.empty() ? nullptr : &texts[kind == "words" ? 0 : 1];
    size_t at = 0;
    for (int n = 1;
         text != nullptr && n < error.line && at != std::string::npos; ++n) {
      at = text->find('\n', at);
      if (at != std::string::npos) ++at;
    }
    if (text == nullptr || error.line <= 0 || at == std::string::npos) {
      failures->push_back(
          {std::string(kind), error.line, std::string(failure_message(error))});
      return nullptr;
    }
    size_t end = text->find('\n', at);
    std::string_view line(text->data() + at,
                          (end == std::string::npos ? text->size() : end) - at);
    failures->push_back({std::string(kind), error.line,
                         error.status == BW_E_BAD_MASK
                             ? bad_mask_message(line)
                             : std::string(failure_message(error))});
    if (round == k_most_blanked) return nullptr;
    text->erase(at, line.size());
    if (bw_open_texts(texts[0].data(), texts[0].size(), texts[1].data(),
                      texts[1].size(), opened, &error) == BW_OK)
      return *opened;
  }
  return nullptr;
}

const char* give(std::string text) {
  state.result = std::move(text);
  return state.result.c_str();
}

}  // namespace

extern "C" {

// The module's system has no file watch, which only FOLLOW would start:
// no option of the page asks for it.
int inotify_init1(int) {
  errno = ENOSYS;
  return -1;
}
int inotify_add_watch(int, const char*, uint32_t) {
  errno = ENOSYS;
  return -1;
}

// The generated text as the command line writes it with these options.
EMSCRIPTEN_KEEPALIVE const char* web_generate(const char* words,
                                              size_t words_size,
                                              const char* structures,
                                              size_t structures_size,
                                              const char* options) {
  run_library({words, words_size}, {structures, structures_size}, options,
              [](bw_set* set, const bw_options* o) {
                return bw_generate_to(set, o, append_text, &state.output);
              });
  return give(state.output);
}

// {"findings":[{"file","line","severity","message"}],"exit","diagnostics"}:
// file is "words" or "structures", line 0 for none; a line that stops the
// files from loading comes first, with "fatal":true.
EMSCRIPTEN_KEEPALIVE const char* web_verify(const char* words,
                                            size_t words_size,
                                            const char* structures,
                                            size_t structures_size,
                                            const char* options) {
  state.diagnostics.clear();
  state.exit_code = 0;
  bw_options o = read_options(options);
  bw_report* report = nullptr;
  std::vector<LoadFailure> failures;
  bw_set* patched = nullptr;
  std::string_view word_text(words, words_size);
  std::string_view structure_text(structures, structures_size);
  bw_set* set = open_set(word_text, structure_text);
  if (set == nullptr)
    set = check_past_failures(word_text, structure_text, &failures, &patched);
  if (set != nullptr) {
    bw_status status = bw_verify(set, &o, &report);
    if (status != BW_OK) state.exit_code = status;
  }
  bw_close(patched);
  std::string out = verify_json(failures, report);
  bw_report_free(report);
  return give(std::move(out));
}

// {"sentences":[{"text","lines":[{"depth","text","file","line"}]}],"exit",
//  "diagnostics"}, in the order of the generated text.
EMSCRIPTEN_KEEPALIVE const char* web_trace(const char* words, size_t words_size,
                                           const char* structures,
                                           size_t structures_size,
                                           const char* options) {
  TraceJson json;
  run_library({words, words_size}, {structures, structures_size}, options,
              [&json](bw_set* set, const bw_options* o) {
                return bw_trace_records(set, o, &k_trace_json, &json);
              });
  return give(trace_json(&json));
}

// SAMPLES with its traces: as web_trace, a sentence from each template in
// file order, each with its template's "line", "template" and "title".
EMSCRIPTEN_KEEPALIVE const char* web_samples(const char* words,
                                             size_t words_size,
                                             const char* structures,
                                             size_t structures_size,
                                             const char* options) {
  TraceJson json;
  run_library({words, words_size}, {structures, structures_size}, options,
              [&json](bw_set* set, const bw_options* o) {
                return bw_samples_trace_records(set, o, 1, &k_trace_json,
                                                &json);
              });
  return give(trace_json(&json));
}

// What this build offers the page: the values of the units and format
// options beyond the first (none: the page then shows neither option).
EMSCRIPTEN_KEEPALIVE const char* web_features() {
  static std::string features;
  features = std::string("{\"version\":");
  append_json_string(&features, bw_version());
  // A whole page of its own has no place inside the page.
  features +=
      ",\"units\":" + generating_values("units", choices_of("units", "")) +
      ",\"formats\":" +
      generating_values("format", choices_of("format", "htmlpage")) + "}";
  return features.c_str();
}

// The library's option table, for the page to build and check its
// controls from: [{name, letter, type, values, low, high, default}].
EMSCRIPTEN_KEEPALIVE const char* web_options() {
  static std::string table;
  table = "[";
  for (size_t i = 0; const bw_option_info* o = bw_option_at(i); ++i) {
    if (i > 0) table += ',';
    table += "{\"name\":";
    append_json_string(&table, o->name);
    table += ",\"letter\":";
    append_json_string(&table, o->letter);
    table += ",\"type\":";
    append_json_string(&table, o->type);
    table += ",\"values\":[";
    bool first = true;
    for (const std::string& word : choices_of(o->name, "")) {
      if (!first) table += ',';
      first = false;
      append_json_string(&table, word);
    }
    table += "],\"low\":" + std::to_string(o->low) +
             ",\"high\":" + std::to_string(o->high) +
             ",\"default\":" + std::to_string(o->default_value) + "}";
  }
  table += "]";
  return table.c_str();
}

// The standard error of the last run, for the page's status line.
EMSCRIPTEN_KEEPALIVE const char* web_diagnostics() {
  return state.diagnostics.c_str();
}

EMSCRIPTEN_KEEPALIVE int web_exit_code() { return state.exit_code; }

}  // extern "C"

int main() { return 0; }

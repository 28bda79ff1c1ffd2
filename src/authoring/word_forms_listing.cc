#include "authoring/word_forms_listing.h"

#include <new>

#include "authoring/load_index.h"
#include "authoring/text_buffer.h"
#include "forms/inflection.h"
#include "platform/system.h"
#include "util/settings.h"
#include "util/tool_hook.h"
#include "vocabulary/word_file.h"
#include "vocabulary/word_store.h"

namespace {

constexpr size_t k_line_bytes = 4096;

struct FormsState {
  ShortString path;
  // One line at a time: it may be longer than a ShortString.
  TextBuffer line = {.bytes = line_bytes, .capacity = k_line_bytes};
  char line_bytes[k_line_bytes];
};
FormsState state;

void add(std::string_view name, const ShortString& form) {
  put_all(&state.line, " | ", name, ' ', form.view());
}

void listen(Run& run, const ToolEvent& event) {
  if (!event.is(WordFileEvent::Record) ||
      event.detail != static_cast<int32_t>(WordRecordFate::Stored))
    return;
  int mask = event.number & run.settings.forms_mask;
  if ((mask & k_category_mask_bits) == 0) return;
  ShortString word(event.text);
  put_all(&state.line, state.path.view(), ':', event.line, ": ");
  bool first = true;
  for_each_category(mask, [&](int k) {
    if (!first) put(&state.line, ',');
    put(&state.line, category_report_name(static_cast<WordCategory>(k)));
    first = false;
  });
  put_all(&state.line, ": ", event.text);
  if (names_category(mask, WordCategory::Nouns) ||
      names_category(mask, WordCategory::Adjectives) ||
      names_category(mask, WordCategory::Places))
    add("article", with_article(word));
  if (names_category(mask, WordCategory::Nouns)) add("plural", plural_of(word));
  if (names_category(mask, WordCategory::Infinitives)) {
    add("-s", s_form_of(word));
    add("-ing", ing_form_of(word));
  }
  if (names_category(mask, WordCategory::Adjectives)) {
    add("-ly", ly_form_of(word));
    add("-ness", ness_form_of(word));
  }
  end_line(&state.line);
  write_lines(run, &state.line);
}

}  // namespace

int list_word_forms(Run& run) {
  const Settings& s = run.settings;
  new (&state) FormsState;  // in place: the record holds its own buffer
  state.path = resolve_file_name(s.word_file);
  run.tool_listener = listen;
  bool loaded = load_word_file_for_tool(run, false);
  run.tool_listener = nullptr;
  return loaded ? 0 : 1;
}

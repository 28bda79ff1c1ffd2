/*
 * Prints the derived forms of stored words, one output line per word, while the word file loads.
 * list_word_forms hangs listen on the tool hook and starts the load; the hook then calls listen
 * for the records, and nothing is kept from one word to the next but the path.
 */
#include "authoring/forms.h"

#include "authoring/text_buffer.h"
#include "forms/inflection.h"
#include "platform/system.h"
#include "util/settings.h"
#include "util/tool_hook.h"
#include "vocabulary/word_file.h"
#include "vocabulary/word_store.h"

namespace {

struct FormsState {
  ShortString path;
};
FormsState state;
// One line at a time: it may be longer than a ShortString.
char line_bytes[4096];
TextBuffer line = {line_bytes, sizeof(line_bytes)};

bool has(int mask, WordCategory c) {
  return (mask & (1 << static_cast<int>(c))) != 0;
}

void add(std::string_view name, const ShortString& form) {
  put_all(&line, " | ", name, ' ', form.view());
}

void listen(const ToolEvent& event) {
  if (event.kind != ToolEventKind::WordRecord ||
      event.detail != static_cast<int32_t>(WordRecordFate::Stored))
    return;
  int mask = event.number & settings().forms_mask;
  // Bits above the categories do not count: a mask left with only those would print a line with no
  // category.
  if ((mask & ((1 << k_category_count) - 1)) == 0) return;
  ShortString word(event.text);
  put_all(&line, state.path.view(), ':', event.line, ": ");
  bool first = true;
  for (int k = 0; k < k_category_count; ++k) {
    if (!(mask & (1 << k))) continue;
    if (!first) put(&line, ',');
    put(&line, category_report_name(static_cast<WordCategory>(k)));
    first = false;
  }
  put_all(&line, ": ", event.text);
  // One article serves all three categories, so a word that is both noun and place shows it once.
  if (has(mask, WordCategory::Nouns) || has(mask, WordCategory::Adjectives) ||
      has(mask, WordCategory::Places))
    add("article", with_article(word));
  if (has(mask, WordCategory::Nouns)) add("plural", plural_of(word));
  if (has(mask, WordCategory::Infinitives)) {
    add("-s", s_form_of(word));
    add("-ing", ing_form_of(word));
  }
  if (has(mask, WordCategory::Adjectives)) {
    add("-ly", ly_form_of(word));
    add("-ness", ness_form_of(word));
  }
  end_line(&line);
  write_lines(&line);
}

}  // namespace

int list_word_forms() {
  const Settings& s = settings();
  // Resolved before the load, because listen puts this path at the head of each line.
  state.path = resolve_file_name(s.word_file);
  tool_hook.listener = listen;
  bool loaded = load_word_file(s.word_file, false);
  // Taken off again so that a later load does not print forms as well.
  tool_hook = ToolHook();
  return loaded ? 0 : 1;
}

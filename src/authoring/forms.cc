#include "authoring/forms.h"

#include <string>

#include "forms/inflection.h"
#include "output/line_output.h"
#include "platform/system.h"
#include "util/settings.h"
#include "util/tool_hook.h"
#include "vocabulary/word_file.h"
#include "vocabulary/word_store.h"

namespace {

struct FormsState {
  std::string path;
};
FormsState state;

bool has(int mask, WordCategory c) {
  return (mask & (1 << static_cast<int>(c))) != 0;
}

void add(std::string* line, const char* name, const ShortString& form) {
  *line += std::string(" | ") + name + " " + std::string(form.view());
}

void listen(const ToolEvent& event) {
  if (event.kind != ToolEventKind::WordRecord ||
      event.detail != static_cast<int32_t>(WordRecordFate::Stored))
    return;
  int mask = event.number & settings().forms_mask;
  if ((mask & ((1 << k_category_count) - 1)) == 0) return;
  ShortString word(event.text);
  std::string line = state.path + ":" + std::to_string(event.line) + ": ";
  std::string names;
  for (int k = 0; k < k_category_count; ++k)
    if (mask & (1 << k))
      names += (names.empty() ? "" : ",") +
               std::string(category_report_name(static_cast<WordCategory>(k)));
  line += names + ": " + std::string(event.text);
  bool article = has(mask, WordCategory::Nouns) ||
                 has(mask, WordCategory::Adjectives) ||
                 has(mask, WordCategory::Places);
  if (article) add(&line, "article", with_article(word));
  if (has(mask, WordCategory::Nouns)) add(&line, "plural", plural_of(word));
  if (has(mask, WordCategory::Infinitives)) {
    add(&line, "-s", s_form_of(word));
    add(&line, "-ing", ing_form_of(word));
  }
  if (has(mask, WordCategory::Adjectives)) {
    add(&line, "-ly", ly_form_of(word));
    add(&line, "-ness", ness_form_of(word));
  }
  for (size_t i = 0; i < line.size(); i += ShortString::k_max_length)
    write_text(ShortString(
        std::string_view(line).substr(i, ShortString::k_max_length)));
  write_line("");
}

}  // namespace

int list_word_forms() {
  const Settings& s = settings();
  state.path = std::string(resolve_file_name(s.word_file).view());
  tool_hook.listener = listen;
  bool loaded = load_word_file(s.word_file, false);
  tool_hook = ToolHook();
  return loaded ? 0 : 1;
}

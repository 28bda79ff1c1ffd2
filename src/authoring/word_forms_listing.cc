/*
 * Loads the word file with a listener in place and turns each stored word of the chosen categories
 * into a FormsEntry for a sink. list_word_forms sets up the record of the call, listen builds the
 * forms while the load runs, and print_entry writes the line when the caller gives no sink. No
 * word is kept: each goes to the sink as its event arrives.
 */
#include "authoring/word_forms_listing.h"

#include "authoring/load_index.h"
#include "authoring/text_buffer.h"
#include "engine/run.h"
#include "forms/inflection.h"
#include "platform/system.h"
#include "util/settings.h"
#include "util/tool_hook.h"
#include "vocabulary/word_file.h"
#include "vocabulary/word_store.h"

namespace {

constexpr size_t k_line_bytes = 4096;

// One FORMS call's record.
struct FormsCall {
  ShortString path;
  int32_t forms_mask = 0;
  FormsSink sink;
};

// The printer's line: it may be longer than a ShortString.
struct FormsPrinter {
  // line points into this same object, so a printer must not be copied or moved.
  TextBuffer line = {.bytes = line_bytes, .capacity = k_line_bytes};
  char line_bytes[k_line_bytes];
};

void listen(Run& run, void* context, const ToolEvent& event) {
  const FormsCall& call = *static_cast<const FormsCall*>(context);
  if (!event.is(WordFileEvent::Record) ||
      event.detail != static_cast<int32_t>(WordRecordFate::Stored))
    return;
  // Narrowed to what was asked for: a word of mask 5 with a forms_mask of 1 is listed as a noun
  // alone, without its verb forms.
  int mask = event.number & call.forms_mask;
  if ((mask & k_category_mask_bits) == 0) return;
  ShortString word(event.text);
  FormsEntry entry;
  entry.file = call.path.view();
  entry.line = event.line;
  entry.categories = mask;
  entry.word = event.text;
  bool noun = names_category(mask, WordCategory::Nouns);
  bool verb = names_category(mask, WordCategory::Infinitives);
  bool adjective = names_category(mask, WordCategory::Adjectives);
  bool article =
      noun || adjective || names_category(mask, WordCategory::Places);
  // Each form made in place, and only for a category that shows it.
  ShortString forms[] = {
      article ? with_article(word) : ShortString(),
      noun ? plural_of(word) : ShortString(),
      verb ? s_form_of(word) : ShortString(),
      verb ? ing_form_of(word) : ShortString(),
      adjective ? ly_form_of(word) : ShortString(),
      adjective ? ness_form_of(word) : ShortString(),
  };
  constexpr std::string_view k_names[] = {"article", "plural", "-s",
                                          "-ing",    "-ly",    "-ness"};
  // Tied to forms and k_names by position; all three must keep the same order and have
  // k_most_forms entries.
  bool shown[] = {article, noun, verb, verb, adjective, adjective};
  for (int i = 0; i < FormsEntry::k_most_forms; ++i)
    if (shown[i])
      entry.forms[entry.form_count++] = {k_names[i], forms[i].view()};
  call.sink.entry(run, call.sink.context, entry);
}

void print_entry(Run& run, void* context, const FormsEntry& entry) {
  TextBuffer& line = static_cast<FormsPrinter*>(context)->line;
  put_all(&line, entry.file, ':', entry.line, ": ");
  bool first = true;
  for_each_category(entry.categories, [&](int k) {
    if (!first) put(&line, ',');
    put(&line, category_report_name(static_cast<WordCategory>(k)));
    first = false;
  });
  put_all(&line, ": ", entry.word);
  for (int i = 0; i < entry.form_count; ++i)
    put_all(&line, " | ", entry.forms[i].name, ' ', entry.forms[i].text);
  end_line(&line);
  write_lines(run, &line);
}

}  // namespace

int list_word_forms(Run& run, const FormsSink* sink) {
  FormsCall call;
  call.path = resolve_file_name(run.settings.word_file);
  call.forms_mask = run.settings.forms_mask;
  FormsPrinter printer;
  call.sink = sink != nullptr ? *sink : FormsSink{print_entry, &printer};
  run.tool_listener = ToolListener{listen, &call};
  bool loaded = load_word_file_for_tool(run, false);
  // The listener holds a pointer to call, a local, so it is taken off before the return, whether
  // or not the load succeeded.
  run.tool_listener = {};
  return loaded ? 0 : 1;
}

#include "authoring/verify.h"

#include <new>

#include "authoring/cross_file_checks.h"
#include "authoring/findings_writer.h"
#include "authoring/load_index.h"
#include "authoring/structure_checks.h"
#include "authoring/structure_file_checks.h"
#include "authoring/text_buffer.h"
#include "authoring/text_checks.h"
#include "authoring/word_file_checks.h"
#include "authoring/word_form_checks.h"
#include "platform/system.h"
#include "structures/structure_file.h"
#include "util/settings.h"
#include "util/text.h"
#include "util/tool_hook.h"
#include "vocabulary/word_store.h"

namespace {

constexpr size_t k_head_bytes = 4096;

struct VerifyState {
  TextBuffer head = {.bytes = head_bytes, .capacity = k_head_bytes};
  char head_bytes[k_head_bytes];
};
VerifyState state;

void listen(Run& run, const ToolEvent& event) {
  check_word_file_event(run, event);
  check_structure_file_event(run, event);
}

void write_head(Run& run) {
  const LoadIndex& index = load_index();
  const WordStore& store = run.set->words;
  const StructureTable& table = run.set->structures.table;
  TextBuffer& head = state.head;
  put_all(&head, "Word file:      ", index.word_path.view());
  end_line(&head);
  put_all(&head, "  ", index.word_lines, " lines, ", store.total_words,
          " words stored");
  end_line(&head);
  int column = 1;
  put(&head, ' ');
  for (int k = 0; k < k_category_count; ++k) {
    std::string_view name = category_report_name(static_cast<WordCategory>(k));
    ShortString count = number_to_text(store.filled_count[k]);
    int width = 1 + static_cast<int>(name.size()) + 1 + count.length();
    if (column + width > 78) {
      end_line(&head);
      put(&head, ' ');
      column = 1;
    }
    put_all(&head, ' ', name, ' ', count.view());
    column += width;
  }
  end_line(&head);
  put_all(&head, "Structure file: ", index.structure_path.view());
  end_line(&head);
  put_all(&head, "  ", index.structure_lines, " lines, ",
          static_cast<int32_t>(table.template_count), " templates, ",
          static_cast<int32_t>(table.store_used), " of ",
          static_cast<int32_t>(k_structure_store_bytes), " store bytes used");
  end_line(&head);
  write_lines(run, &head);
}

}  // namespace

int verify_data_files(Run& run, const FindingRecords* sink) {
  // Made in place: the record holds its own buffer, too large for a copy
  // on the stack.
  new (&state) VerifyState;
  init_structure_checks();
  init_word_form_checks();
  init_word_file_checks();
  init_structure_file_checks();
  init_cross_file_checks();
  const Settings& s = run.settings;
  start_findings(resolve_file_name(s.word_file),
                 resolve_file_name(s.structure_file));
  // A file in another encoding gets one finding and keeps the rest quiet.
  bool readable = true;
  ShortString found;
  if (find_file(s.word_file, &found))
    readable &= check_file_text(found, false, word_sink);
  if (find_file(s.structure_file, &found))
    readable &= check_file_text(found, true, structure_sink);
  bool loaded =
      load_data_files_for_tool(run, readable ? listen : nullptr, true);
  run.tool_listener = nullptr;
  if (!loaded) return 1;
  if (readable) {
    check_structure_file(run);
    check_long_words(structure_file_name(), word_sink);
    check_needed_categories(run);
    check_word_lists(run);
  }
  if (sink != nullptr) {
    for_each_finding(sink->visit, sink->context);
  } else {
    write_head(run);
    write_findings(run);
  }
  return error_count() > 0 ? 1 : 0;
}

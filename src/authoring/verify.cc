/*
 * Lets the real loaders read both data files while a listener checks each event as it arrives,
 * then runs the checks that need the loaded stores as a whole. Every check adds to the findings of
 * one heap record, which run.verify holds during the call. The findings then go either to the
 * caller's visitor or, under a head of counts, to the written report. The later checks lean on
 * notes the listener took, so the load must come first.
 */
#include "authoring/verify.h"

#include <new>

#include "authoring/text_buffer.h"
#include "authoring/verify_checks.h"
#include "platform/fatal.h"
#include "platform/system.h"
#include "structures/structure_file.h"
#include "util/settings.h"
#include "util/text.h"
#include "util/tool_hook.h"
#include "vocabulary/word_store.h"

namespace {

constexpr size_t k_head_bytes = 4096;

}  // namespace

// A call's checks, and the head of its report.
struct VerifyCall {
  VerifyChecks checks;
  // Points into this same object, so a copied VerifyCall would still write to the bytes of the one
  // it was copied from.
  TextBuffer head = {.bytes = head_bytes, .capacity = k_head_bytes};
  char head_bytes[k_head_bytes];
};

namespace {

void listen(Run&, void* context, const ToolEvent& event) {
  auto* checks = static_cast<VerifyChecks*>(context);
  check_word_file_event(checks, event);
  check_structure_file_event(checks, event);
}

void write_head(Run& run, VerifyCall* call) {
  const LoadIndex& index = call->checks.index;
  const WordStore& store = run.set->words;
  const StructureTable& table = run.set->structures.table;
  TextBuffer& head = call->head;
  put_all(&head, "Word file:      ", index.word_path.view());
  end_line(&head);
  put_all(&head, "  ", index.word_lines, " lines, ", store.total_words,
          " words stored");
  end_line(&head);
  // The column counts what stands on the line, starting with the one blank put below. A
  // five-letter name with a four-digit count takes 1 + 5 + 1 + 4 = 11 columns: from column 67 it
  // just fits in 78, from 68 it starts a new line.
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
  // On the heap: the record holds its own buffers, too large for the stack.
  auto* call = new (std::nothrow) VerifyCall;
  if (call == nullptr) {
    report_runtime_error(run, RuntimeError::HeapOverflow);
    return static_cast<int>(RuntimeError::HeapOverflow);
  }
  // Held by the run while the call checks: a run ended in the middle
  // leaves it to the next call to free.
  delete run.verify;
  run.verify = call;
  VerifyChecks& checks = call->checks;
  const Settings& s = run.settings;
  checks.findings.word_path = resolve_file_name(s.word_file);
  checks.findings.structure_path = resolve_file_name(s.structure_file);
  FindingSink words = word_sink(&checks.findings);
  // A file in another encoding gets one finding and keeps the rest quiet.
  bool readable = true;
  // Used for both files in turn. A file that is not found is passed over here and left to the
  // loader to report.
  ShortString found;
  if (find_file(s.word_file, &found))
    readable &= check_file_text(&checks.text, found, false, words);
  if (find_file(s.structure_file, &found))
    readable &= check_file_text(&checks.text, found, true,
                                structure_sink(&checks.findings));
  bool loaded = load_data_files_for_tool(
      run, &checks.index,
      readable ? ToolListener{listen, &checks} : ToolListener{}, true);
  // The listener's context is the record freed below, so it must not stay registered with the run.
  run.tool_listener = {};
  if (loaded && readable) {
    check_structure_file(run, &checks);
    check_long_words(checks.word_forms, checks.structure,
                     structure_file_name(checks.findings), words);
    check_needed_categories(run, &checks.cross_file, &checks.findings);
    check_word_lists(run, &checks);
  }
  // A failed load gives neither records nor a report, only exit code 1.
  if (loaded && sink != nullptr) {
    for_each_finding(checks.findings, sink->visit, sink->context);
  } else if (loaded) {
    write_head(run, call);
    write_findings(run, &checks.findings);
  }
  // Worked out before the delete, since the error count lives in the record.
  int code = !loaded || checks.findings.errors > 0 ? 1 : 0;
  delete call;
  run.verify = nullptr;
  return code;
}

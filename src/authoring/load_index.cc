/*
 * Records, while the loaders run, which file line each stored word and structure line came from.
 * start_load_index must come before the loads, since it makes listen the run's listener; the loads
 * then fill the index event by event, and word_line_of searches it afterwards. The loads
 * themselves go through the functions held in run.tool_loads.
 */
#include "authoring/load_index.h"

#include <algorithm>

#include "platform/system.h"
#include "util/settings.h"
#include "vocabulary/word_file.h"

namespace {

void listen(Run& run, void* context, const ToolEvent& event) {
  LoadIndex& index = *static_cast<LoadIndex*>(context);
  switch (event.kind) {
    case tool_event_type(WordFileEvent::Record):
      // The highest line wins, so a later event for the same line or an earlier one cannot lower
      // the count.
      index.word_lines = std::max(index.word_lines, event.line);
      if (event.detail == static_cast<int32_t>(WordRecordFate::Stored) &&
          index.word_count < k_max_total_words) {
        index.word_at[index.word_count] = event.record;
        // Both arrays are filled at one index before the count passes it; word_line_of relies on
        // that pairing.
        index.word_line[index.word_count++] = event.line;
      }
      break;
    case tool_event_type(WordFileEvent::MaskInvalid):
    case tool_event_type(WordFileEvent::TextCut):
      index.word_lines = std::max(index.word_lines, event.line);
      break;
    case tool_event_type(StructureFileEvent::Line):
      index.structure_lines = event.line;
      if (event.detail == static_cast<int32_t>(StructureLineFate::Stored) &&
          index.structure_count < k_max_stored_lines)
        index.structure_line[index.structure_count++] = event.line;
      break;
    default:
      break;
  }
  // Passed on last, so that the next listener already finds this event's line in the index.
  if (index.also.listen != nullptr)
    index.also.listen(run, index.also.context, event);
}

}  // namespace

// The run keeps a pointer to `index`, so the index must live as long as it is the listener's
// context.
void start_load_index(Run& run, LoadIndex* index, ToolListener also) {
  // Only the counts need their start values: the arrays are read up to them.
  index->word_lines = index->structure_lines = 0;
  index->word_count = index->structure_count = 0;
  index->also = also;
  const Settings& s = run.settings;
  index->word_path = resolve_file_name(s.word_file);
  index->structure_path = resolve_file_name(s.structure_file);
  run.tool_listener = ToolListener{listen, index};
}

int32_t word_line_of(const LoadIndex& index, const unsigned char* word) {
  const unsigned char* const* end = index.word_at + index.word_count;
  // The match is by address, not spelling: with words at 100, 108 and 120, 108 gives the second
  // word's line, while 110 lands on 120 and gives 0.
  const unsigned char* const* found =
      std::lower_bound(index.word_at, end, word);
  if (found == end || *found != word) return 0;
  return index.word_line[found - index.word_at];
}

void set_tool_loads(Run& run, ToolLoads loads) { run.tool_loads = loads; }

bool load_word_file_for_tool(Run& run, bool bad_masks_as_zero) {
  return run.tool_loads.word_file(run, bad_masks_as_zero);
}

bool load_structure_file_for_tool(Run& run) {
  return run.tool_loads.structure_file(run);
}

void reset_loaded_data_for_tool(Run& run) { run.tool_loads.reset(run); }

bool load_data_files_for_tool(Run& run, LoadIndex* index, ToolListener also,
                              bool bad_masks_as_zero) {
  start_load_index(run, index, also);
  if (!load_word_file_for_tool(run, bad_masks_as_zero)) return false;
  return load_structure_file_for_tool(run);
}

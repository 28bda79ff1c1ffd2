#include "authoring/load_index.h"

#include <algorithm>

#include "platform/system.h"
#include "structures/structure_file.h"
#include "util/settings.h"
#include "vocabulary/word_file.h"

namespace {

struct LoadIndexState {
  LoadIndex index;
  ToolListener also = nullptr;
};
LoadIndexState state;

std::string text_of(const ShortString& s) { return std::string(s.view()); }

void listen(const ToolEvent& event) {
  LoadIndex& index = state.index;
  switch (event.kind) {
    case ToolEventKind::WordRecord:
      index.word_lines = std::max(index.word_lines, event.line);
      if (event.detail == static_cast<int32_t>(WordRecordFate::Stored)) {
        index.word_at.push_back(event.word);
        index.word_line.push_back(event.line);
      }
      break;
    case ToolEventKind::WordMaskInvalid:
    case ToolEventKind::WordTextCut:
      index.word_lines = std::max(index.word_lines, event.line);
      break;
    case ToolEventKind::StructureLine:
      index.structure_lines = event.line;
      if (event.detail == static_cast<int32_t>(StructureLineFate::Stored))
        index.structure_line.push_back(event.line);
      break;
    default:
      break;
  }
  if (state.also != nullptr) state.also(event);
}

}  // namespace

void start_load_index(ToolListener also) {
  state = LoadIndexState();
  state.also = also;
  const Settings& s = settings();
  state.index.word_path = text_of(resolve_file_name(s.word_file));
  state.index.structure_path = text_of(resolve_file_name(s.structure_file));
  tool_hook.listener = listen;
}

const LoadIndex& load_index() { return state.index; }

int word_line_of(const unsigned char* word) {
  const std::vector<const unsigned char*>& at = state.index.word_at;
  auto found = std::lower_bound(at.begin(), at.end(), word);
  if (found == at.end() || *found != word) return 0;
  return state.index.word_line[static_cast<size_t>(found - at.begin())];
}

bool load_data_files_for_tool(ToolListener also) {
  start_load_index(also);
  const Settings& s = settings();
  if (!load_word_file(s.word_file, false)) return false;
  return load_structure_file() == StructureLoad::Loaded;
}

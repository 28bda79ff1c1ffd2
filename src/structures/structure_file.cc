#include "structures/structure_file.h"

#include <cstring>

#include "engine/run.h"
#include "output/paragraph.h"
#include "output/status_line.h"
#include "platform/arena.h"
#include "platform/data_file.h"
#include "platform/system.h"
#include "util/text.h"
#include "util/tool_hook.h"
#include "util/utf8.h"
#include "vocabulary/producers.h"

namespace {

constexpr int k_end_record_bytes = 5;  // length byte and ":END"
// Every stored record must leave room for the end record behind it.
constexpr int k_last_record_end = k_structure_store_bytes - k_end_record_bytes;
constexpr int k_lines_per_spinner_step = 256;

// One line without its line end, cut to 255 characters (fewer rather than
// part of a UTF-8 character; *cut tells whether more stood there), then
// trimmed of spaces and backspaces: a view into the loaded text. A Ctrl-Z
// is left unread so that it keeps ending the file.
std::string_view read_line(DataFile* file, bool* cut) {
  const unsigned char* start = file->buffer + file->position;
  const unsigned char* end = file->buffer + file->end;
  const unsigned char* text_end = find_line_text_end(start, end);
  const char* text = reinterpret_cast<const char*>(start);
  int length = static_cast<int>(text_end - start);
  *cut = length > ShortString::k_max_length;
  if (*cut) {
    // Three bytes past the 255 tell whether the cut splits a character.
    int seen = length < ShortString::k_max_length + 3
                   ? length
                   : ShortString::k_max_length + 3;
    length = whole_character_limit(text, ShortString::k_max_length, seen);
  }
  const unsigned char* next = text_end;
  if (next < end && *next == '\r') {
    ++next;
    if (next < end && *next == '\n') ++next;
  } else if (next < end && *next == '\n') {
    ++next;
  }
  file->position = static_cast<size_t>(next - file->buffer);
  while (length > 0 && is_blank(text[length - 1])) --length;
  int first = 0;
  while (first < length && is_blank(text[first])) ++first;
  return std::string_view(text + first, static_cast<size_t>(length - first));
}

// The sentence line's variable characters, from the next free slot on:
// the store holds fewer variable characters than bytes.
void note_slots(Run& run, std::string_view line, StoredLine* stored) {
  StructureFileState& state = run.loading->structures;
  stored->first_slot = static_cast<uint16_t>(state.slot_count);
  int count = find_line_slots(line, state.slots + state.slot_count);
  stored->slot_count = static_cast<uint8_t>(count);
  state.slot_count += count;
}

// A colon line names a variable when its second and third characters are
// a variable character and "=", and a keyword with all after the third.
StoredLine classify(Run& run, int position, std::string_view line) {
  StoredLine stored = {
      static_cast<uint16_t>(position), LineKind::Sentence, -1, -1, 0, 0};
  if (!line.empty() && line[0] == '-') stored.kind = LineKind::Header;
  if (line.empty() || line[0] != ':') {
    if (stored.kind == LineKind::Sentence) note_slots(run, line, &stored);
    return stored;
  }
  stored.kind = equals_upper(line, ":END") ? LineKind::End : LineKind::Colon;
  if (line.size() >= 3 && line[2] == '=')
    stored.variable = static_cast<int8_t>(variable_index(line[1]));
  std::string_view keyword =
      line.size() > 3 ? line.substr(3) : std::string_view();
  stored.keyword = static_cast<int8_t>(keyword_index(keyword));
  return stored;
}

void store_record(Run& run, int* position, std::string_view line) {
  StructureFileState& state = run.loading->structures;
  StructureTable& table = state.table;
  state.lines[state.line_count++] = classify(run, *position, line);
  unsigned char* at = table.structure_store + *position;
  at[0] = static_cast<unsigned char>(line.size());
  std::memcpy(at + 1, line.data(), line.size());
  mark_variable_chars(line, static_cast<size_t>(*position + 1),
                      table.variable_bits);
  *position += 1 + static_cast<int>(line.size());
  if (state.text_has_high_byte && has_high_byte(line.data(), line.size()))
    note_multibyte_text(run, *run.loading);
}

void report_line(Run& run, int64_t line_number, std::string_view line,
                 int position, StructureLineFate fate) {
  ToolEvent event(StructureFileEvent::Line);
  event.line = static_cast<int32_t>(line_number);
  event.text = line;
  event.number = position;
  event.detail = static_cast<int32_t>(fate);
  report_to_tool(run, event);
}

void report_stop(Run& run, int64_t line_number, StructureLineFate why) {
  ToolEvent event(StructureFileEvent::Stop);
  event.line = static_cast<int32_t>(line_number);
  event.detail = static_cast<int32_t>(why);
  report_to_tool(run, event);
}

void report_cut(Run& run, int64_t line_number) {
  ToolEvent event(StructureFileEvent::LineCut);
  event.line = static_cast<int32_t>(line_number);
  report_to_tool(run, event);
}

}  // namespace

int find_line_slots(std::string_view line, LineSlot* slots) {
  int count = 0;
  for (size_t i = 0; i < line.size(); ++i) {
    int v = variable_index(line[i]);
    if (v < 0) continue;
    slots[count++] = {static_cast<uint8_t>(i), static_cast<int8_t>(v),
                      i > 0 && line[i - 1] == k_article_mark};
  }
  return count;
}

// The table's large parts are cleared by a load before it uses them, and
// are zero from the start: only the rest is set here, so that a run that
// loads nothing touches none of their pages.
void init_structure_file(StructureFileState& state) {
  StructureTable& table = state.table;
  table.structure_store = nullptr;
  table.store_used = 0;
  table.template_count = 0;
  table.forced_choice = 0;
  table.choice_count = 0;
  table.structures_loaded = false;
  table.stored_lines = nullptr;
  table.line_slots = nullptr;
}

StructureChoices choices_with(const StructureTable& table,
                              const StructureOptions& options) {
  int count = table.template_count;
  return StructureChoices{
      static_cast<int16_t>(options.builtins
                               ? count + k_outburst_choices + k_builtin_choices
                               : count),
      options.force_choice
          ? static_cast<int16_t>(static_cast<uint16_t>(options.forced_choice))
          : table.forced_choice};
}

LoadResult load_structure_file(Run& run, const DataSource& source,
                               const StructureOptions& options) {
  StructureFileState& state = run.loading->structures;
  StructureTable& table = state.table;
  table.forced_choice = 0;
  table.template_count = 0;
  for (uint64_t& bits : table.variable_bits) bits = 0;
  for (uint16_t& line : table.template_line) line = 0;
  state.line_count = 0;
  state.slot_count = 0;
  table.stored_lines = state.lines;
  table.line_slots = state.slots;

  LoadResult result;
  ScopedDataFile reading;
  DataFile* file = &reading.file;
  result.status = open_data_source(file, source);
  result.file = file->name;
  if (result.status != LoadStatus::Loaded) return result;
  if (arena_largest_block(run.loading->arena) <
      static_cast<size_t>(k_structure_store_bytes)) {
    result.status = LoadStatus::NoMemory;
    return result;
  }
  table.structure_store = static_cast<unsigned char*>(
      arena_allocate(run.loading->arena, k_structure_store_bytes));
  state.text_has_high_byte =
      has_high_byte(reinterpret_cast<const char*>(file->buffer), file->end);
  skip_byte_order_mark(file);
  int position = 0;
  int count = 0;
  int64_t lines_read = 0;
  bool cut;
  bool reporting = tool_listening(run);
  for (;;) {
    if (lines_read % k_lines_per_spinner_step == 0)
      show_spinner(
          run, static_cast<int>((lines_read / k_lines_per_spinner_step) & 3),
          " Sentences ");
    std::string_view line = read_line(file, &cut);
    ++lines_read;
    if (reporting && cut) [[unlikely]]
      report_cut(run, lines_read);
    // The directives are recognised in any letter case.
    bool end_line = equals_upper(line, ":END");
    if (!line.empty() && line[0] != ';') {
      if (position + 1 + static_cast<int>(line.size()) > k_last_record_end) {
        if (reporting) [[unlikely]] {
          report_line(run, lines_read, line, -1, StructureLineFate::StoreFull);
          report_stop(run, lines_read, StructureLineFate::StoreFull);
        }
        break;
      }
      if (line[0] == '-') {
        ++count;
        table.template_line[count] = static_cast<uint16_t>(state.line_count);
      }
      if (starts_with_upper(line, ":DO-")) {
        int32_t n =
            text_to_number(ShortString(line.data() + 4, line.size() - 4));
        table.forced_choice = static_cast<int16_t>(static_cast<uint16_t>(n));
      }
      if (reporting) [[unlikely]]
        report_line(run, lines_read, line, position, StructureLineFate::Stored);
      store_record(run, &position, line);
    } else if (reporting) [[unlikely]] {
      report_line(
          run, lines_read, line, -1,
          line.empty() ? StructureLineFate::Blank : StructureLineFate::Comment);
    }
    if (at_text_end(file) || end_line) break;
    if (count >= k_max_templates) {
      if (reporting) [[unlikely]]
        report_stop(run, lines_read, StructureLineFate::TemplateLimit);
      break;
    }
  }
  table.template_count = static_cast<int16_t>(count);
  StructureChoices choices = choices_with(table, options);
  table.forced_choice = choices.forced_choice;
  table.choice_count = choices.choice_count;
  // The run that loads is the first to choose.
  run.sentence.choice_count = choices.choice_count;
  run.sentence.forced_choice = choices.forced_choice;
  store_record(run, &position, ":END");
  table.store_used = static_cast<uint16_t>(position);
  table.structures_loaded = true;
  return result;
}

#include "structures/structure_file.h"

#include <cstring>

#include "output/line_output.h"
#include "output/paragraph.h"
#include "output/status_line.h"
#include "platform/arena.h"
#include "platform/data_file.h"
#include "platform/fatal.h"
#include "platform/system.h"
#include "util/settings.h"
#include "util/text.h"
#include "util/utf8.h"
#include "util/tool_hook.h"
#include "vocabulary/producers.h"

namespace {

constexpr int k_end_record_bytes = 5;  // length byte and ":END"
// Every stored record must leave room for the end record behind it.
constexpr int k_last_record_end = k_structure_store_bytes - k_end_record_bytes;
constexpr int k_lines_per_spinner_step = 256;

struct StructureFileState {
  StructureTable table;
  // Kept apart from the table, whose start values are set often: only the
  // entries of stored lines are ever written.
  StoredLine lines[k_max_stored_lines + 1];
  int line_count = 0;
  DataFile file;  // used only while loading; too large for the stack
};
StructureFileState state;

// One line without its line end, cut to 255 characters (*cut tells
// whether more stood there). A Ctrl-Z is left unread so that it keeps
// ending the file. The text is taken from the buffer a run at a time.
void read_line(DataFile* file, ShortString* line, bool* cut) {
  line->clear();
  *cut = false;
  for (;;) {
    int c = peek_byte(file);
    if (ends_text(c)) return;
    if (c == '\r') {
      next_byte(file);
      if (peek_byte(file) == '\n') next_byte(file);
      return;
    }
    if (c == '\n') {
      next_byte(file);
      return;
    }
    size_t n = line_text_span(file);
    if (n > static_cast<size_t>(ShortString::k_max_length - line->length()))
      *cut = true;
    line->append(reinterpret_cast<const char*>(file->buffer + file->position),
                 n);
    file->position += n;
  }
}

// A colon line names a variable when its second and third characters are
// a variable character and "=", and a keyword with all after the third.
StoredLine classify(int position, std::string_view line) {
  StoredLine stored = {static_cast<uint16_t>(position), LineKind::Sentence, -1,
                       -1};
  if (!line.empty() && line[0] == '-') stored.kind = LineKind::Header;
  if (line.empty() || line[0] != ':') return stored;
  stored.kind = equals_upper(line, ":END") ? LineKind::End : LineKind::Colon;
  if (line.size() >= 3 && line[2] == '=')
    stored.variable = static_cast<int8_t>(variable_index(line[1]));
  std::string_view keyword =
      line.size() > 3 ? line.substr(3) : std::string_view();
  stored.keyword = static_cast<int8_t>(keyword_index(keyword));
  return stored;
}

void store_record(int* position, const ShortString& line) {
  StructureTable& table = state.table;
  state.lines[state.line_count++] = classify(*position, line.view());
  unsigned char* at = table.structure_store + *position;
  at[0] = static_cast<unsigned char>(line.length());
  std::memcpy(at + 1, line.data(), line.length());
  mark_variable_chars(line.view(), static_cast<size_t>(*position + 1),
                      table.variable_bits);
  *position += 1 + line.length();
  if (has_high_byte(line.data(), line.length())) note_multibyte_text();
}

StructureLoad report_missing_file(const ShortString& name) {
  write_line("");
  write_line("\"" + upper_case(name) + "\" structure file missing!");
  write_line("");
  report_unreadable_file(settings().structure_file_as_given, name);
  return StructureLoad::NotFound;
}

StructureLoad report_insufficient_memory(size_t largest) {
  write_line("Insufficient memory. [" +
             number_to_text(static_cast<int32_t>(largest)) + "/" +
             number_to_text(k_structure_store_bytes) + "]");
  return StructureLoad::OutOfMemory;
}

void report_line(int64_t line_number, const ShortString& line, int position,
                 StructureLineFate fate) {
  ToolEvent event(StructureFileEvent::Line);
  event.line = static_cast<int32_t>(line_number);
  event.text = line.view();
  event.number = position;
  event.detail = static_cast<int32_t>(fate);
  report_to_tool(event);
}

void report_stop(int64_t line_number, StructureLineFate why) {
  ToolEvent event(StructureFileEvent::Stop);
  event.line = static_cast<int32_t>(line_number);
  event.detail = static_cast<int32_t>(why);
  report_to_tool(event);
}

void report_cut(int64_t line_number) {
  ToolEvent event(StructureFileEvent::LineCut);
  event.line = static_cast<int32_t>(line_number);
  report_to_tool(event);
}

}  // namespace

void init_structure_file() { state.table = StructureTable(); }

const StructureTable& structure_table() { return state.table; }

StructureLoad load_structure_file() {
  StructureTable& table = state.table;
  table.forced_choice = 0;
  table.template_count = 0;
  for (uint64_t& bits : table.variable_bits) bits = 0;
  state.line_count = 0;
  table.stored_lines = state.lines;

  const ShortString& name = settings().structure_file;
  ShortString found;
  if (!find_file(name, &found)) return report_missing_file(name);
  size_t largest = arena_largest_block();
  if (largest < static_cast<size_t>(k_structure_store_bytes))
    return report_insufficient_memory(largest);
  table.structure_store =
      static_cast<unsigned char*>(arena_allocate(k_structure_store_bytes));
  if (table.structure_store == nullptr)
    fatal_runtime_error(RuntimeError::HeapOverflow);

  DataFile* file = &state.file;
  open_data_file(file, found);
  skip_byte_order_mark(file);
  int position = 0;
  int count = 0;
  int64_t lines_read = 0;
  ShortString line;
  bool cut;
  bool reporting = tool_listening();
  for (;;) {
    if (lines_read % k_lines_per_spinner_step == 0)
      show_spinner(
          static_cast<int>((lines_read / k_lines_per_spinner_step) & 3),
          " Sentences ");
    read_line(file, &line, &cut);
    ++lines_read;
    trim_in_place(&line);
    if (reporting && cut) [[unlikely]] report_cut(lines_read);
    // The directives are recognised in any letter case.
    bool end_line = equals_upper(line.view(), ":END");
    if (!line.empty() && line[0] != ';') {
      if (position + 1 + line.length() > k_last_record_end) {
        if (reporting) [[unlikely]] {
          report_line(lines_read, line, -1, StructureLineFate::StoreFull);
          report_stop(lines_read, StructureLineFate::StoreFull);
        }
        break;
      }
      if (line[0] == '-') {
        ++count;
        table.template_line[count] = static_cast<uint16_t>(state.line_count);
      }
      if (starts_with_upper(line.view(), ":DO-")) {
        int32_t n = text_to_number(right_part(line, line.length() - 4));
        table.forced_choice = static_cast<int16_t>(static_cast<uint16_t>(n));
      }
      if (reporting) [[unlikely]]
        report_line(lines_read, line, position, StructureLineFate::Stored);
      store_record(&position, line);
    } else if (reporting) [[unlikely]] {
      report_line(lines_read, line, -1,
                  line.empty() ? StructureLineFate::Blank
                               : StructureLineFate::Comment);
    }
    if (at_text_end(file) || end_line) break;
    if (count >= k_max_templates) {
      if (reporting) [[unlikely]]
        report_stop(lines_read, StructureLineFate::TemplateLimit);
      break;
    }
  }
  table.template_count = static_cast<int16_t>(count);
  if (settings().do_given)
    table.forced_choice =
        static_cast<int16_t>(static_cast<uint16_t>(settings().do_choice));
  table.choice_count = static_cast<int16_t>(
      settings().no_builtin ? count
                            : count + k_outburst_choices + k_builtin_choices);
  store_record(&position, ":END");
  close_data_file(file);
  table.store_used = static_cast<uint16_t>(position);
  table.structures_loaded = true;
  return StructureLoad::Loaded;
}

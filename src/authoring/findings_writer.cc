#include "authoring/findings_writer.h"

#include <new>
#include <vector>

#include "util/text.h"

namespace {

constexpr size_t k_findings_bytes = 1 << 20;
constexpr size_t k_last_line_bytes = 128;

// Where a finding's line and its message start in the gathered text.
struct FindingMark {
  bool in_word_file;
  bool error;
  int32_t line;
  size_t line_start;
  size_t message_start;
};

struct FindingsState {
  std::vector<FindingMark> marks;
  ShortString word_path;
  ShortString structure_path;
  int32_t errors = 0;
  int32_t warnings = 0;
  // The findings wait for the head, which needs the whole load.
  TextBuffer findings = {.bytes = findings_bytes, .capacity = k_findings_bytes};
  TextBuffer last_line = {.bytes = last_line_bytes,
                          .capacity = k_last_line_bytes};
  char findings_bytes[k_findings_bytes];
  char last_line_bytes[k_last_line_bytes];
};
FindingsState state;

}  // namespace

void put(TextBuffer* buffer, FileLine at) {
  put(buffer, at.file);
  if (at.line > 0) put_all(buffer, ':', at.line);
}

void put(TextBuffer* buffer, Grouped g) {
  if (g.n >= 1000) {
    put(buffer, Grouped{g.n / 1000});
    ShortString digits = number_to_text(1000 + g.n % 1000);
    put_all(buffer, ',', part_of(digits.view(), 1));
  } else {
    put(buffer, g.n);
  }
}

void put(TextBuffer* buffer, Ordinal o) {
  int tens = o.n % 100;
  int ones = o.n % 10;
  std::string_view suffix = "th";
  if (tens < 11 || tens > 13)
    suffix = ones == 1 ? "st" : ones == 2 ? "nd" : ones == 3 ? "rd" : "th";
  put_all(buffer, Grouped{o.n}, suffix);
}

void start_findings(const ShortString& word_path,
                    const ShortString& structure_path) {
  // Made in place: the record holds its own buffers, too large for a copy
  // on the stack.
  state.~FindingsState();
  new (&state) FindingsState;
  state.word_path = word_path;
  state.structure_path = structure_path;
}

std::string_view word_file_name() { return state.word_path.view(); }
std::string_view structure_file_name() { return state.structure_path.view(); }
int32_t error_count() { return state.errors; }

TextBuffer* begin_finding(std::string_view file, int32_t line, bool error) {
  (error ? state.errors : state.warnings)++;
  size_t line_start = state.findings.used;
  put_all(&state.findings, FileLine{file, line},
          error ? ": error: " : ": warning: ");
  bool in_word_file = file.data() == state.word_path.data() ||
                      (file.data() != state.structure_path.data() &&
                       file == state.word_path.view());
  state.marks.push_back(
      FindingMark{in_word_file, error, line, line_start, state.findings.used});
  return &state.findings;
}

void word_sink(int32_t line, bool error, std::string_view message) {
  word_finding(line, error, message);
}
void structure_sink(int32_t line, bool error, std::string_view message) {
  structure_finding(line, error, message);
}

void for_each_finding(FindingVisitor visit, void* context) {
  const TextBuffer& text = state.findings;
  const std::vector<FindingMark>& marks = state.marks;
  for (size_t i = 0; i < marks.size(); ++i) {
    const FindingMark& mark = marks[i];
    // A line that did not fit was taken out: the next one starts there.
    bool dropped = i + 1 < marks.size()
                       ? marks[i + 1].line_start == mark.line_start
                       : mark.line_start >= text.used;
    if (dropped || mark.message_start > text.used) continue;
    std::string_view rest(text.bytes + mark.message_start,
                          text.used - mark.message_start);
    visit(context, FindingRecord{mark.in_word_file, mark.line, mark.error,
                                 part_of(rest, 0, rest.find('\n'))});
  }
}

void write_findings(Run& run) {
  write_lines(run, &state.findings);
  TextBuffer& last = state.last_line;
  put_all(&last, state.errors, state.errors == 1 ? " error, " : " errors, ",
          state.warnings, state.warnings == 1 ? " warning" : " warnings");
  end_line(&last);
  write_lines(run, &last);
}

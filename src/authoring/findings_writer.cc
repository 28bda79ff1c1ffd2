/*
 * Gathers findings as text lines in one buffer, with a mark for each that says where its line and
 * its message begin. begin_finding counts the finding, writes the head and pushes the mark; the
 * caller adds the message and ends the line. write_findings then writes out the text and the
 * counts, while for_each_finding uses the marks to cut the same text into records.
 */
#include "authoring/findings_writer.h"

#include "util/text.h"

void put(TextBuffer* buffer, FileLine at) {
  put(buffer, at.file);
  if (at.line > 0) put_all(buffer, ':', at.line);
}

void put(TextBuffer* buffer, Grouped g) {
  // Adding 1000 keeps the zeros of the last group: 1023 gives "1", a comma, then "1023" without
  // its first digit, so "1,023".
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
  // 11 to 13 take "th" whatever their last digit, also within larger numbers: 112 gives "112th",
  // but 1023 gives "1,023rd".
  if (tens < 11 || tens > 13)
    suffix = ones == 1 ? "st" : ones == 2 ? "nd" : ones == 3 ? "rd" : "th";
  put_all(buffer, Grouped{o.n}, suffix);
}

TextBuffer* begin_finding(Findings* findings, std::string_view file,
                          int32_t line, bool error) {
  Findings& state = *findings;
  (error ? state.errors : state.warnings)++;
  size_t line_start = state.findings.used;
  put_all(&state.findings, FileLine{file, line},
          error ? ": error: " : ": warning: ");
  // The address is compared before the text, so that two files of the same name are still told
  // apart.
  bool in_word_file = file.data() == state.word_path.data() ||
                      (file.data() != state.structure_path.data() &&
                       file == state.word_path.view());
  state.marks.push_back(Findings::Mark{in_word_file, error, line, line_start,
                                       state.findings.used});
  return &state.findings;
}

FindingSink word_sink(Findings* findings) {
  return FindingSink{
      [](void* context, int32_t line, bool error, std::string_view message) {
        word_finding(static_cast<Findings*>(context), line, error, message);
      },
      findings};
}

FindingSink structure_sink(Findings* findings) {
  return FindingSink{
      [](void* context, int32_t line, bool error, std::string_view message) {
        structure_finding(static_cast<Findings*>(context), line, error,
                          message);
      },
      findings};
}

void for_each_finding(const Findings& findings, FindingVisitor visit,
                      void* context) {
  const TextBuffer& text = findings.findings;
  const std::vector<Findings::Mark>& marks = findings.marks;
  for (size_t i = 0; i < marks.size(); ++i) {
    const Findings::Mark& mark = marks[i];
    // A line that did not fit was taken out: the next one starts there.
    bool dropped = i + 1 < marks.size()
                       ? marks[i + 1].line_start == mark.line_start
                       : mark.line_start >= text.used;
    if (dropped || mark.message_start > text.used) continue;
    // This view runs on through the later findings, so the first newline in it ends this message.
    std::string_view rest(text.bytes + mark.message_start,
                          text.used - mark.message_start);
    visit(context, FindingRecord{mark.in_word_file, mark.line, mark.error,
                                 part_of(rest, 0, rest.find('\n'))});
  }
}

void write_findings(Run& run, Findings* findings) {
  Findings& state = *findings;
  write_lines(run, &state.findings);
  TextBuffer& last = state.last_line;
  // The counts include findings that did not fit, as begin_finding counts before it writes.
  put_all(&last, state.errors, state.errors == 1 ? " error, " : " errors, ",
          state.warnings, state.warnings == 1 ? " warning" : " warnings");
  end_line(&last);
  write_lines(run, &last);
}

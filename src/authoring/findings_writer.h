// The findings writer of VERIFY: one line per finding, FILE:LINE: error:
// MESSAGE (FILE: when no one line is to blame), gathered until the whole
// load is done, and the counts for the closing line. TRACE writes its
// file:line places through the same FileLine. The file names are those of
// the data files as found on the disk.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "authoring/finding.h"
#include "authoring/text_buffer.h"
#include "util/short_string.h"

// "file:line", or "file" when line is 0.
struct FileLine {
  std::string_view file;
  int32_t line;
};
void put(TextBuffer* buffer, FileLine at);

// A number as the messages write it, with a comma every three digits.
struct Grouped {
  int32_t n;
};
void put(TextBuffer* buffer, Grouped g);

// "1,023rd" and the like.
struct Ordinal {
  int32_t n;
};
void put(TextBuffer* buffer, Ordinal o);

// One VERIFY call's findings: the two file names, the counts, the gathered
// findings and where each starts. Large: made on the heap.
struct Findings {
  static constexpr size_t k_findings_bytes = 1 << 20;
  static constexpr size_t k_last_line_bytes = 128;
  // Where a finding's line and its message start in the gathered text.
  struct Mark {
    bool in_word_file;
    bool error;
    int32_t line;
    size_t line_start;
    size_t message_start;
  };
  std::vector<Mark> marks;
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

inline std::string_view word_file_name(const Findings& f) {
  return f.word_path.view();
}
inline std::string_view structure_file_name(const Findings& f) {
  return f.structure_path.view();
}

// Starts a finding: FILE:LINE: error: and returns the buffer to put the
// message in; end it with end_line.
TextBuffer* begin_finding(Findings* findings, std::string_view file,
                          int32_t line, bool error);

template <typename... Parts>
void word_finding(Findings* findings, int32_t line, bool error,
                  const Parts&... parts) {
  TextBuffer* out =
      begin_finding(findings, word_file_name(*findings), line, error);
  put_all(out, parts...);
  end_line(out);
}
template <typename... Parts>
void structure_finding(Findings* findings, int32_t line, bool error,
                       const Parts&... parts) {
  TextBuffer* out =
      begin_finding(findings, structure_file_name(*findings), line, error);
  put_all(out, parts...);
  end_line(out);
}

// The sinks that hand the checks' findings to the writer, by file.
FindingSink word_sink(Findings* findings);
FindingSink structure_sink(Findings* findings);

// Writes the findings, then "N errors, M warnings".
void write_findings(Run& run, Findings* findings);

// One finding as data, for the callers that take findings as records.
struct FindingRecord {
  bool in_word_file;  // else the structure file
  int32_t line;       // 0 when no one line is to blame
  bool error;         // else a warning
  std::string_view message;
};
using FindingVisitor = void (*)(void* context, const FindingRecord& finding);
// The findings gathered, in order; those that did not fit are left out, as
// from the written report.
void for_each_finding(const Findings& findings, FindingVisitor visit,
                      void* context);

// The findings writer of VERIFY: one line per finding, FILE:LINE: error:
// MESSAGE (FILE: when no one line is to blame), gathered until the whole
// load is done, and the counts for the closing line. TRACE writes its
// file:line places through the same FileLine. The file names are those of
// the data files as found on the disk.
//
// State: the two file names, the counts, the gathered findings and where
// each starts.
#pragma once

#include <cstdint>
#include <string_view>

#include "authoring/finding.h"
#include "authoring/text_buffer.h"
#include "util/short_string.h"

struct Run;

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

// Forgets every finding; the files the findings name.
void start_findings(const ShortString& word_path,
                    const ShortString& structure_path);
std::string_view word_file_name();
std::string_view structure_file_name();
int32_t error_count();

// Starts a finding: FILE:LINE: error: and returns the buffer to put the
// message in; end it with end_line.
TextBuffer* begin_finding(std::string_view file, int32_t line, bool error);

template <typename... Parts>
void word_finding(int32_t line, bool error, const Parts&... parts) {
  TextBuffer* out = begin_finding(word_file_name(), line, error);
  put_all(out, parts...);
  end_line(out);
}
template <typename... Parts>
void structure_finding(int32_t line, bool error, const Parts&... parts) {
  TextBuffer* out = begin_finding(structure_file_name(), line, error);
  put_all(out, parts...);
  end_line(out);
}

// The sinks that hand the checks' findings to the writer, by file.
void word_sink(int32_t line, bool error, std::string_view message);
void structure_sink(int32_t line, bool error, std::string_view message);

// Writes the findings, then "N errors, M warnings".
void write_findings(Run& run);

// One finding as data, for the callers that take findings as records.
struct FindingRecord {
  bool in_word_file;  // else the structure file
  int32_t line;       // 0 when no one line is to blame
  bool error;         // else a warning
  std::string_view message;
};
using FindingVisitor = void (*)(void* context, const FindingRecord& finding);
// The findings gathered since start_findings, in order; those that did not
// fit are left out, as from the written report.
void for_each_finding(FindingVisitor visit, void* context);

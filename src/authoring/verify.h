// VERIFY: both data files loaded through the real loaders, which tell
// what they decide through the tool hook, then the loaded stores checked
// for what the loaders accept but the generator would get wrong. Writes a
// head (each file as resolved, lines read, words per category, templates,
// store bytes), one line per finding as FILE:LINE: error|warning: MESSAGE
// (FILE: when no one line is to blame), and "N errors, M warnings".
#pragma once

#include "authoring/findings_writer.h"

struct Run;

// Where findings go as data instead of the written report.
struct FindingRecords {
  FindingVisitor visit;
  void* context;
};

// Returns the exit code: 0 without errors, 1 with errors or when a file
// is missing (after the loader's own message), 203 when there is no memory
// for the call's records (a run-time error). With a sink the findings
// go to it in the report's order, and no report is written.
int verify_data_files(Run& run, const FindingRecords* sink = nullptr);

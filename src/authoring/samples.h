// SAMPLES: every template of the structure file expanded in file order,
// `count` sentences each, so that an author sees what each one writes.
// Writes the head "Samples of FILE: T templates, N sentence(s) each" and an
// empty line, then for each template the line "FILE:LINE: template K:
// TITLE" (TITLE the header after its "-", left out when empty), its
// sentences one a line and an empty line; a sentence is the pieces one
// produce_sentence(K) passes, joined, and "  (writes nothing)" stands for
// one that passes none. With `traced` each sentence is followed by its
// derivation as TRACE writes it. Whatever DO= or a ":DO-n" line asks,
// every template is taken in turn. The draws are those of the sentences,
// in order, from the random sequence as it stands.
#pragma once

#include <cstdint>
#include <string_view>

#include "authoring/trace.h"

// Where samples go as data instead of the written report: each template's
// number, header line (0 when unknown) and title, then each of its
// sentences ("" for one that writes nothing).
struct SampleSink {
  void (*head)(Run& run, void* context, int32_t template_number, int32_t line,
               std::string_view title);
  void (*sentence)(Run& run, void* context, std::string_view text);
  void* context;
};

// Loads both files through the real loaders and returns the exit code: 0;
// 1 when a file is missing (after the loader's message) or holds no
// template; 106 when a word-file mask is not a number, as a run would stop
// there; 203 when there is no memory for the call's records. A problem of this
// module's own is written on standard output and, when that is not a terminal,
// on standard error too. With a sink the samples go to it and no report is
// written (a problem's message still is). Traced, the traces go to trace_sink,
// or to the printer when it is nullptr.
int write_samples(Run& run, int32_t count, bool traced,
                  const SampleSink* sink = nullptr,
                  const TraceSink* trace_sink = nullptr);

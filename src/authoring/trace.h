// TRACE: the generation run as it is, each sentence written on a line of
// its own and followed by indented lines saying where it came from: the
// template (number, header, file:line), built-in pattern or outburst; each
// assignment's variable, keyword and value; each word drawn with its
// file:line; each rule applied; slot-code expansions nested beneath. The
// paragraph formatter still runs, since its draws decide paragraph ends,
// but writes into nothing; there are no colours and no pause.
//
// A call's records go to a sink, sentence by sentence: the sentence, then
// its derivation lines. The command line's printer writes them as text.
#pragma once

#include <cstdint>
#include <string_view>

struct LoadIndex;
struct Run;

enum class TraceLineKind : uint8_t {
  Template,        // template K "HEADER", citing its header's line
  Outburst,        // outburst (choice N)
  BuiltinPattern,  // built-in pattern P (choice N)
  Assignment,      // a colon line, with -> "VALUE" once it is made
  Word,            // a word drawn from a category, citing its line
  EmptyCategory,   // a category drawn from that holds no words
  SlotCode,        // a slot code expanded, its draws nested beneath
  NestingBound,    // a slot code left as it is at the nesting bound
  Cut,             // a text cut to a length
  TransitionReplaced,
  TransitionKept,
  TopicReused,  // the topic noun used again, the lines that made it beneath
  Rule,         // an inflection rule and what it made
  Dropped,      // how many lines did not fit and are not given
};

// One derivation line. The text stands without its indentation and without
// the place it cites; file is empty when it cites none (line may then be
// anything), and line 0 means the file without a line.
struct TraceLine {
  int32_t depth;  // two blanks each
  TraceLineKind kind;
  std::string_view text;
  std::string_view file;
  int32_t line;
};

// Where a call's records go; the texts are valid during the call only. A
// sentence's line shows it as the sentence field holds it: one that starts
// with a blank stands in quotes.
struct TraceSink {
  void (*sentence)(Run& run, void* context, std::string_view text) = nullptr;
  void (*line)(Run& run, void* context, const TraceLine& line) = nullptr;
  void* context = nullptr;
};

// The sink that writes each record as the command line's TRACE shows it.
// REQUIRES: each text readable a ShortString block past its end, as the
// trace's own texts are.
TraceSink trace_printer();

// Before the data files are loaded: makes the run's trace record, which
// listens to the loaders and the producers into `index` (the trace's own
// when nullptr) and wraps the sentence sink. False when there is no memory
// for the record.
bool start_trace(Run& run, const TraceSink& sink, LoadIndex* index = nullptr);
// At the start of the generation run, once the structures are loaded:
// from here on the run's own output goes nowhere.
void begin_traced_output(Run& run);
// After the last sentence: hands over the last sentence's records.
void finish_trace(Run& run);
// Frees the run's trace record, once nothing more is traced.
void end_trace(Run& run);

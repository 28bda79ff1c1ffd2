// The one hook through which the loaders and the producers tell a
// listening authoring tool what they decide, at the place where they
// decide it: a record stored or skipped, a line cut, a word drawn, a rule
// applied. No tool listens in a generation run, and then every report is
// one test of a null pointer that is never taken.
//
// State: the listener (nullptr when none) and whether a bad word-file mask
// is reported and read as 0 rather than ending the run.
#pragma once

#include <cstdint>
#include <string_view>

enum class ToolEventKind : uint8_t {
  // Word file, in the pass that stores. line, text (the trimmed word),
  // number (the mask), detail (a WordRecordFate), word (when stored).
  WordRecord,
  WordMaskInvalid,  // line, text (the token); the record reads as mask 0
  WordTextCut,      // line: the word text ran past 255 characters
  // Structure file. line, text (trimmed), number (the store position, or
  // -1 when not stored), detail (a StructureLineFate).
  StructureLine,
  StructureLineCut,  // line: the line ran past 255 characters
  // Reading stopped before the end of the file: line (the last line read),
  // detail (a StructureLineFate: StoreFull or TemplateLimit).
  StructureStop,
  // Generation. number: the choice k; detail: a SentenceKind.
  SentenceChoice,
  BuiltinPattern,  // number: the pattern, 0 to 5
  // An assignment line of a template: number (the variable, -1 for none),
  // detail (the keyword's producer, -1 for an unknown keyword), line (its
  // index among the stored lines).
  AssignmentStart,
  FallbackDrawn,   // the discarded fallback draw of a colon line is done
  AssignmentDone,  // text: the value kept
  // A draw: number (the category), word (the stored word, nullptr for an
  // interjection), text (the word as stored, or the interjection).
  Draw,
  SlotCodeStart,  // number: the producer
  SlotCodeDone,   // number: the producer
  NestingBound,   // number: the producer not called
  // A rule applied by a producer: number (a RuleKind), text (what it was
  // given), text2 (what it made).
  Rule,
};

enum class WordRecordFate : uint8_t {
  Stored,
  Empty,         // no word after the mask
  NotPositive,   // mask 0 or below
  CategoryFull,  // a category it names holds its most words already
  TotalFull,     // the file has given its most words already
  NoMemory,      // the arena has no room for it
};

enum class StructureLineFate : uint8_t {
  Stored,
  Blank,
  Comment,
  StoreFull,      // it does not fit; reading stops
  TemplateLimit,  // the last header that is read
};

enum class SentenceKind : uint8_t { Template, Outburst, Builtin };

enum class RuleKind : uint8_t { Plural, SForm, IngForm, NessForm, LyForm };

struct ToolEvent {
  explicit ToolEvent(ToolEventKind k) : kind(k) {}
  ToolEventKind kind;
  int32_t line = 0;
  int32_t number = 0;
  int32_t detail = 0;
  std::string_view text;
  std::string_view text2;
  const unsigned char* word = nullptr;
};

using ToolListener = void (*)(const ToolEvent& event);

struct ToolHook {
  ToolListener listener = nullptr;
  bool read_bad_masks_as_zero = false;
};
// Written by the authoring tools only, before the loaders run.
extern ToolHook tool_hook;

inline bool tool_listening() { return tool_hook.listener != nullptr; }

// REQUIRES: tool_listening().
inline void report_to_tool(const ToolEvent& event) {
  tool_hook.listener(event);
}

void init_tool_hook();

// The events of generation, each a no-op unless a tool listens. The
// reports themselves are kept out of line and cold, so that the callers
// stay as small as they were.
[[gnu::cold, gnu::noinline]] void send_generation_event(ToolEventKind kind,
                                                        int32_t number,
                                                        int32_t detail);
[[gnu::cold, gnu::noinline]] void send_rule_event(RuleKind kind,
                                                  std::string_view given,
                                                  std::string_view made);
inline void report_generation(ToolEventKind kind, int32_t number,
                              int32_t detail = 0) {
  if (tool_listening()) [[unlikely]]
    send_generation_event(kind, number, detail);
}
inline void report_rule(RuleKind kind, std::string_view given,
                        std::string_view made) {
  if (tool_listening()) [[unlikely]]
    send_rule_event(kind, given, made);
}

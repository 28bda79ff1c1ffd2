// The one hook through which the loaders and the producers tell a
// listening authoring tool what they decide, at the place where they
// decide it. The hook knows nothing of what is reported: an event is a
// type number and a few typed fields, and each module that reports names
// its own event types (an enum of its own, beside the code that reports
// them) and says in its header what the fields hold. No tool listens in a
// generation run, and then every report is one test of a null pointer
// that is never taken.
//
// State: the run's listener (nullptr when none), which every report is
// handed.
#pragma once

#include <cstdint>
#include <string_view>
#include <type_traits>

#include "engine/run.h"

// The high byte of an event type tells the module that reports it: each
// module numbers its enum from a multiple of 256 that no other takes.
using ToolEventType = uint16_t;

template <typename Type>
constexpr ToolEventType tool_event_type(Type type) {
  static_assert(std::is_enum_v<Type> &&
                sizeof(std::underlying_type_t<Type>) == sizeof(ToolEventType));
  return static_cast<ToolEventType>(type);
}

struct ToolEvent {
  template <typename Type>
  explicit ToolEvent(Type t) : kind(tool_event_type(t)) {}
  explicit ToolEvent(ToolEventType t) : kind(t) {}
  ToolEventType kind;
  int32_t line = 0;
  int32_t number = 0;
  int32_t detail = 0;
  std::string_view text;
  std::string_view text2;
  const unsigned char* record = nullptr;  // a stored record, when one is meant

  template <typename Type>
  bool is(Type type) const {
    return kind == tool_event_type(type);
  }
};

// The run's listener is written by the authoring tools only, before the
// loaders run.
inline bool tool_listening(const Run& run) {
  return run.tool_listener.listen != nullptr;
}

// REQUIRES: tool_listening(run).
inline void report_to_tool(Run& run, const ToolEvent& event) {
  run.tool_listener.listen(run, run.tool_listener.context, event);
}

// Out of line and cold, so that a caller in a hot path stays as small as
// it would be without its reports.
[[gnu::cold, gnu::noinline]] void send_to_tool(Run& run, ToolEventType type,
                                               int32_t number, int32_t detail,
                                               std::string_view text,
                                               std::string_view text2,
                                               const unsigned char* record);

// The report of an event of number, detail and texts: a no-op unless a
// tool listens.
template <typename Type>
inline void tell_tool(Run& run, Type type, int32_t number, int32_t detail = 0,
                      std::string_view text = {}, std::string_view text2 = {},
                      const unsigned char* record = nullptr) {
  if (tool_listening(run)) [[unlikely]]
    send_to_tool(run, tool_event_type(type), number, detail, text, text2,
                 record);
}

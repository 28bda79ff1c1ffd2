/*
 * Resets the listener, and packs the separate arguments of a report into one ToolEvent that is
 * handed on to report_to_tool.
 */
#include "util/tool_hook.h"

void init_tool_hook() { tool_listener() = {}; }

void send_to_tool(ToolEventType type, int32_t number, int32_t detail,
                  std::string_view text, std::string_view text2,
                  const unsigned char* record) {
  ToolEvent event(type);
  event.number = number;
  event.detail = detail;
  event.text = text;
  event.text2 = text2;
  event.record = record;
  report_to_tool(event);
}

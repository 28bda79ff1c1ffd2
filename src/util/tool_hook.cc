#include "util/tool_hook.h"

void send_to_tool(Run& run, ToolEventType type, int32_t number, int32_t detail,
                  std::string_view text, std::string_view text2,
                  const unsigned char* record) {
  ToolEvent event(type);
  event.number = number;
  event.detail = detail;
  event.text = text;
  event.text2 = text2;
  event.record = record;
  report_to_tool(run, event);
}

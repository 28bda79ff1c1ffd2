#include "util/tool_hook.h"

ToolHook tool_hook;

void init_tool_hook() { tool_hook = ToolHook(); }

void send_generation_event(ToolEventKind kind, int32_t number, int32_t detail) {
  ToolEvent event(kind);
  event.number = number;
  event.detail = detail;
  report_to_tool(event);
}

void send_rule_event(RuleKind kind, std::string_view given,
                     std::string_view made) {
  ToolEvent event(ToolEventKind::Rule);
  event.number = static_cast<int32_t>(kind);
  event.text = given;
  event.text2 = made;
  report_to_tool(event);
}

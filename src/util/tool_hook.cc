#include "util/tool_hook.h"

ToolHook tool_hook;

void init_tool_hook() { tool_hook = ToolHook(); }

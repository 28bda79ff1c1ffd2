// VERIFY's checks of the structure file: the loader's cuts and stops as
// it reports them, then, once the file is loaded, every template walked
// in store order as expansion would walk it (line looks, sentence lines,
// colon lines and their keywords) and the forced choice of DO= or a
// ":DO-" line. Keywords note the producers they need.
#pragma once

#include <cstdint>

#include "util/tool_hook.h"

struct VerifyChecks;

struct StructureFileChecks {
  int32_t do_line = 0;  // the last ":DO-" line read
};

// Takes the structure file's events; ignores the others.
void check_structure_file_event(VerifyChecks* checks, const ToolEvent& event);

// After the load, with the index complete.
void check_structure_file(Run& run, VerifyChecks* checks);

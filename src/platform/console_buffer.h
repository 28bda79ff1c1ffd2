// The part of the console a run owns: where its bytes gather and where a
// diverted run sends them (platform/console.h writes through it).
#pragma once

#include <cstddef>

// Bytes handed to the console in whole blocks of this size (console.h).
constexpr size_t k_console_block = 32;

using ConsoleCapture = void (*)(void* context, const char* bytes, size_t n);

// While a diversion is set, console writes go to capture(context, bytes,
// n) instead of standard output.
struct ConsoleDiversion {
  ConsoleCapture capture;
  void* context;
};

// The buffer's fill sits in the run rather than in the console's .cc, so
// that a room and a commit that write nothing out compile to a few
// instructions where the formatter makes them. Written only by the
// console. `bytes` is the process's standard output buffer, or a room of
// the run's own (at least k_console_room and a block) for a diverted run.
struct ConsoleBuffer {
  bool buffered = false;  // neither a terminal nor captured, or discarding
  size_t used = 0;
  size_t limit = 0;  // written out when this full
  char* bytes = nullptr;
  bool discarding = false;  // every write dropped (console.h)
  bool closed = false;      // the run has ended: every write dropped for good
  ConsoleDiversion diversion = {nullptr, nullptr};
  ConsoleDiversion diagnostics = {nullptr, nullptr};
};

/*
 * Reports the template count and the arena's free and used bytes, measured after the structure
 * file is loaded so that they count what it took.
 */
#include "driver/load_statistics.h"

#include <cstdint>

#include "driver/driver.h"
#include "engine/run.h"
#include "output/line_output.h"
#include "platform/arena.h"
#include "structures/structure_file.h"
#include "util/text.h"

namespace {

constexpr int k_count_width = 8;
constexpr int k_memory_width = 11;

// Measured the way the driver measured mem_at_start.
int32_t free_memory(const Run& run) {
  return static_cast<int32_t>(arena_free_bytes(run.set->arena));
}

ShortString right_aligned(int32_t n, int width) {
  return pad_left(number_to_text(n), width);
}

}  // namespace

bool report_load_statistics(Run& run) {
  write_line(run, "");
  // The empty line above is already out when loading fails, so the failure message follows it.
  if (!load_structures(run)) return false;
  write_line(run, "Structures: " +
                      right_aligned(run.set->structures.table.template_count,
                                    k_count_width));
  write_line(run, "");
  write_line(run,
             "MemFree: " + right_aligned(free_memory(run), k_memory_width));
  // Widened to 64 bits before subtracting, so the difference itself cannot overflow: 400000 at
  // start and 150000 now give 250000.
  int64_t used = int64_t{mem_at_start()} - free_memory(run);
  write_line(run, "MemUsed: " + right_aligned(static_cast<int32_t>(used),
                                              k_memory_width));
  write_line(run, "");
  write_line(run, "");
  return true;
}

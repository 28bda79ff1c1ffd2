#include "structures/structure_file.h"

namespace {
StructureTable state;
}  // namespace

void init_structure_file() { state = StructureTable(); }
const StructureTable& structure_table() { return state; }
void load_structure_file() { state.structures_loaded = true; }
ShortString next_stored_line(uint16_t* cursor) {
  (void)cursor;
  return ShortString();
}
bool store_exhausted(uint16_t cursor) { return cursor >= state.store_used; }

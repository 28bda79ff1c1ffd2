// Checks of the shape of the templates of a loaded structure file, each
// template taken whole: one with no sentence line (it writes nothing), a
// copy of an earlier one (same lines), and assignments after sentence
// lines that set a variable again (two templates run together where a
// header line was deleted).
#pragma once

#include <cstdint>

#include "authoring/finding.h"
#include "authoring/load_index.h"
#include "structures/structure_file.h"

// The templates met so far, by the hash of their lines, for the copies.
struct TemplateCopies {
  static constexpr int k_slots = 2048;  // twice the most templates
  int16_t slots[k_slots] = {};
};

// Template k (1 to template_count), reported at its header (or at the
// assignment to blame); called for each template in file order.
void check_template_shape(const StructureTable& table, const LoadIndex& index,
                          int k, TemplateCopies* seen, FindingSink sink);

// Whether template k (1 to template_count) holds a sentence line.
bool template_has_sentence(const StructureTable& table, int k);

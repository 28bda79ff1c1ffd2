#include "authoring/template_shape_checks.h"

#include "util/text.h"

namespace {

struct Body {
  int first = 0;  // stored line after the header
  int end = 0;    // the next header or the end record
};

Body body_of(const StructureTable& table, int k) {
  Body b;
  b.first = table.template_line[k] + 1;
  b.end = b.first;
  while (table.stored_lines[b.end].kind != LineKind::Header &&
         table.stored_lines[b.end].kind != LineKind::End)
    ++b.end;
  return b;
}

std::string_view record(const StructureTable& table, int stored) {
  const unsigned char* r =
      table.structure_store + table.stored_lines[stored].position;
  return std::string_view(reinterpret_cast<const char*>(r + 1), r[0]);
}

// The bytes of a body, its records one after another in the store.
std::string_view body_bytes(const StructureTable& table, const Body& b) {
  if (b.first == b.end) return std::string_view();
  uint16_t from = table.stored_lines[b.first].position;
  uint16_t to = table.stored_lines[b.end].position;
  return std::string_view(
      reinterpret_cast<const char*>(table.structure_store + from), to - from);
}

void put_template(TextBuffer* b, const StructureTable& table,
                  const LoadIndex& index, int k, bool with_line) {
  int header = table.template_line[k];
  put_all(b, "template ", static_cast<int32_t>(k), ' ',
          Quoted{record(table, header)});
  if (with_line && header < index.structure_count)
    put_all(b, " (line ", index.structure_line[header], ')');
}

int32_t line_of(const LoadIndex& index, int stored) {
  return stored < index.structure_count ? index.structure_line[stored] : 0;
}

// An assignment after sentence lines, with sentence lines after it, that
// sets a variable again which an earlier block of assignments set, or that
// stands apart from the sentence lines before it (a blank or comment line
// between): a deleted header ran two templates together. Assignments that
// follow a sentence line directly and add a variable are a template's own.
void check_assignment_order(const StructureTable& table, const LoadIndex& index,
                            const Body& b, FindingSink sink) {
  int block_of[k_variable_count];  // of the variable's first assignment
  for (int& block : block_of) block = -1;
  int block = 0;
  bool after_sentence = false;
  int restart = -1;  // the first colon line of the block
  int reset = -1;    // the first assignment that sets a variable again
  int apart = -1;    // the first block that stands apart
  bool body_after = false;
  for (int i = b.first; i < b.end; ++i) {
    const StoredLine& s = table.stored_lines[i];
    if (s.kind == LineKind::Sentence) {
      if (reset >= 0 || apart >= 0) {
        body_after = true;
        break;
      }
      after_sentence = true;
      continue;
    }
    if (after_sentence) {
      after_sentence = false;
      ++block;
      restart = i;
      if (apart < 0 && line_of(index, i) > line_of(index, i - 1) + 1) apart = i;
    }
    if (s.variable < 0) continue;
    if (block_of[s.variable] < 0) {
      block_of[s.variable] = block;
      continue;
    }
    if (block_of[s.variable] < block && reset < 0) reset = i;
  }
  // Only a body of sentence lines after the block makes it a template.
  if (!body_after) return;
  Message m;
  int at = reset >= 0 ? reset : apart;
  put(&m.buffer, Quoted{record(table, at)});
  if (reset >= 0) {
    int v = table.stored_lines[reset].variable;
    int32_t first = 0;
    for (int i = b.first; i < reset && first == 0; ++i)
      if (table.stored_lines[i].variable == v) first = line_of(index, i);
    put_all(&m.buffer, " sets ", k_variable_chars[v],
            " again after sentence lines (line ", first, " set it first)");
  } else {
    put(&m.buffer,
        " stands apart after the template's sentence lines, and sentence "
        "lines follow it");
  }
  put_all(&m.buffer,
          ", so the lines after it are part of the same template: a header "
          "line (\"-\") is likely missing before line ",
          line_of(index, reset >= 0 ? restart : apart));
  sink(line_of(index, at), false, std::string_view(m.bytes, m.buffer.used));
}

}  // namespace

bool template_has_sentence(const StructureTable& table, int k) {
  Body b = body_of(table, k);
  for (int i = b.first; i < b.end; ++i)
    if (table.stored_lines[i].kind == LineKind::Sentence) return true;
  return false;
}

void check_template_shape(const StructureTable& table, const LoadIndex& index,
                          int k, TemplateCopies* seen, FindingSink sink) {
  // The last header read ends the reading, which is told where it stops.
  if (k >= k_max_templates) return;
  Body b = body_of(table, k);
  int header = table.template_line[k];
  if (!template_has_sentence(table, k)) {
    Message m;
    put_template(&m.buffer, table, index, k, false);
    put(&m.buffer,
        " has no sentence line: it writes nothing when it is drawn; add a "
        "sentence line that uses its variables, or remove it");
    sink(line_of(index, header), true,
         std::string_view(m.bytes, m.buffer.used));
    return;
  }
  check_assignment_order(table, index, b, sink);
  std::string_view bytes = body_bytes(table, b);
  constexpr uint32_t n = TemplateCopies::k_slots;
  for (uint32_t slot = text_hash(bytes) % n;; slot = (slot + 1) % n) {
    int earlier = seen->slots[slot];
    if (earlier == 0) {
      seen->slots[slot] = static_cast<int16_t>(k);
      return;
    }
    if (body_bytes(table, body_of(table, earlier)) != bytes) continue;
    Message m;
    put_template(&m.buffer, table, index, k, false);
    put(&m.buffer, " has the same lines as ");
    put_template(&m.buffer, table, index, earlier, true);
    put(&m.buffer,
        ", so those lines are drawn twice as often; remove this one or make "
        "it say something else");
    sink(line_of(index, header), false,
         std::string_view(m.bytes, m.buffer.used));
    return;
  }
}

/*
 * Turns what the loader reports and what it stored into findings about the structure file. The two
 * entry points run in a fixed order: check_structure_file_event takes the events while the file is
 * read and remembers where the last stored ":DO-" line stood, and check_structure_file then works
 * on the finished table and reads that line number. The walk passes each stored line to the
 * template, sentence or assignment checks, which share their state through the VerifyChecks
 * object, so it has to follow store order. The forced choice comes last and needs only the table's
 * count of choices and the settings.
 */
#include "authoring/structure_file_checks.h"

#include <string_view>

#include "authoring/template_shape_checks.h"
#include "authoring/verify_checks.h"
#include "structures/structure_file.h"
#include "util/edit_distance.h"
#include "util/settings.h"
#include "util/text.h"
#include "vocabulary/producers.h"

namespace {

bool is_do_line(std::string_view text) {
  return starts_with_upper(text, ":DO-");
}

// The keyword an author most likely meant, or empty: the keyword with
// blanks around it, one or two letters more ("NAMES"), or the one keyword
// nearest by edits ("NOUM", "NUON", "PLVRB") when the edits are few for
// its length, so that a wild guess is not offered.
std::string_view likely_keyword(std::string_view written) {
  // u is a view into upper, so upper has to stay alive for as long as u is compared.
  ShortString upper = upper_case(trim(ShortString(written)));
  std::string_view u = upper.view();
  int exact = keyword_index(u);
  if (exact >= 0) return k_producers[exact].keyword;
  std::string_view named = keyword_for_category_name(u);
  if (!named.empty()) return named;
  for (const ProducerEntry& p : k_producers) {
    std::string_view k = p.keyword;
    // Tried before the edit distance because two extra letters are more than a short keyword's
    // allowance of one edit. "NAMES" has 5 letters against the 4 of NAME, so it passes (5 <= 6);
    // the first table entry that fits wins.
    if (u.size() > k.size() && u.size() <= k.size() + 2 && u.starts_with(k))
      return k;
  }
  std::string_view best;
  int best_distance = 0;
  bool tie = false;
  for (const ProducerEntry& p : k_producers) {
    int d = edit_distance(u, p.keyword);
    // One edit in a short keyword, two in one of six letters.
    int allowed = p.keyword.size() >= 6 ? 2 : 1;
    if (d > allowed) continue;
    // A nearer keyword clears a tie found further away: distances 2, 2, 1 end with the third
    // keyword and no tie, while 1, 1 end as a tie and offer nothing.
    if (best.empty() || d < best_distance) {
      best = p.keyword;
      best_distance = d;
      tie = false;
    } else if (d == best_distance) {
      tie = true;
    }
  }
  return tie ? std::string_view() : best;
}

void check_colon_line(Findings* findings, int32_t line, std::string_view text,
                      const StoredLine& stored) {
  // The end record and ":DO-" lines start with a colon too but are not assignments, so neither may
  // reach the tests below.
  if (stored.kind == LineKind::End || is_do_line(text)) return;
  if (stored.variable < 0) {
    structure_finding(findings, line, false, Quoted{text},
                      " assigns no variable (the form is :V=KEYWORD, V one of "
                      "@ # $ % & *); it only makes a draw");
    return;
  }
  if (stored.keyword >= 0) return;
  // The keyword follows the three characters ":V=", so ":@=NOUM" gives "NOUM". part_of does not
  // check its start, so this relies on the test above having let through only lines that name a
  // variable.
  std::string_view meant = likely_keyword(part_of(text, 3));
  // Built piece by piece, not with structure_finding, because the suggestion at the end is
  // optional; end_line has to close it on both paths.
  TextBuffer* out =
      begin_finding(findings, structure_file_name(*findings), line, true);
  put_all(out, "unknown keyword ", Quoted{part_of(text, 3)},
          " draws a word of a random category");
  if (!meant.empty()) put_all(out, "; did you mean ", meant, "?");
  end_line(out);
}

// Walks every template as expansion would, in store order.
void check_templates(Run& run, VerifyChecks* checks) {
  const StructureTable& table = run.set->structures.table;
  const LoadIndex& index = checks->index;
  Findings* findings = &checks->findings;
  FindingSink sink = structure_sink(findings);
  // Counts headers from 1, the same numbering by which check_template_shape looks up a template.
  int template_number = 0;
  // Lives for the whole walk, so that each template can be compared with those before it.
  TemplateCopies copies;
  for (int i = 0; i < index.structure_count; ++i) {
    const StoredLine& stored = table.stored_lines[i];
    // A record is one length byte followed by that many characters, so a line holds at most 255.
    const unsigned char* record = table.structure_store + stored.position;
    std::string_view text(reinterpret_cast<const char*>(record + 1), record[0]);
    int32_t line = index.structure_line[i];
    if (stored.kind == LineKind::Header) {
      ++template_number;
      check_template_shape(table, index, template_number, &copies, sink);
      start_template_checks(checks->structure, table, index, i);
      continue;
    }
    // check_line_look reports by itself and returns true when it does, so a line that was meant as
    // a header gets that explanation and not a second finding. It also runs when the file has no
    // template.
    if (template_number == 0) {
      // With no template at all, one finding says so for every line.
      if (!is_do_line(text) && stored.kind != LineKind::End &&
          !check_line_look(line, text, false, sink) && table.template_count > 0)
        structure_finding(findings, line, true, Quoted{text},
                          " stands before the first template header (a line "
                          "starting with \"-\") and is never used");
      continue;
    }
    if (stored.kind == LineKind::Sentence) {
      check_sentence_line(checks->structure, line, text, sink);
      continue;
    }
    check_colon_line(findings, line, text, stored);
    note_assignment(checks->structure, line, stored, sink);
    // Asked of the keyword and not of the variable: a colon line that assigns nothing still makes
    // a draw, so it needs its producer too.
    if (stored.keyword >= 0)
      note_need(&checks->cross_file, stored.keyword, false, line);
    if (stored.kind == LineKind::End) break;
  }
}

void check_forced_choice(Run& run, VerifyChecks* checks) {
  const StructureTable& table = run.set->structures.table;
  const Settings& s = run.settings;
  // A :DO- line of 0 or less is the file's way to force nothing; DO= is
  // there to force a choice, so it must name one.
  int32_t forced = s.do_given ? s.do_choice : table.forced_choice;
  if (!s.do_given && forced <= 0) return;
  int32_t last = table.choice_count;
  // With 20 choices, 1 to 20 pass. DO=0 gets here and is told as no choice, while a 0 from the
  // file has already returned above.
  if (forced >= 1 && forced <= last) return;
  TextBuffer* out =
      begin_finding(&checks->findings, structure_file_name(checks->findings),
                    s.do_given ? 0 : checks->structure_file.do_line, true);
  if (s.do_given) put_all(out, "DO=", forced, ": ");
  put_all(out, "forced choice ", forced,
          forced < 1 ? " is not a choice: the choices run from 1 to "
                     : " is past the last choice, ",
          last,
          s.no_builtin ? " (templates only)"
                       : " (templates, then 3 outbursts, then 6 built-in "
                         "patterns, then 4 that draw one of them)");
  end_line(out);
}

}  // namespace

void check_structure_file_event(VerifyChecks* checks, const ToolEvent& event) {
  Findings* findings = &checks->findings;
  switch (event.kind) {
    case tool_event_type(StructureFileEvent::LineCut):
      structure_finding(findings, event.line, false,
                        "line longer than 255 characters is cut");
      break;
    case tool_event_type(StructureFileEvent::Line):
      // Only a line that was stored counts, and each later one replaces the number, so findings
      // point at the last.
      if (event.detail == static_cast<int32_t>(StructureLineFate::Stored) &&
          is_do_line(event.text))
        checks->structure_file.do_line = event.line;
      break;
    case tool_event_type(StructureFileEvent::Stop):
      if (event.detail == static_cast<int32_t>(StructureLineFate::StoreFull))
        structure_finding(findings, event.line, true, "the structure store of ",
                          Grouped{k_structure_store_bytes},
                          " bytes is full: this line and the rest of the file "
                          "are not loaded");
      else
        structure_finding(findings, event.line, true, "the ",
                          Ordinal{k_max_templates},
                          " template header: reading stops here, this "
                          "template is empty and the rest of the file is not "
                          "loaded");
      break;
    default:
      break;
  }
}

void check_structure_file(Run& run, VerifyChecks* checks) {
  const StructureTable& table = run.set->structures.table;
  FindingSink sink = structure_sink(&checks->findings);
  // Goes first, so that a file without a template is told once and the walk can stay quiet about
  // its lines.
  check_template_count(table, checks->index, sink);
  check_templates(run, checks);
  check_forced_choice(run, checks);
  // DO= takes precedence over the file's line, so with DO= given that line forces nothing worth a
  // warning.
  if (!run.settings.do_given)
    check_forced_line(table, checks->index, checks->structure_file.do_line,
                      sink);
}

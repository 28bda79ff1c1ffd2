// Checks of the loaded structure file that look at a whole template or at
// the characters of one line: variables used but never assigned (with the
// assignment a rename left behind), variable characters meant as text,
// "[" before a plural, comment and header look-alikes, a file without a
// template, a ":DO-" line left in, and keywords written as category names.
//
// The template walk calls start_template_checks at each header, then, in
// store order, check_sentence_line for each sentence line and
// note_assignment for each colon line, with the call's StructureChecks.
#pragma once

#include <cstdint>
#include <string_view>

#include "authoring/finding.h"
#include "authoring/load_index.h"
#include "structures/structure_file.h"
#include "vocabulary/producers.h"

struct VariableFacts {
  int32_t assigned_line = 0;  // the first assignment in the template
  int8_t keyword = -1;        // of that assignment
  bool used = false;          // by a sentence line, as a variable
};

// What the walk knows of the current template, and the first assignment
// line of each keyword: one VERIFY call's.
struct StructureChecks {
  VariableFacts facts[k_variable_count];
  bool assigned[k_variable_count] = {};  // so far in the walk
  bool reported[k_variable_count] = {};  // used unassigned, told once
  bool unassigned_use = false;  // some variable is used and never assigned
  bool has_sentence = false;    // else the template is told as writing none
  int32_t last_sentence_line = 0;
  int32_t keyword_line[k_producer_count] = {};
};

// header: the header's index among the stored lines.
void start_template_checks(StructureChecks& checks, const StructureTable& table,
                           const LoadIndex& index, int header);
void check_sentence_line(StructureChecks& checks, int32_t line,
                         std::string_view text, FindingSink sink);
void note_assignment(StructureChecks& checks, int32_t line,
                     const StoredLine& stored, FindingSink sink);

// The first line of the file that assigns a variable from keyword p, or 0.
int32_t assignment_line_of(const StructureChecks& checks, int producer);

// Whether the variable character at text[at] of a sentence line stands
// where a writer means the character itself: next to a digit ("100%",
// "#1", "$5"), right after a letter ("R&D"), or as one of a pair around a
// word ("*sigh*").
bool is_literal_variable(std::string_view text, size_t at);

// With no template stored: one error that says so, with how many stored
// lines stand before any header. Returns whether it reported.
bool check_template_count(const StructureTable& table, const LoadIndex& index,
                          FindingSink sink);

// A ":DO-n" line at do_line that forces a choice there is: a warning that
// every sentence will be that choice.
void check_forced_line(const StructureTable& table, const LoadIndex& index,
                       int32_t do_line, FindingSink sink);

// What "[" before a value of producer p prints when p makes words that
// take no article ("a Alice" for NAME), or empty.
std::string_view article_misfit(int producer);

// The keyword meant by a category's name, upper-cased, or by a name like
// it ("ADJECTIVE", "STATES", "PRESENTVERB"), or empty.
std::string_view keyword_for_category_name(std::string_view upper);

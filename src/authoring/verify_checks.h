// One VERIFY call's records, made on the heap for the call and handed to
// each check that reads or notes something in them, so that two calls
// share nothing.
#pragma once

#include "authoring/cross_file_checks.h"
#include "authoring/findings_writer.h"
#include "authoring/load_index.h"
#include "authoring/structure_checks.h"
#include "authoring/structure_file_checks.h"
#include "authoring/text_checks.h"
#include "authoring/word_file_checks.h"
#include "authoring/word_form_checks.h"

struct VerifyChecks {
  Findings findings;
  LoadIndex index;
  TextChecks text;
  StructureChecks structure;
  StructureFileChecks structure_file;
  WordFileChecks word_file;
  WordFormChecks word_forms;
  CrossFileChecks cross_file;
};

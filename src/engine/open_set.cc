/*
 * Turns a run's settings into loader options and calls the word loader before the structure
 * loader, so a word file that fails leaves the structure file unread.
 */
#include "engine/open_set.h"

#include "engine/run.h"

SetLoadOptions set_load_options_of(const Settings& s, bool bad_masks_as_zero) {
  SetLoadOptions options;
  options.words.bad_masks_as_zero = bad_masks_as_zero;
  options.structures.builtins = !s.no_builtin;
  options.structures.force_choice = s.do_given;
  options.structures.forced_choice = s.do_choice;
  return options;
}

SetOpening open_set(Run& run, const SetSources& sources,
                    const SetLoadOptions& options, SetParts parts) {
  // The loaders write the run's loading set.
  if (run.loading == nullptr) {
    SetOpening refused;
    refused.result.status = LoadStatus::ReadFailed;
    return refused;
  }
  SetOpening opening;
  // Parts are bits: Both is 3, and 3 & 1 and 3 & 2 are nonzero, while Structures alone gives 2 & 1
  // = 0 and skips the words.
  auto wanted = [parts](SetParts part) {
    return (static_cast<uint8_t>(parts) & static_cast<uint8_t>(part)) != 0;
  };
  if (wanted(SetParts::Words)) {
    opening.result = load_word_file(run, sources.words, options.words);
    opening.of_words = true;
    if (!opening.opened()) return opening;
  }
  if (wanted(SetParts::Structures)) {
    opening.result =
        load_structure_file(run, sources.structures, options.structures);
    // Words may have set this to true above.
    opening.of_words = false;
  }
  return opening;
}

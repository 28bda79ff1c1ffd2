// Opening a set: its word file and its structure file, each from the disk
// or from memory, loaded into the set a run loads. The command line and the
// library open their sets through this alone, and each turns the record it
// returns into its own messages.
#pragma once

#include <cstdint>

#include "platform/data_file.h"
#include "structures/structure_file.h"
#include "util/settings.h"
#include "vocabulary/word_file.h"

struct Run;

struct SetSources {
  DataSource words;
  DataSource structures;
};

struct SetLoadOptions {
  WordFileOptions words;
  StructureOptions structures;
};

// The options a run's settings give a set's loads (NOBUILTIN, DO=).
SetLoadOptions set_load_options_of(const Settings& s, bool bad_masks_as_zero);

// Which of the two files a call loads: the command line loads its
// structures late, as the first sentence needs them.
enum class SetParts : uint8_t { Words = 1, Structures = 2, Both = 3 };

// How an open ended: the result of the load that stopped it (or of the
// last), and whether that was the word file's.
struct SetOpening {
  LoadResult result;
  bool of_words = false;
  bool opened() const { return result.loaded(); }
};

// Loads the parts, words first, into run.loading; the first that does not
// load stops the open. REQUIRES: the run has a loading set.
SetOpening open_set(Run& run, const SetSources& sources,
                    const SetLoadOptions& options, SetParts parts);

// The word file loader: reads a word file, or a text in memory, once and
// passes over it twice to fill the word store.
//
// Each record is blanks (codes 0 to 32, across lines), a mask token (an
// optional sign, then decimal digits or "$" and hexadecimal digits), and
// the rest of the line as the word: at most 255 characters counting the
// separator, then trimmed of spaces and backspaces. A line ends at CR,
// CR LF or a lone LF; a Ctrl-Z ends the file. The low 16 bits of the mask,
// taken as signed, name the categories by bits 0 to 13 (bit 14 names
// none). A record is accepted when its word is not empty, its mask is
// above 0, and it takes no category past k_max_category_words nor the
// total past k_max_total_words; others are read and ignored.
//
// The first pass counts the accepted records per category, so every list
// is allocated once at its final size; the second stores each accepted
// word once, referred to from every category its mask names. A spinner on
// the status line turns every 256 records (first pass) or stored words
// (second pass).
//
// The load writes nothing but the spinner: it returns a LoadResult.
// NotFound and ReadFailed leave the store as it was; BadMask (a mask token
// that is not a 32-bit number, found by the first pass before anything is
// stored) leaves it empty; NoMemory (a list that does not fit the arena)
// too. A word that does not fit is skipped quietly.
#pragma once

#include <cstdint>

#include "platform/data_file.h"

struct Run;

struct WordFileOptions {
  // A mask token that is not a number is read as mask 0, and told to a
  // listening tool, instead of ending the load with BadMask.
  bool bad_masks_as_zero = false;
};

LoadResult load_word_file(Run& run, const DataSource& source,
                          const WordFileOptions& options = {});

// What the loader reports to a listening tool, in the pass that stores.
enum class WordFileEvent : uint16_t {
  // line, text (the trimmed word), number (the mask), detail (a
  // WordRecordFate), record (the stored word, when stored).
  Record = 0x0100,
  MaskInvalid,  // line, text (the token); the record reads as mask 0
  TextCut,      // line: the word text ran past 255 characters
};

enum class WordRecordFate : uint8_t {
  Stored,
  Empty,         // no word after the mask
  NotPositive,   // mask 0 or below
  CategoryFull,  // a category it names holds its most words already
  TotalFull,     // the file has given its most words already
  NoMemory,      // the arena has no room for it
};

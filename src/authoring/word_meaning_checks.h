// Checks of a word against the category its mask gives it, judged from
// the forms the program itself derives: a plural listed as a noun
// ("hailstones" gives "hailstoneses"), a verb phrase listed as a noun
// ("pushes in" gives "pushes ins"), a PresentVerbs word that is no -ing
// form, a Plverbs word that is no -s form, and a name whose mask names
// other categories too (1042 for 1024 gives "Brendaly"). Each finding is
// a warning with the form that shows the mistake and the fix.
#pragma once

#include <cstdint>
#include <string_view>

#include "authoring/finding.h"

// word: a stored word; mask: its mask.
void check_word_meaning(int32_t line, std::string_view word, int mask,
                        FindingSink sink);

// Whether a noun's last word is already a plural: "hailstones", "mice",
// "firemen"; "atlas", "lens", "kindness" and "physics" are not.
bool reads_as_plural(std::string_view noun);

#include "authoring/word_forms_listing.h"

#include <string>

#include "support/test_support.h"
#include "util/settings.h"

namespace {

using FormsTest = ModuleTest;

TEST_F(FormsTest, EveryWordWithItsLineCategoriesAndForms) {
  std::string dct = write_temp_file(
      "w.dct",
      "; forms\r\n3 sheep\r\n4 see\r\n16 happy\r\n128 attic\r\n2 owls\r\n");
  run.settings.word_file = ShortString(std::string_view(dct));
  EXPECT_EQ(0, list_word_forms(run));
  EXPECT_EQ(
      dct + ":2: Nouns,Plurals: sheep | article a sheep | plural sheeps\r\n" +
          dct + ":3: Infinitives: see | -s sees | -ing seing\r\n" + dct +
          ":4: Adjectives: happy | article a happy | -ly happily | -ness "
          "happiness\r\n" +
          dct + ":5: Places: attic | article an attic\r\n" + dct +
          ":6: Plurals: owls\r\n",
      output());

  clear_output();
  run.settings.forms_mask = 4;
  EXPECT_EQ(0, list_word_forms(run));
  EXPECT_EQ(dct + ":3: Infinitives: see | -s sees | -ing seing\r\n", output());

  run.settings.word_file =
      ShortString(std::string_view(temp_directory() + "/none.dct"));
  EXPECT_EQ(1, list_word_forms(run));
}

}  // namespace

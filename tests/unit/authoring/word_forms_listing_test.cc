/*
 * Runs list_word_forms over small temporary word files and checks its return code together with
 * what it produces. One test compares the printed text; the other passes a sink and collects the
 * entries as strings. Both set the word file, and where needed the mask, in run.settings before
 * the call.
 */
#include "authoring/word_forms_listing.h"

#include <string>
#include <vector>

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
  // Only see has bit 4, so the other four words drop out.
  run.settings.forms_mask = 4;
  EXPECT_EQ(0, list_word_forms(run));
  EXPECT_EQ(dct + ":3: Infinitives: see | -s sees | -ing seing\r\n", output());

  run.settings.word_file =
      ShortString(std::string_view(temp_directory() + "/none.dct"));
  EXPECT_EQ(1, list_word_forms(run));
}

// The same listing as records: the word, where it stands, the categories
// asked for and each form by name.
TEST_F(FormsTest, EntriesGoToTheSinkAsData) {
  std::string dct =
      write_temp_file("w.dct", "; forms\r\n3 sheep\r\n20 happy\r\n");
  run.settings.word_file = ShortString(std::string_view(dct));
  // The mask is 17, so happy, stored as 20 (16 + 4), reports 20 & 17 = 16 and gets no Infinitives
  // forms.
  run.settings.forms_mask = 1 | 16;
  std::vector<std::string> seen;
  FormsSink sink{
      [](::Run&, void* context, const FormsEntry& e) {
        std::string line = std::string(e.file) + ":" + std::to_string(e.line) +
                           " " + std::to_string(e.categories) + " " +
                           std::string(e.word);
        for (int i = 0; i < e.form_count; ++i)
          line += " " + std::string(e.forms[i].name) + "=" +
                  std::string(e.forms[i].text);
        static_cast<std::vector<std::string>*>(context)->push_back(line);
      },
      &seen};
  EXPECT_EQ(0, list_word_forms(run, &sink));
  // With a sink given, nothing is printed.
  EXPECT_EQ(output(), "");
  EXPECT_EQ(seen, (std::vector<std::string>{
                      dct + ":2 1 sheep article=a sheep plural=sheeps",
                      dct + ":3 16 happy article=a happy -ly=happily "
                            "-ness=happiness"}));
}

}  // namespace

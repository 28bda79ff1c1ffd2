#include "util/short_string.h"

#include <gtest/gtest.h>

#include <string>

TEST(ShortString, KeepsTheFirst255Characters) {
  std::string long_text(300, 'x');
  ShortString stored(long_text.c_str());
  EXPECT_EQ(255, stored.length());

  ShortString appended(std::string(250, 'a').c_str());
  appended += "bcdefgh";
  EXPECT_EQ(255, appended.length());
  EXPECT_EQ("bcdef", appended.view().substr(250));
  appended += 'z';
  EXPECT_EQ('f', appended.back());
}

TEST(ShortString, NarrowerStoresAreCuts) {
  std::string text(120, 'v');
  for (int limit : {100, 79, 40, 15}) {
    EXPECT_EQ(limit, cut_to(ShortString(text.c_str()), limit).length());
  }
  EXPECT_EQ("short", cut_to("short", 40));
}

TEST(ShortString, CopiesAreIndependentValues) {
  ShortString a("alpha");
  ShortString b = a;
  b += " beta";
  EXPECT_EQ("alpha", a);
  EXPECT_EQ("alpha beta", b);
  const ShortString& same = a;
  a = same;  // assigning a text to itself keeps it
  EXPECT_EQ("alpha", a);
}

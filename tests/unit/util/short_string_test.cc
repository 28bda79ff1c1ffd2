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

// Short texts move as whole blocks; every length around the block size
// and the 255 cut must still give exactly the bytes of the text.
TEST(ShortString, BlockCopiesKeepExactLengths) {
  for (int start : {0, 1, 200, 223, 224, 240, 254, 255}) {
    for (int n : {0, 1, 7, 31, 32, 33, 64}) {
      std::string head(static_cast<size_t>(start), 'h');
      std::string tail(static_cast<size_t>(n), 't');
      ShortString text(head.c_str());
      ShortString more(tail.c_str());
      text += more;
      std::string expected = (head + tail).substr(0, 255);
      EXPECT_EQ(expected, text.view()) << start << " + " << n;
      ShortString copy;
      copy = text;
      EXPECT_EQ(expected, ShortString(copy).view()) << start << " + " << n;
    }
  }
  ShortString twice("echo ");
  twice += twice;  // a text appended to itself
  EXPECT_EQ("echo echo ", twice);
}

// Every way to the 255 cut, and the narrower cuts, drop a UTF-8 character
// the cut would split; Latin-1 bytes are cut where the limit says.
TEST(ShortString, CutsNeverSplitAUtf8Character) {
  const std::string e_acute = "\xc3\xa9";
  const std::string euro = "\xe2\x82\xac";
  std::string many_e;
  for (int i = 0; i < 200; ++i) many_e += e_acute;
  EXPECT_EQ(254, ShortString(many_e.c_str()).length());

  ShortString padded(std::string(250, 'a').c_str());
  padded += ShortString((euro + euro).c_str());  // a block copy past the end
  EXPECT_EQ(std::string(250, 'a') + euro, padded.view());

  ShortString bytes(std::string(253, 'a').c_str());
  for (char c : euro) bytes += c;  // one byte at a time
  EXPECT_EQ(std::string(253, 'a'), bytes.view());

  ShortString latin1(std::string(300, '\xe9').c_str());
  EXPECT_EQ(255, latin1.length());

  // Cut inside a character, a text is full: nothing after it takes the
  // freed room, until a cut or a clear makes it a shorter text again.
  bytes += 'b';
  padded += "x";
  ShortString copy = bytes;
  copy += "yz";
  EXPECT_EQ(std::string(253, 'a'), bytes.view());
  EXPECT_EQ(std::string(250, 'a') + euro, padded.view());
  EXPECT_EQ(std::string(253, 'a'), copy.view());
  EXPECT_TRUE(copy.full());
  copy.cut(100);
  copy += 'b';
  EXPECT_EQ(std::string(100, 'a') + "b", copy.view());

  std::string odd = "a" + many_e;
  EXPECT_EQ(99, cut_to(ShortString(odd.c_str()), 100).length());
  EXPECT_EQ(100, cut_to(ShortString(many_e.c_str()), 100).length());
  std::string stray = std::string(99, 'a') + "\x80\x80";  // no lead byte
  EXPECT_EQ(100, cut_to(ShortString(stray.c_str()), 100).length());
}

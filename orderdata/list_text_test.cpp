/*
 * Pins down the edge cases of the list and caption helpers with literal inputs, needing no library
 * state or files.
 */
#include "orderdata/list_text.h"

#include <gtest/gtest.h>

namespace bex::merx {
namespace {

TEST(MerxListText, TextHelpers) {
  EXPECT_EQ(ListItem("a,bc,,d", 0), "a");
  EXPECT_EQ(ListItem("a,bc,,d", 1), "bc");
  // Two commas in a row enclose an empty item that still counts, so "d" is item 3. The result
  // alone does not tell it from an index past the end.
  EXPECT_EQ(ListItem("a,bc,,d", 2), "");
  EXPECT_EQ(ListItem("a,bc,,d", 3), "d");
  EXPECT_EQ(ListItem("a,bc,,d", 4), "") << "past the last item";
  EXPECT_EQ(ListItem("a,bc", -1), "");
  EXPECT_EQ(ListItemName("Drucker=HP"), "Drucker");
  EXPECT_EQ(ListItemName("Arial (TrueType)=x"), "Arial ");
  EXPECT_EQ(ListItemName("ABCDEFGHIJKLMNOPQRSTUVWXYZ=1"), "ABCDEFGHIJKLMNOPQRSTUV") << "22 characters at most";

  const struct {
    const char* in;
    // Covers a tab at column 0, in mid-column and exactly at column 8, where it must still add 8
    // blanks.
    const char* out;
  } tabs[] = {{"\t", "        "}, {"ab\tc", "ab      c"}, {"12345678\tx", "12345678        x"}, {"", ""}};
  for (const auto& c : tabs) EXPECT_EQ(ExpandTabs(c.in), c.out) << c.in;

  EXPECT_EQ(StripAccessMarks("&Datei"), "Datei");
  EXPECT_EQ(StripAccessMarks("Sch&ließe"), "Schließe");
  EXPECT_EQ(StripAccessMarks("A&&B"), "A&B");
  EXPECT_EQ(StripAccessMarks("Ende&"), "Ende");

  // Both sides are stripped, so the blank left in the second text does not matter: each becomes
  // "DrmedMüllerA".
  EXPECT_TRUE(SameIgnoringPunctuation("Dr. (med) Müller/A", "Drmed MüllerA"));
  EXPECT_FALSE(SameIgnoringPunctuation("Müller-A", "MüllerA")) << "a dash counts";
  EXPECT_FALSE(SameIgnoringPunctuation("abc", "ABC")) << "case counts";
}

}  // namespace
}  // namespace bex::merx

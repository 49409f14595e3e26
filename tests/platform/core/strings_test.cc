/*
 * Exercises TStrings as a list of lines, as name=value pairs and as comma text. The three views
 * share the same items, so an edit through one shows in the others. Name lookups and IndexOf
 * ignore case.
 */
#include "platform/core/strings.h"

#include <gtest/gtest.h>

#include "platform/core/exceptions.h"

namespace {

TEST(TStrings, LinesAndText) {
  TStrings l;
  l.SetText("a\r\nb\nc\rd\r\n");
  // The final line break closes the fourth line and doesn't open a fifth.
  ASSERT_EQ(l.Count(), 4);
  EXPECT_EQ(l[3], "d");
  EXPECT_EQ(l.Text(), "a\r\nb\r\nc\r\nd\r\n");
  l.SetText("x\n\ny");
  EXPECT_EQ(l.Count(), 3);
  EXPECT_EQ(l[1], "");
  l.Insert(0, "first");
  l.Delete(1);
  EXPECT_EQ(l[0], "first");
  EXPECT_EQ(l.IndexOf("Y"), 2);
  EXPECT_EQ(l.IndexOf("z"), -1);
  EXPECT_THROW(l[3], Exception);
  EXPECT_THROW(l.Delete(-1), Exception);
  // Adding the list to itself must stop at its original 3 items, although it grows during the
  // call.
  l.AddStrings(l);
  EXPECT_EQ(l.Count(), 6);
  TStrings copy;
  copy.Assign(l);
  EXPECT_EQ(copy, l);
  l.Clear();
  EXPECT_EQ(l.Text(), "");
}

TEST(TStrings, NameValuePairs) {
  TStrings l;
  l.Add("Name=Ana");
  l.Add("CIDADE=São Paulo=SP");
  l.Add("plain");
  EXPECT_EQ(l.Names(1), "CIDADE");
  EXPECT_EQ(l.ValueFromIndex(1), "São Paulo=SP");
  EXPECT_EQ(l.Names(2), "");
  EXPECT_EQ(l.Values("cidade"), "São Paulo=SP");
  EXPECT_EQ(l.Values("missing"), "");
  EXPECT_EQ(l.IndexOfName("NAME"), 0);
  l.SetValue("name", "Bia");
  // The whole line is rewritten, so the name takes the caller's spelling.
  EXPECT_EQ(l[0], "name=Bia");
  l.SetValue("novo", "1");
  EXPECT_EQ(l[3], "novo=1");
  // Setting an empty value removes the line, taking the count from 4 to 3.
  l.SetValue("CIDADE", "");
  EXPECT_EQ(l.IndexOfName("cidade"), -1);
  EXPECT_EQ(l.Count(), 3);
}

TEST(TStrings, CommaText) {
  TStrings l;
  l.Add("a");
  l.Add("b c");
  l.Add("say \"hi\"");
  l.Add("x,y");
  l.Add("");
  // The trailing comma stands for the last, empty item; without it the round trip would lose that
  // item.
  EXPECT_EQ(l.CommaText(), "a,\"b c\",\"say \"\"hi\"\"\",\"x,y\",");
  TStrings back;
  back.SetCommaText(l.CommaText());
  EXPECT_EQ(back, l);
  back.SetCommaText(" one two, \"three four\" ");
  ASSERT_EQ(back.Count(), 3);
  EXPECT_EQ(back[0], "one");
  EXPECT_EQ(back[1], "two");
  EXPECT_EQ(back[2], "three four");
}

}  // namespace

// The three pages of notes.
#include <gtest/gtest.h>

#include "kit/console.h"
#include "scripted_console.h"

namespace {

using script::FrameRow;
using script::kPressAnyKey;
using script::RowText;

using Notes = script::ModuleTest<'8'>;

// Enter, Escape and a letter turn one page each, so Escape is no way out of the notes. A page that
// took two keys, or none, would change the count of five frames.
TEST_F(Notes, ThreePagesEachTurnedByAnyKey) {
  keys.Press(script::kEnter).Press(script::kEscape).Press(script::Char('z'));
  Run();
  const auto& frames = keys.Frames();
  ASSERT_EQ(frames.size(), 5u);  // menu, three pages, menu

  const console::Frame& one = frames[1];
  // The number of modules in this line is counted from modules::kTable, so a change to the table
  // moves the expected text with it.
  EXPECT_EQ(RowText(one, 1), script::NotesOpeningLine());
  EXPECT_EQ(RowText(one, 3), "");
  EXPECT_EQ(RowText(one, 5), "(\"I & O\") sheets.");
  EXPECT_EQ(RowText(one, 7),
            "Module 2 makes short work of all sorts of drug dosage calculations:  solid");
  EXPECT_EQ(RowText(one, 11),
            "Module 3 computes I.V. flow rates using standard solutions and administration");
  EXPECT_EQ(RowText(one, 15), "in mcg/kg/min such as are frequently given in critical care units.");
  EXPECT_EQ(RowText(one, 16), "");
  EXPECT_EQ(RowText(one, 24), kPressAnyKey);

  const console::Frame& two = frames[2];
  EXPECT_EQ(RowText(two, 1),
            "Module 5 instantly displays all of the conversions for temperature, weight,");
  EXPECT_EQ(RowText(two, 10),
            "in the program by pressing the <Shift> and <PrtSc> keys simultaneously.");
  EXPECT_EQ(RowText(two, 11), "");

  const console::Frame& three = frames[3];
  // Offset 31 of the row is column 32, so the heading is held to columns 32 to 41 and not just to
  // its wording.
  EXPECT_EQ(FrameRow(three, 1).substr(31, 10), "DISCLAIMER");
  EXPECT_EQ(RowText(three, 2), "");
  EXPECT_EQ(RowText(three, 4),
            "for any particular purpose.  Users accept the program \"as is\" and assume all");
  EXPECT_EQ(RowText(three, 6),
            "judgment must always supersede suggestions made by any computer program.");
  for (const console::Frame* page : {&one, &two, &three}) {
    EXPECT_EQ(page->At(1, 1).attribute, console::MakeAttribute(15, 0));
  }
  EXPECT_EQ(keys.Bells(), 0);
}

// Three pages take three codes: F1 supplies two and the x the third. Page two leaves no frame,
// because the scan code is already pending when it asks for a key, so frames[2] is page three
// here.
TEST_F(Notes, AnExtendedKeyTurnsTwoPages) {
  // F1 at page 1: its 0 turns page 1, its scan code page 2 straight away.
  keys.Press(script::F(1)).Press(script::Char('x'));
  Run();
  const auto& frames = keys.Frames();
  ASSERT_EQ(frames.size(), 4u);  // menu, page 1, page 3, menu
  EXPECT_EQ(FrameRow(frames[2], 1).substr(31, 10), "DISCLAIMER");
  EXPECT_EQ(keys.Bells(), 0);
}

}  // namespace

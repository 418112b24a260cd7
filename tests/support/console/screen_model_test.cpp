/*
 * Drives a ScreenModel with text, line ends, cursor moves and clearing, and compares its rows,
 * cursor and scroll count with expected values. The tests start from a screen on which every row
 * carries its own label, so a row that has scrolled is known by its text. Rows 1-24 scroll while
 * row 25 stays in place. A full row leaves the cursor at column 81, and the wrap waits for the
 * next character.
 */
#include "support/console/screen_model.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace lotwright {
namespace {

// Rows are compared at full width, so expected texts are filled with blanks to the same length; an
// empty text gives a blank row.
std::string padded(std::string text) {
  text.resize(ScreenModel::columns, ' ');
  return text;
}

// Every row starts with its own label, so a test can tell where each row went.
std::string label(int row) {
  // The extra zero keeps labels six characters long, so the tables can count on column 7 being the
  // first blank one: 68 blanks after "row 02" put the next character in column 75.
  return padded((row < 10 ? "row 0" : "row ") + std::to_string(row));
}

ScreenModel labelled_screen() {
  ScreenModel screen;
  for (int row = 1; row <= ScreenModel::rows; ++row) {
    // Each label fills its row and leaves the cursor at column 81. Without placing it again, the
    // next label would wrap by itself, and from row 24 it would scroll.
    screen.place_cursor(row, 1);
    for (const char c : label(row)) screen.write_character(c);
  }
  // The last row written leaves the cursor after column 80 of row 25, with no scroll.
  return screen;
}

struct RowText {
  int row;
  std::string text;  // padded to 80 columns
};

// Column 81, before or after the writing, means that column 80 is filled and the wrap is still to
// come.
struct WritingCase {
  const char* name;
  int row;  // cursor before
  int column;
  std::string text;  // written character by character
  int line_ends;     // made after the text
  int cursor_row;
  int cursor_column;
  int scrolled;  // rows 1-24 hold the labels of the rows `scrolled` below, blank beyond
  // Rows that differ from the shifted labels, numbered as they stand after the scrolling.
  std::vector<RowText> written;
};

// A worked case: 170 characters from row 2, column 75 put 6 on row 2, 80 each on rows 3 and 4, and
// 4 on row 5, so the cursor ends at column 5.
TEST(ScreenModel, WritesWrapsAndScrollsLikePrintedText) {
  const std::string eighty(80, 'x');
  const std::vector<WritingCase> cases{
      {"80 characters leave the cursor after the last column",
       3,
       1,
       eighty,
       0,
       3,
       81,
       0,
       {{3, eighty}}},
      {"the line end after 80 characters is one row change",
       3,
       1,
       eighty,
       1,
       4,
       1,
       0,
       {{3, eighty}}},
      {"an 81st character wraps first",
       3,
       1,
       eighty + "y",
       0,
       4,
       2,
       0,
       {{3, eighty}, {4, padded("yow 04")}}},
      {"a long text wraps over several rows",
       2,
       75,
       std::string(170, 'z'),
       0,
       5,
       5,
       0,
       {{2, padded("row 02" + std::string(68, ' ') + std::string(6, 'z'))},
        {3, std::string(80, 'z')},
        {4, std::string(80, 'z')},
        {5, padded("zzzz05")}}},
      {"a line end inside the row goes to column 1 below", 7, 40, "", 1, 8, 1, 0, {}},
      {"a line end on row 24 scrolls rows 1-24 and stays on row 24", 24, 10, "", 1, 24, 1, 1, {}},
      {"a line end on row 25 scrolls rows 1-24 and goes to row 24", 25, 5, "", 1, 24, 1, 1, {}},
      {"two line ends on row 24 scroll twice", 24, 1, "", 2, 24, 1, 2, {}},
      {"writing from column 81 of row 24 scrolls first",
       24,
       81,
       "q",
       0,
       24,
       2,
       1,
       {{24, padded("q")}}},
      {"writing from column 81 of row 25 continues on row 24",
       25,
       81,
       "q",
       0,
       24,
       2,
       1,
       {{24, padded("q")}}},
      {"text past row 24 scrolls once per row",
       23,
       1,
       eighty + eighty + std::string(40, 'w'),
       0,
       24,
       41,
       1,
       {{22, eighty}, {23, eighty}, {24, padded(std::string(40, 'w'))}}},
      {"text on row 25 keeps the row and goes on at row 24",
       25,
       71,
       std::string(15, 'v'),
       0,
       24,
       6,
       1,
       {{25, padded("row 25" + std::string(64, ' ') + std::string(10, 'v'))},
        {24, padded(std::string(5, 'v'))}}},
  };
  for (const WritingCase& c : cases) {
    SCOPED_TRACE(c.name);
    ScreenModel screen = labelled_screen();
    screen.place_cursor(c.row, c.column);
    for (const char ch : c.text) screen.write_character(ch);
    // Line ends come after the text so that one can meet a cursor at column 81: 80 characters and
    // a line end on row 3 lead to row 4, not row 5.
    for (int i = 0; i < c.line_ends; ++i) screen.line_end();

    EXPECT_EQ(screen.cursor_row(), c.cursor_row);
    EXPECT_EQ(screen.cursor_column(), c.cursor_column);
    EXPECT_EQ(screen.scroll_count(), static_cast<std::uint64_t>(c.scrolled));
    std::vector<std::string> expected;
    for (int row = 1; row <= ScreenModel::scrolling_rows; ++row) {
      // With two scrolls, row 22 expects the label of row 24, and rows 23 and 24 are blank because
      // nothing moves up from row 25.
      const int from = row + c.scrolled;
      expected.push_back(from <= ScreenModel::scrolling_rows ? label(from) : padded(""));
    }
    expected.push_back(label(ScreenModel::rows));
    // Applied last, so written text replaces the label or blank row; rows count from 1 and the
    // vector from 0.
    for (const RowText& w : c.written) expected[w.row - 1] = w.text;
    for (int row = 1; row <= ScreenModel::rows; ++row) {
      EXPECT_EQ(screen.row_text(row), expected[row - 1]) << "row " << row;
    }
  }
}

// Every case ends at column 80 or before, such as 41 characters from column 40, and column 81
// comes only with length 0, so neither way of writing has to wrap.
TEST(ScreenModel, ARowWrittenInOneCopyIsTheRowWrittenCharacterByCharacter) {
  struct Case {
    int row;
    int column;
    std::size_t length;
  };
  const std::vector<Case> cases{{3, 1, 0},  {3, 1, 1},   {3, 1, 80},  {3, 40, 41},
                                {3, 80, 1}, {25, 1, 80}, {24, 79, 2}, {3, 81, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.row << "," << c.column << " " << c.length);
    std::string text;
    // Changing letters show up a copy that is shifted or cut short, which a repeated single letter
    // could hide.
    for (std::size_t i = 0; i < c.length; ++i) text += static_cast<char>('a' + i % 26);
    ScreenModel by_characters = labelled_screen();
    ScreenModel in_one_copy = labelled_screen();
    by_characters.place_cursor(c.row, c.column);
    in_one_copy.place_cursor(c.row, c.column);
    for (const char ch : text) by_characters.write_character(ch);
    in_one_copy.write_within_row(text);
    EXPECT_EQ(in_one_copy.frame(), by_characters.frame());
    EXPECT_EQ(in_one_copy.scroll_count(), by_characters.scroll_count());
  }
}

TEST(ScreenModel, ClearBlanksEveryRowIncludingRow25) {
  ScreenModel screen = labelled_screen();
  screen.clear();
  EXPECT_EQ(screen.cursor_row(), 1);
  EXPECT_EQ(screen.cursor_column(), 1);
  for (int row = 1; row <= ScreenModel::rows; ++row) {
    EXPECT_EQ(screen.row_text(row), padded("")) << "row " << row;
  }
  // A default frame has to agree with a cleared screen, so the two must share the same blank cell
  // and the same starting cursor.
  EXPECT_EQ(screen.frame(), host::ScreenFrame{});
}

TEST(ScreenModel, PlacingTheCursorChangesNoCell) {
  ScreenModel screen = labelled_screen();
  // A copy taken before the move. Only its cells are compared later, because the cursor does
  // change: it goes from column 81 to column 1 of row 25.
  const host::ScreenFrame before = screen.frame();
  screen.place_cursor(25, 1);
  EXPECT_EQ(screen.frame().cells, before.cells);
  EXPECT_EQ(screen.cursor_row(), 25);
  EXPECT_EQ(screen.cursor_column(), 1);
  // This also shows that filling all 25 rows in labelled_screen caused no scroll.
  EXPECT_EQ(screen.scroll_count(), 0u);
}

}  // namespace
}  // namespace lotwright

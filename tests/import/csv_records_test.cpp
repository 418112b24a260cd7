#include "import/csv_records.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace lotwright::importer {
namespace {

struct Expected {
  std::size_t line;
  std::vector<std::string> fields;
};

void expect_records(const CsvReading& reading, const std::vector<Expected>& expected) {
  ASSERT_EQ(reading.records.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(reading.records[i].line, expected[i].line) << "record " << i;
    EXPECT_EQ(reading.records[i].fields, expected[i].fields) << "record " << i;
  }
}

TEST(CsvRecordsTest, RecordsAndTheLinesTheyBeginOn) {
  struct Case {
    std::string text;
    std::vector<Expected> records;
  };
  const Case cases[] = {
      {"a,b\r\nc,d\r\n", {{1, {"a", "b"}}, {2, {"c", "d"}}}},
      {"a,b\nc,d", {{1, {"a", "b"}}, {2, {"c", "d"}}}},  // no line end after the last
      {"a,b\rc,d\r", {{1, {"a", "b"}}, {2, {"c", "d"}}}},
      // Quoted fields hold commas, doubled quotes and line breaks; a record that spans
      // lines begins on its first, and the next record's line counts them.
      {"\"x,y\",\"say \"\"hi\"\"\"\n\"two\r\nlines\",z\nlast,1\n",
       {{1, {"x,y", "say \"hi\""}}, {2, {"two\r\nlines", "z"}}, {4, {"last", "1"}}}},
      {"a,\"one\ntwo\nthree\"\nb\n", {{1, {"a", "one\ntwo\nthree"}}, {4, {"b"}}}},
      // Blank lines give no record but are counted; LF CR is two line ends.
      {"\n\r\n  \na\n\r\nb\n", {{4, {"a"}}, {6, {"b"}}}},
      {"a\n\rb\n", {{1, {"a"}}, {3, {"b"}}}},
      // Blanks around an unquoted field go; inside quotes they stay.
      {"  a , \" b \" ,\n", {{1, {"a", " b ", ""}}}},
      {",,\n", {{1, {"", "", ""}}}},
      // A byte order mark is no part of the first name.
      {"\xEF\xBB\xBF"
       "Date,Amount\n",
       {{1, {"Date", "Amount"}}}},
      {"", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const CsvReading reading = read_csv_records(c.text);
    EXPECT_FALSE(reading.fault.has_value());
    expect_records(reading, c.records);
  }
}

TEST(CsvRecordsTest, AFaultOfTheQuotingEndsTheReadingAtItsLine) {
  struct Case {
    std::string text;
    std::vector<Expected> before;
    std::size_t line;
    std::string message;
  };
  const std::string stray =
      "a quote stands inside a field that does not begin with one, or text follows a "
      "closing quote";
  const std::string open = "a quoted field is not closed before the end of the file";
  const Case cases[] = {
      {"a,b\nc,d\"e\nf,g\n", {{1, {"a", "b"}}}, 2, stray},
      {"a,b\r\n\"two\r\nlines\"x,y\n", {{1, {"a", "b"}}}, 3, stray},
      {"a\n\"quoted\" tail\n", {{1, {"a"}}}, 2, stray},
      // An open quote takes the rest of the file: the record it stands in is named.
      {"a\nb,\"never\nclosed\n", {{1, {"a"}}}, 2, open},
      {"a\n\n\"never closed", {{1, {"a"}}}, 3, open},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const CsvReading reading = read_csv_records(c.text);
    ASSERT_TRUE(reading.fault.has_value());
    EXPECT_EQ(reading.fault->line, c.line);
    EXPECT_EQ(reading.fault->message, c.message);
    expect_records(reading, c.before);
  }
}

}  // namespace
}  // namespace lotwright::importer

#include "import/csv_records.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace lotwright::importer {
namespace {

struct Expected {
  std::size_t line;
  std::vector<std::string> fields;
};

struct Reading {
  std::vector<Expected> records;
  std::optional<CsvFault> fault;
};

// Every record handed on, copied out of the call that hands it on.
Reading read(std::string_view text, char separator = ',') {
  Reading reading;
  reading.fault = read_csv_records(text, separator, [&](const CsvRecord& record) {
    reading.records.push_back({record.line, {record.fields.begin(), record.fields.end()}});
    return true;
  });
  return reading;
}

void expect_records(const Reading& reading, const std::vector<Expected>& expected) {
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
      // Blanks around an unquoted field go; inside quotes they stay. A record of empty fields
      // alone is no record.
      {"  a , \" b \" ,\n", {{1, {"a", " b ", ""}}}},
      {",,\n\"\",\"\"\nc\n", {{3, {"c"}}}},
      {"", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const Reading reading = read(c.text);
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
    const Reading reading = read(c.text);
    ASSERT_TRUE(reading.fault.has_value());
    EXPECT_EQ(reading.fault->line, c.line);
    EXPECT_EQ(reading.fault->message, c.message);
    expect_records(reading, c.before);
  }
}

TEST(CsvRecordsTest, SemicolonsAndTabsSeparateAsCommasDo) {
  // With a semicolon a comma is a field's own, as in a decimal comma; with a tab a blank is.
  expect_records(read("Date;Amount\n2024-01-02;\"1,5\";1,25\n", ';'),
                 {{1, {"Date", "Amount"}}, {2, {"2024-01-02", "1,5", "1,25"}}});
  expect_records(read("Date\tAmount\n2024-01-02\t1 234,5\t\tx\n", '\t'),
                 {{1, {"Date", "Amount"}}, {2, {"2024-01-02", "1 234,5", "", "x"}}});
}

TEST(CsvRecordsTest, ARecordHandedOnCanEndTheReading) {
  std::vector<std::size_t> lines;
  const auto fault = read_csv_records("a\nb\nc\"\n", ',', [&](const CsvRecord& record) {
    lines.push_back(record.line);
    return record.line < 2;
  });
  EXPECT_EQ(fault, std::nullopt);  // the fault after the end is never reached
  EXPECT_EQ(lines, (std::vector<std::size_t>{1, 2}));
}

// A quoted field may span lines, so that only the field itself can bound it.
TEST(CsvRecordsTest, AFieldLongerThanAnyExportsIsAFault) {
  std::string wide;
  for (std::size_t line = 0; line < 2 * longest_export_field / 64; ++line) {
    wide += std::string(63, 'x') + "\n";
  }
  const Reading reading = read("a,b\nc,\"" + wide + "\"\n");
  ASSERT_TRUE(reading.fault.has_value());
  EXPECT_EQ(reading.fault->line, 2u);
  EXPECT_EQ(reading.fault->message,
            "the field is longer than 1 MB, which no field of an export is");
  expect_records(reading, {{1, {"a", "b"}}});
  EXPECT_FALSE(read("a,\"" + std::string(longest_export_field, 'x') + "\"\n").fault);
}

}  // namespace
}  // namespace lotwright::importer

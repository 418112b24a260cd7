#include "import/text_encoding.h"

#include <gtest/gtest.h>

#include <string>

namespace lotwright::importer {
namespace {

TEST(TextEncodingTest, AnExportIsReadAsTheEncodingItIsWrittenIn) {
  const struct {
    std::string bytes;
    std::string text;
    TextEncoding read_as;
  } cases[] = {
      {"Date,Amount\n", "Date,Amount\n", TextEncoding::utf8},
      {"\xEF\xBB\xBF"
       "Date\n",
       "Date\n", TextEncoding::utf8},  // the mark is no part of the first name
      {"V\xC3\xA4rde", "V\xC3\xA4rde", TextEncoding::utf8},
      // Not UTF-8: every byte a Windows-1252 character, those of 0x80 to 0x9F by its table.
      {"V\xE4rde (\xA3) \x80 \x93x\x94 \x81",
       "V\xC3\xA4rde (\xC2\xA3) \xE2\x82\xAC \xE2\x80\x9Cx\xE2\x80\x9D \xC2\x81",
       TextEncoding::windows_1252},
      {"\xC0\xAF", "\xC3\x80\xC2\xAF", TextEncoding::windows_1252},  // an overlong form
      // UTF-16 by its byte order mark, a surrogate pair among its units.
      {std::string("\xFF\xFE"
                   "D\0a\0\xE4\0\x3D\xD8\x00\xDE",
                   12),
       "Da\xC3\xA4\xF0\x9F\x98\x80", TextEncoding::utf16_little_endian},
      {std::string("\xFE\xFF\0D\0\xE4", 6), "D\xC3\xA4", TextEncoding::utf16_big_endian},
      {std::string("\xFF\xFE"
                   "D\0\x3D",
                   5),
       "D\xEF\xBF\xBD", TextEncoding::utf16_little_endian},
  };
  for (const auto& c : cases) {
    const ExportText read = decoded_export(c.bytes);
    EXPECT_EQ(read.text, c.text) << c.bytes;
    EXPECT_EQ(read.read_as, c.read_as) << c.bytes;
  }
  EXPECT_EQ(encoding_note(TextEncoding::windows_1252), "read as Windows-1252, not being UTF-8");
  EXPECT_EQ(encoding_note(TextEncoding::utf8), "");
}

}  // namespace
}  // namespace lotwright::importer

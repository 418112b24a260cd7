// The export's bytes as UTF-8 text. Brokers write UTF-8 (with or without a byte order mark),
// UTF-16 with a byte order mark (a spreadsheet's "Unicode text"), or Windows-1252, the code
// page of older Windows programs; a file that is not valid UTF-8 and has no UTF-16 mark is
// read as Windows-1252, whose every byte is a character.
#pragma once

#include <string>
#include <string_view>

namespace lotwright::importer {

enum class TextEncoding { utf8, utf16_little_endian, utf16_big_endian, windows_1252 };

struct ExportText {
  std::string text;  // UTF-8, without a byte order mark
  TextEncoding read_as = TextEncoding::utf8;
};

ExportText decoded_export(std::string bytes);

// What the user is told of an export read as another encoding than UTF-8: "read as
// Windows-1252, not being UTF-8"; nothing for UTF-8.
std::string_view encoding_note(TextEncoding encoding);

bool is_valid_utf8(std::string_view text);

}  // namespace lotwright::importer

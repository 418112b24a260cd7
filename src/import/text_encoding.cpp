/*
 * Turns an export's bytes into UTF-8 and tells which encoding they were read as. decoded_export
 * looks for a UTF-16 mark first, then drops a UTF-8 mark and checks the rest with is_valid_utf8;
 * what fails is converted from Windows-1252. Both converters build their text through append_utf8,
 * and encoding_note words the outcome for the user.
 */
#include "import/text_encoding.h"

#include <array>
#include <cstdint>

namespace lotwright::importer {
namespace {

constexpr std::string_view utf8_mark = "\xEF\xBB\xBF";
constexpr std::string_view utf16_little_endian_mark = "\xFF\xFE";
constexpr std::string_view utf16_big_endian_mark = "\xFE\xFF";
constexpr char32_t replacement_character = 0xFFFD;

// Windows-1252's characters for the bytes 0x80 to 0x9F; the five it leaves open keep the C1
// code of their byte, as web browsers read them. Every other byte is the Latin-1 character
// of its code.
constexpr std::array<char16_t, 32> windows_1252_high{
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// Picks the shortest form by the size of the code and spreads its bits, six to each following
// byte: 0x20AC becomes E2 82 AC. The code is not checked here, so callers must pass no surrogate
// and nothing above 0x10FFFF.
void append_utf8(std::string& text, char32_t code) {
  if (code < 0x80) {
    text += static_cast<char>(code);
  } else if (code < 0x800) {
    text += static_cast<char>(0xC0 | (code >> 6));
    text += static_cast<char>(0x80 | (code & 0x3F));
  } else if (code < 0x10000) {
    text += static_cast<char>(0xE0 | (code >> 12));
    text += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    text += static_cast<char>(0x80 | (code & 0x3F));
  } else {
    text += static_cast<char>(0xF0 | (code >> 18));
    text += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
    text += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    text += static_cast<char>(0x80 | (code & 0x3F));
  }
}

std::string from_windows_1252(std::string_view bytes) {
  std::string text;
  // Room for some bytes from 0x80 up, which grow to two or three; the string still grows if there
  // are more.
  text.reserve(bytes.size() + bytes.size() / 8);
  for (const char c : bytes) {
    // char may be signed, and a negative value would spoil both the comparisons and the table
    // index.
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x80) {
      text += c;
    } else if (byte < 0xA0) {
      append_utf8(text, windows_1252_high[byte - 0x80]);
    } else {
      // The byte is its own code here: 0xE9 is written as C3 A9.
      append_utf8(text, byte);
    }
  }
  return text;
}

// UTF-16 after its mark; a lone surrogate or an odd last byte is the replacement character.
std::string from_utf16(std::string_view bytes, bool little_endian) {
  std::string text;
  text.reserve(bytes.size() / 2);
  // Reads bytes i and i + 1, so the caller must make sure that both exist.
  const auto unit_at = [&](std::size_t i) {
    const auto first = static_cast<unsigned char>(bytes[i]);
    const auto second = static_cast<unsigned char>(bytes[i + 1]);
    return static_cast<std::uint16_t>(little_endian ? first | (second << 8)
                                                    : (first << 8) | second);
  };
  std::size_t i = 0;
  for (; i + 1 < bytes.size(); i += 2) {
    const std::uint16_t unit = unit_at(i);
    // A high surrogate needs a whole second unit after it, hence the check on i + 3.
    if (unit >= 0xD800 && unit < 0xDC00 && i + 3 < bytes.size()) {
      const std::uint16_t low = unit_at(i + 2);
      if (low >= 0xDC00 && low < 0xE000) {
        // Each half carries ten bits above the base 0x10000: D83D DE00 gives 0x10000 + 0xF400 +
        // 0x200 = 0x1F600.
        append_utf8(text,
                    0x10000 + ((static_cast<char32_t>(unit) - 0xD800) << 10) + (low - 0xDC00));
        // Together with the loop's own step this passes both units of the pair.
        i += 2;
        continue;
      }
    }
    // An unpaired high surrogate uses up just its own unit; the one after it is read afresh in the
    // next round.
    append_utf8(text, unit >= 0xD800 && unit < 0xE000 ? replacement_character : unit);
  }
  if (i < bytes.size()) append_utf8(text, replacement_character);
  return text;
}

}  // namespace

// Walks from lead byte to lead byte, rebuilding each code to check its range. Empty text is valid.
bool is_valid_utf8(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size()) {
    const auto lead = static_cast<unsigned char>(text[i]);
    if (lead < 0x80) {
      ++i;
      continue;
    }
    std::size_t length = 0;
    char32_t code = 0;
    // The smallest code that needs this length. C1 81 decodes to 0x41, which is below 0x80 and so
    // is rejected as too long a form.
    char32_t least = 0;
    if ((lead & 0xE0) == 0xC0) {
      length = 2, code = lead & 0x1F, least = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
      length = 3, code = lead & 0x0F, least = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
      length = 4, code = lead & 0x07, least = 0x10000;
    } else {
      // A continuation byte with no lead, or a byte from 0xF8 up.
      return false;
    }
    // A character cut off at the end is invalid; the check also keeps the loop below inside the
    // text.
    if (i + length > text.size()) return false;
    for (std::size_t k = 1; k < length; ++k) {
      const auto next = static_cast<unsigned char>(text[i + k]);
      if ((next & 0xC0) != 0x80) return false;
      code = (code << 6) | (next & 0x3F);
    }
    // Overlong forms, surrogates and codes past Unicode are no UTF-8.
    if (code < least || (code >= 0xD800 && code < 0xE000) || code > 0x10FFFF) return false;
    i += length;
  }
  return true;
}

ExportText decoded_export(std::string bytes) {
  const std::string_view view(bytes);
  if (view.starts_with(utf16_little_endian_mark)) {
    return {from_utf16(view.substr(2), true), TextEncoding::utf16_little_endian};
  }
  if (view.starts_with(utf16_big_endian_mark)) {
    return {from_utf16(view.substr(2), false), TextEncoding::utf16_big_endian};
  }
  // The erase changes the bytes under view, so from here on only bytes may be used.
  if (view.starts_with(utf8_mark)) bytes.erase(0, utf8_mark.size());
  // Plain ASCII and an empty export end here too, as UTF-8.
  if (is_valid_utf8(bytes)) return {std::move(bytes), TextEncoding::utf8};
  return {from_windows_1252(bytes), TextEncoding::windows_1252};
}

// The notes are string literals, so the view returned stays valid.
std::string_view encoding_note(TextEncoding encoding) {
  switch (encoding) {
    case TextEncoding::utf8:
      return {};
    case TextEncoding::utf16_little_endian:
    case TextEncoding::utf16_big_endian:
      return "read as UTF-16, by its byte order mark";
    case TextEncoding::windows_1252:
      break;
  }
  return "read as Windows-1252, not being UTF-8";
}

}  // namespace lotwright::importer

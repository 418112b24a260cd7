#include "host/terminal/key_decoder.h"

#include <array>
#include <optional>

namespace lotwright::host {

namespace {

constexpr std::uint8_t escape_byte = 0x1b;
// A longer run of parameter bytes than any key sends; past it the sequence is unknown.
constexpr std::size_t max_parameter_bytes = 16;

// Modifier bits as terminals send them: the parameter N stands for 1 + bits.
constexpr int shift_bit = 1;
constexpr int alt_bit = 2;
constexpr int ctrl_bit = 4;
constexpr int meta_bit = 8;  // taken as Alt: the keyboard has no Meta key

// The keys with a scan code of their own for each modifier.
enum class Named : std::uint8_t {
  up,
  down,
  left,
  right,
  home,
  end,
  page_up,
  page_down,
  insert,
  delete_key,
  f1,
  f2,
  f3,
  f4,
  f5,
  f6,
  f7,
  f8,
  f9,
  f10,
  f11,
  f12,
};

// Scan codes of a key alone and with Shift, Ctrl or Alt. Shift leaves the editing keys as
// they are, as the keyboard does; the Ctrl and Alt codes of the editing keys beyond the ones
// the line editor names are the keyboard's extended codes.
struct ModifiedCodes {
  std::uint8_t plain;
  std::uint8_t shift;
  std::uint8_t ctrl;
  std::uint8_t alt;
};

constexpr std::array<ModifiedCodes, 22> modified_codes = {{
    {scan_code::up, scan_code::up, 141, 152},
    {scan_code::down, scan_code::down, 145, 160},
    {scan_code::left, scan_code::left, scan_code::ctrl_left, 155},
    {scan_code::right, scan_code::right, scan_code::ctrl_right, 157},
    {scan_code::home, scan_code::home, scan_code::ctrl_home, 151},
    {scan_code::end, scan_code::end, scan_code::ctrl_end, 159},
    {scan_code::page_up, scan_code::page_up, scan_code::ctrl_page_up, 153},
    {scan_code::page_down, scan_code::page_down, scan_code::ctrl_page_down, 161},
    {scan_code::insert, scan_code::insert, 146, 162},
    {scan_code::delete_key, scan_code::delete_key, 147, 163},
    {59, 84, 94, 104},
    {60, 85, 95, 105},
    {61, 86, 96, 106},
    {62, 87, 97, 107},
    {63, 88, 98, 108},
    {64, 89, 99, 109},
    {65, 90, 100, 110},
    {66, 91, 101, 111},
    {67, 92, 102, 112},
    {68, 93, 103, 113},
    {scan_code::f11, scan_code::shift_f11, 137, 139},
    {scan_code::f12, 136, 138, 140},
}};

Key modified(Named key, int bits) {
  const ModifiedCodes& codes = modified_codes[static_cast<std::size_t>(key)];
  if ((bits & (alt_bit | meta_bit)) != 0) return Key::of_scan_code(codes.alt);
  if ((bits & ctrl_bit) != 0) return Key::of_scan_code(codes.ctrl);
  if ((bits & shift_bit) != 0) return Key::of_scan_code(codes.shift);
  return Key::of_scan_code(codes.plain);
}

// A final byte that names a key.
struct FinalEntry {
  char final;
  Named key;
};

// Esc [ or Esc O final, the same after both: the cursor keys, Home, End, and F1 to F4.
constexpr std::array<FinalEntry, 10> letter_finals = {{
    {'A', Named::up},
    {'B', Named::down},
    {'C', Named::right},
    {'D', Named::left},
    {'H', Named::home},
    {'F', Named::end},
    {'P', Named::f1},
    {'Q', Named::f2},
    {'R', Named::f3},
    {'S', Named::f4},
}};

// rxvt's lower-case arrows: Shift+arrows after Esc [, Ctrl+arrows after Esc O.
constexpr std::array<FinalEntry, 4> rxvt_arrows = {{
    {'a', Named::up},
    {'b', Named::down},
    {'c', Named::right},
    {'d', Named::left},
}};

// Esc O final from an application keypad: the characters its keys stand for.
struct KeypadEntry {
  char final;
  char character;
};

constexpr std::array<KeypadEntry, 19> ss3_keypad = {{
    {'M', '\r'}, {'I', '\t'}, {'X', '='}, {'j', '*'}, {'k', '+'}, {'l', ','}, {'m', '-'},
    {'n', '.'},  {'o', '/'},  {'p', '0'}, {'q', '1'}, {'r', '2'}, {'s', '3'}, {'t', '4'},
    {'u', '5'},  {'v', '6'},  {'w', '7'}, {'x', '8'}, {'y', '9'},
}};

// Esc [ n ~ : VT220 editing and function keys (1/4 VT220 and Linux console, 7/8 rxvt).
struct NumberEntry {
  int number;
  Named key;
};

constexpr std::array<NumberEntry, 20> tilde_numbers = {{
    {1, Named::home},    {2, Named::insert},    {3, Named::delete_key}, {4, Named::end},
    {5, Named::page_up}, {6, Named::page_down}, {7, Named::home},       {8, Named::end},
    {11, Named::f1},     {12, Named::f2},       {13, Named::f3},        {14, Named::f4},
    {15, Named::f5},     {17, Named::f6},       {18, Named::f7},        {19, Named::f8},
    {20, Named::f9},     {21, Named::f10},      {23, Named::f11},       {24, Named::f12},
}};

// The finals rxvt puts in place of ~ to say the modifier: $ Shift, ^ Ctrl, @ Ctrl+Shift.
std::optional<int> tilde_final_bits(char final) {
  switch (final) {
    case '~':
      return 0;
    case '$':
      return shift_bit;
    case '^':
      return ctrl_bit;
    case '@':
      return ctrl_bit | shift_bit;
    default:
      return std::nullopt;
  }
}

// Esc [ [ final: the Linux console's F1 to F5.
constexpr std::array<FinalEntry, 5> linux_console_finals = {{
    {'A', Named::f1},
    {'B', Named::f2},
    {'C', Named::f3},
    {'D', Named::f4},
    {'E', Named::f5},
}};

// Alt+key arrives as Esc and the key's byte; the key is known by its keyboard scan code
// (Alt+digit, Alt+- and Alt+= have codes 120 to 131 of their own). 0: no such key.
constexpr std::array<std::uint8_t, 128> alt_scan_codes = [] {
  std::array<std::uint8_t, 128> codes{};
  const auto letters = [&codes](std::string_view row, std::uint8_t first) {
    for (const char c : row) {
      codes[static_cast<std::uint8_t>(c)] = first;
      codes[static_cast<std::uint8_t>(c - 'a' + 'A')] = first;
      codes[static_cast<std::uint8_t>(c - 'a' + 1)] = first;  // Ctrl+Alt+letter
      ++first;
    }
  };
  letters("qwertyuiop", 16);
  letters("asdfghjkl", 30);
  letters("zxcvbnm", 44);
  // The digit row, unshifted and shifted.
  const std::string_view digits = "1234567890-=";
  const std::string_view shifted = "!@#$%^&*()_+";
  for (std::size_t i = 0; i < digits.size(); ++i) {
    codes[static_cast<std::uint8_t>(digits[i])] = static_cast<std::uint8_t>(120 + i);
    codes[static_cast<std::uint8_t>(shifted[i])] = static_cast<std::uint8_t>(120 + i);
  }
  const auto key = [&codes](std::string_view characters, std::uint8_t code) {
    for (const char c : characters) codes[static_cast<std::uint8_t>(c)] = code;
  };
  key("[{", 26);
  key("]}", 27);
  key(";:", 39);
  key("'\"", 40);
  key("`~", 41);
  key("\\|", 43);
  key(",<", 51);
  key(".>", 52);
  key("/?", 53);
  key(" ", 57);
  key("\x7f\b", 14);  // Alt+Backspace
  key("\r", 28);      // Alt+Enter
  key("\t", 165);     // Alt+Tab
  return codes;
}();

constexpr Key unknown_key = Key::of_scan_code(scan_code::unknown);

// Parameters of a sequence: at most two decimal numbers separated by ';'. Anything else
// (private markers, intermediates, empty fields) is no key this decoder knows.
struct Parameters {
  int count = 0;
  std::array<int, 2> values{};
};

std::optional<Parameters> parse_parameters(std::string_view text) {
  Parameters parameters;
  if (text.empty()) return parameters;
  std::size_t start = 0;
  while (true) {
    const std::size_t separator = text.find(';', start);
    const std::string_view field = text.substr(
        start, separator == std::string_view::npos ? text.size() - start : separator - start);
    if (field.empty() || field.size() > 3 || parameters.count == 2) return std::nullopt;
    int value = 0;
    for (const char c : field) {
      if (c < '0' || c > '9') return std::nullopt;
      value = value * 10 + (c - '0');
    }
    parameters.values[static_cast<std::size_t>(parameters.count++)] = value;
    if (separator == std::string_view::npos) return parameters;
    start = separator + 1;
  }
}

// The modifier bits of a modifier parameter N (1 to 16), or nothing when N is out of range.
std::optional<int> modifier_bits(int parameter) {
  if (parameter < 1 || parameter > 16) return std::nullopt;
  return parameter - 1;
}

// The modifier of a letter-final key: no parameters, "1", "1;N", or the older lone "N".
std::optional<int> letter_modifier(const Parameters& p) {
  if (p.count == 0) return 0;
  if (p.count == 1) return modifier_bits(p.values[0]);
  if (p.values[0] != 1) return std::nullopt;
  return modifier_bits(p.values[1]);
}

template <std::size_t n>
const FinalEntry* find_final(const std::array<FinalEntry, n>& table, char final) {
  for (const FinalEntry& entry : table) {
    if (entry.final == final) return &entry;
  }
  return nullptr;
}

// implied_bits: the modifiers the final itself stands for (rxvt's lower-case arrows).
Key letter_key(const FinalEntry* entry, const Parameters& p, bool alt, int implied_bits = 0) {
  const std::optional<int> bits = letter_modifier(p);
  if (!bits) return unknown_key;
  return modified(entry->key, implied_bits | *bits | (alt ? alt_bit : 0));
}

Key decode_csi(std::string_view parameter_text, char final, bool alt) {
  const std::optional<Parameters> p = parse_parameters(parameter_text);
  if (!p) return unknown_key;
  if (const std::optional<int> final_bits = tilde_final_bits(final)) {
    if (p->count == 0) return unknown_key;
    std::optional<int> bits = 0;
    if (p->count == 2) bits = modifier_bits(p->values[1]);
    if (!bits) return unknown_key;
    for (const NumberEntry& entry : tilde_numbers) {
      if (entry.number == p->values[0]) {
        return modified(entry.key, *final_bits | *bits | (alt ? alt_bit : 0));
      }
    }
    return unknown_key;
  }
  if (final == 'Z') {
    return p->count == 0 && !alt ? Key::of_scan_code(scan_code::shift_tab) : unknown_key;
  }
  if (const FinalEntry* entry = find_final(letter_finals, final)) return letter_key(entry, *p, alt);
  if (const FinalEntry* entry = find_final(rxvt_arrows, final)) {
    return letter_key(entry, *p, alt, shift_bit);
  }
  return unknown_key;
}

Key decode_ss3(std::string_view parameter_text, char final, bool alt) {
  const std::optional<Parameters> p = parse_parameters(parameter_text);
  if (!p) return unknown_key;
  if (const FinalEntry* entry = find_final(letter_finals, final)) return letter_key(entry, *p, alt);
  if (const FinalEntry* entry = find_final(rxvt_arrows, final)) {
    return letter_key(entry, *p, alt, ctrl_bit);
  }
  if (p->count != 0 || alt) return unknown_key;
  for (const KeypadEntry& entry : ss3_keypad) {
    if (entry.final == final) return Key::of_character(static_cast<std::uint8_t>(entry.character));
  }
  return unknown_key;
}

Key decode_linux_console(char final, bool alt) {
  if (const FinalEntry* entry = find_final(linux_console_finals, final)) {
    return modified(entry->key, alt ? alt_bit : 0);
  }
  return unknown_key;
}

bool is_final_byte(std::uint8_t byte) {
  return byte >= 0x40 && byte <= 0x7e;
}

// rxvt ends Shift+key sequences with $, which is otherwise an intermediate byte: after a
// lone number in Esc [ it is taken as the final.
bool is_rxvt_shift_final(bool in_csi, std::string_view parameters, std::uint8_t byte) {
  return in_csi && byte == '$' && !parameters.empty() &&
         parameters.find_first_not_of("0123456789") == std::string_view::npos;
}
bool is_parameter_or_intermediate(std::uint8_t byte) {
  return byte >= 0x20 && byte <= 0x3f;
}

}  // namespace

void KeyDecoder::feed(std::string_view bytes, std::vector<Key>& keys) {
  for (const char c : bytes) take(static_cast<std::uint8_t>(c), keys);
}

void KeyDecoder::feed(std::uint8_t byte, std::vector<Key>& keys) {
  take(byte, keys);
}

void KeyDecoder::finish_sequence(std::vector<Key>& keys) {
  switch (state_) {
    case State::ground:
      return;
    case State::escape:
      emit(alt_ ? Key::of_scan_code(scan_code::alt_escape) : Key::of_character(escape_byte), keys);
      return;
    case State::csi:
      emit(parameters_.empty() && !alt_ ? Key::of_scan_code(alt_scan_codes['[']) : unknown_key,
           keys);
      return;
    case State::ss3:
      emit(parameters_.empty() && !alt_ ? Key::of_scan_code(alt_scan_codes['O']) : unknown_key,
           keys);
      return;
    case State::csi_bracket:
    case State::utf8:
      emit(unknown_key, keys);
      return;
  }
}

void KeyDecoder::reset() {
  state_ = State::ground;
  alt_ = false;
  parameters_.clear();
  parameters_overflow_ = false;
  utf8_remaining_ = 0;
}

void KeyDecoder::emit(Key key, std::vector<Key>& keys) {
  keys.push_back(key);
  reset();
}

void KeyDecoder::start_sequence(State state) {
  state_ = state;
  parameters_.clear();
  parameters_overflow_ = false;
}

void KeyDecoder::take(std::uint8_t byte, std::vector<Key>& keys) {
  switch (state_) {
    case State::ground:
      take_in_ground(byte, keys);
      return;
    case State::escape:
      take_in_escape(byte, keys);
      return;
    case State::csi:
    case State::csi_bracket:
    case State::ss3:
      take_in_sequence(byte, keys);
      return;
    case State::utf8:
      take_in_utf8(byte, keys);
      return;
  }
}

void KeyDecoder::take_in_ground(std::uint8_t byte, std::vector<Key>& keys) {
  if (byte == escape_byte) {
    state_ = State::escape;
    return;
  }
  if (byte == 0x7f || byte == '\b') {
    emit(Key::of_character('\b'), keys);  // the Backspace key, whichever byte it sends
    return;
  }
  if (byte == 0) {
    emit(Key::of_scan_code(3), keys);  // Ctrl+@ (Ctrl+2) has no character code
    return;
  }
  if (byte < 0x80) {
    emit(Key::of_character(byte), keys);
    return;
  }
  // The lead byte of a UTF-8 character. Only two-byte characters can be Latin-1; longer
  // ones are still consumed whole so that their bytes do not turn into stray keys.
  if (byte >= 0xc2 && byte <= 0xdf) {
    utf8_remaining_ = 1;
    utf8_value_ = byte & 0x1fu;
  } else if (byte >= 0xe0 && byte <= 0xef) {
    utf8_remaining_ = 2;
    utf8_value_ = byte & 0x0fu;
  } else if (byte >= 0xf0 && byte <= 0xf4) {
    utf8_remaining_ = 3;
    utf8_value_ = byte & 0x07u;
  } else {
    emit(unknown_key, keys);  // a stray continuation byte or a byte UTF-8 never uses
    return;
  }
  utf8_length_ = utf8_remaining_ + 1;
  state_ = State::utf8;
}

void KeyDecoder::take_in_escape(std::uint8_t byte, std::vector<Key>& keys) {
  if (byte == '[') {
    start_sequence(State::csi);
    return;
  }
  if (byte == 'O') {
    start_sequence(State::ss3);
    return;
  }
  if (alt_) {
    // Esc Esc and then no sequence: Alt+Esc, and the byte begins the next key.
    emit(Key::of_scan_code(scan_code::alt_escape), keys);
    take_in_ground(byte, keys);
    return;
  }
  if (byte == escape_byte) {
    alt_ = true;  // Alt+Esc, or Alt and a sequence (rxvt's Alt+arrows)
    return;
  }
  if (byte >= 0x80) {
    // Alt and a character beyond ASCII: no keyboard key; its bytes are consumed.
    alt_ = true;
    state_ = State::ground;
    take_in_ground(byte, keys);
    return;
  }
  const std::uint8_t code = alt_scan_codes[byte];
  emit(code != 0 ? Key::of_scan_code(code) : unknown_key, keys);
}

void KeyDecoder::take_in_sequence(std::uint8_t byte, std::vector<Key>& keys) {
  if (state_ == State::csi && byte == '[' && parameters_.empty()) {
    state_ = State::csi_bracket;
    return;
  }
  if (state_ != State::csi_bracket && is_parameter_or_intermediate(byte) &&
      !is_rxvt_shift_final(state_ == State::csi, parameters_, byte)) {
    if (parameters_.size() < max_parameter_bytes) {
      parameters_.push_back(static_cast<char>(byte));
    } else {
      parameters_overflow_ = true;
    }
    return;
  }
  // Here a $ in Esc [ is rxvt's final (an intermediate one was taken above).
  if (!is_final_byte(byte) && !(byte == '$' && state_ == State::csi)) {
    // A control byte or a byte beyond ASCII cuts the sequence off: the part so far is
    // refused, and the byte begins the next key.
    emit(unknown_key, keys);
    take_in_ground(byte, keys);
    return;
  }
  const char final = static_cast<char>(byte);
  Key key = unknown_key;
  if (!parameters_overflow_) {
    switch (state_) {
      case State::csi:
        key = decode_csi(parameters_, final, alt_);
        break;
      case State::ss3:
        key = decode_ss3(parameters_, final, alt_);
        break;
      case State::csi_bracket:
        key = decode_linux_console(final, alt_);
        break;
      case State::ground:
      case State::escape:
      case State::utf8:
        break;
    }
  }
  emit(key, keys);
}

void KeyDecoder::take_in_utf8(std::uint8_t byte, std::vector<Key>& keys) {
  if ((byte & 0xc0u) != 0x80u) {
    emit(unknown_key, keys);  // the character was cut off
    take_in_ground(byte, keys);
    return;
  }
  utf8_value_ = (utf8_value_ << 6) | (byte & 0x3fu);
  if (--utf8_remaining_ > 0) return;
  // U+00A0 to U+00FF are the Latin-1 characters 160 to 255; every other character (the
  // C1 controls U+0080 to U+009F included) has no 8-bit code.
  const bool latin1 = utf8_length_ == 2 && utf8_value_ >= 0xa0 && utf8_value_ <= 0xff;
  emit(latin1 && !alt_ ? Key::of_character(static_cast<std::uint8_t>(utf8_value_)) : unknown_key,
       keys);
}

}  // namespace lotwright::host

/*
 * Decodes byte strings as terminals send them and compares the keys that come out. Bytes enter
 * KeyDecoder through feed, which appends finished keys to the caller's vector and holds back a
 * sequence that is still incomplete. The caller decides when to stop waiting: finish_sequence
 * turns the held bytes into keys, while reset drops them. Most tables go through expect_cases,
 * which decodes the same bytes whole, singly and in two parts, because a read may end at any byte.
 */
#include "host/terminal/key_decoder.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "sweep_size.h"

namespace lotwright::host {
namespace {

using namespace std::string_literals;

// A key with a character code, such as ch(0xe9) for é.
Key ch(std::uint8_t c) {
  return Key::of_character(c);
}
// A key known by its scan code, such as sc(59) for F1.
Key sc(std::uint8_t s) {
  return Key::of_scan_code(s);
}
// Stands for input that was recognised as a unit but has no key here, so that its bytes do not
// turn up as typed characters.
const Key unknown = sc(scan_code::unknown);

// Everything the bytes decode to, the held rest included (as when no byte follows in time).
std::vector<Key> decode(std::string_view bytes) {
  // A new decoder for each call, so nothing held from one case reaches the next.
  KeyDecoder decoder;
  std::vector<Key> keys;
  decoder.feed(bytes, keys);
  decoder.finish_sequence(keys);
  return keys;
}

// The same, one byte at a time.
std::vector<Key> decode_bytewise(std::string_view bytes) {
  KeyDecoder decoder;
  std::vector<Key> keys;
  // The cast matters where char is signed: 0xc3 would otherwise be a negative value.
  for (const char c : bytes) decoder.feed(static_cast<std::uint8_t>(c), keys);
  decoder.finish_sequence(keys);
  return keys;
}

// The same, cut into two reads at `cut`.
std::vector<Key> decode_in_two(std::string_view bytes, std::size_t cut) {
  KeyDecoder decoder;
  std::vector<Key> keys;
  // A cut at 0 or at the full length makes one of the two reads empty, which must change nothing;
  // a cut past the end would make substr throw.
  decoder.feed(bytes.substr(0, cut), keys);
  decoder.feed(bytes.substr(cut), keys);
  decoder.finish_sequence(keys);
  return keys;
}

// Prints both numbers of each key, so that a failed comparison shows control codes as readable
// digits.
std::string show(const std::vector<Key>& keys) {
  std::string text;
  for (const Key& k : keys) {
    text += "{" + std::to_string(k.character) + "," + std::to_string(k.scan_code) + "}";
  }
  return text;
}

// The bytes are an owning string with its own length, so a case can hold a zero byte or a text
// built at run time.
struct Case {
  std::string bytes;
  std::vector<Key> keys;
};

void expect_cases(const std::vector<Case>& cases) {
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.bytes));
    EXPECT_EQ(show(decode(c.bytes)), show(c.keys));
    EXPECT_EQ(show(decode_bytewise(c.bytes)), show(c.keys));
    // Tries each inner boundary: "\x1b[A" is cut at 1 and at 2, and a single byte has no cut to
    // try.
    for (std::size_t cut = 1; cut < c.bytes.size(); ++cut) {
      EXPECT_EQ(show(decode_in_two(c.bytes, cut)), show(c.keys)) << "cut at " << cut;
    }
  }
}

TEST(KeyDecoderTest, PlainBytesAreCharacterKeys) {
  // The s suffix on "\0" keeps the zero byte; without it the string would be empty. CR and LF stay
  // different keys, 13 and 10.
  expect_cases({
      {"a", {ch('a')}},
      {"Z9 ~", {ch('Z'), ch('9'), ch(' '), ch('~')}},
      {"\r", {ch(13)}},
      {"\n", {ch(10)}},
      {"\t", {ch(9)}},
      {"\x03", {ch(3)}},
      {"\x1a\x1c\x1d", {ch(26), ch(28), ch(29)}},
      // Both bytes a Backspace key may send are Backspace.
      {"\x7f", {ch(8)}},
      {"\b", {ch(8)}},
      // Ctrl+@ has no character code on the keyboard.
      {"\0"s, {sc(3)}},
  });
}

TEST(KeyDecoderTest, ArrowsHomeEndAndTheEditingKeys) {
  // Terminals disagree on these keys, so several spellings must give one key: Home arrives as ESC
  // [H, ESC OH, ESC [1~ or ESC [7~.
  expect_cases({
      {"\x1b[A", {sc(scan_code::up)}},        {"\x1b[B", {sc(scan_code::down)}},
      {"\x1b[C", {sc(scan_code::right)}},     {"\x1b[D", {sc(scan_code::left)}},
      {"\x1bOA", {sc(scan_code::up)}},        {"\x1bOB", {sc(scan_code::down)}},
      {"\x1bOC", {sc(scan_code::right)}},     {"\x1bOD", {sc(scan_code::left)}},
      {"\x1b[H", {sc(scan_code::home)}},      {"\x1b[F", {sc(scan_code::end)}},
      {"\x1bOH", {sc(scan_code::home)}},      {"\x1bOF", {sc(scan_code::end)}},
      {"\x1b[1~", {sc(scan_code::home)}},     {"\x1b[4~", {sc(scan_code::end)}},
      {"\x1b[7~", {sc(scan_code::home)}},     {"\x1b[8~", {sc(scan_code::end)}},
      {"\x1b[2~", {sc(scan_code::insert)}},   {"\x1b[3~", {sc(scan_code::delete_key)}},
      {"\x1b[5~", {sc(scan_code::page_up)}},  {"\x1b[6~", {sc(scan_code::page_down)}},
      {"\x1b[Z", {sc(scan_code::shift_tab)}},
  });
}

TEST(KeyDecoderTest, FunctionKeysInEveryFamily) {
  // F1 to F10 are scan codes 59 to 68, but F11 and F12 are 133 and 134. The numbers before ~ have
  // gaps as well: 15 is F5 and 17 is F6, while 16 is refused as unknown in a later test.
  expect_cases({
      {"\x1bOP", {sc(59)}},   {"\x1bOQ", {sc(60)}},    {"\x1bOR", {sc(61)}},
      {"\x1bOS", {sc(62)}},   {"\x1b[11~", {sc(59)}},  {"\x1b[12~", {sc(60)}},
      {"\x1b[13~", {sc(61)}}, {"\x1b[14~", {sc(62)}},  {"\x1b[[A", {sc(59)}},
      {"\x1b[[B", {sc(60)}},  {"\x1b[[C", {sc(61)}},   {"\x1b[[D", {sc(62)}},
      {"\x1b[[E", {sc(63)}},  {"\x1b[15~", {sc(63)}},  {"\x1b[17~", {sc(64)}},
      {"\x1b[18~", {sc(65)}}, {"\x1b[19~", {sc(66)}},  {"\x1b[20~", {sc(67)}},
      {"\x1b[21~", {sc(68)}}, {"\x1b[23~", {sc(133)}}, {"\x1b[24~", {sc(134)}},
      {"\x1b[P", {sc(59)}},   {"\x1b[S", {sc(62)}},
  });
}

TEST(KeyDecoderTest, ModifiersGiveTheKeyboardsCombinedScanCodes) {
  // The modifier parameter is 1 plus a sum of Shift 1, Alt 2, Ctrl 4 and Meta 8. So 6 is Shift and
  // Ctrl, which gives Ctrl+Left, and 7 is Alt and Ctrl, which gives Alt+Left, 155; 1 means no
  // modifier. In rxvt's endings $ is Shift, ^ is Ctrl and @ is both, so ESC [11@ is Ctrl+F1, 94.
  expect_cases({
      // Ctrl with the editing keys the line editor knows.
      {"\x1b[1;5D", {sc(scan_code::ctrl_left)}},
      {"\x1b[1;5C", {sc(scan_code::ctrl_right)}},
      {"\x1b[1;5H", {sc(scan_code::ctrl_home)}},
      {"\x1b[1;5F", {sc(scan_code::ctrl_end)}},
      {"\x1b[5;5~", {sc(scan_code::ctrl_page_up)}},
      {"\x1b[6;5~", {sc(scan_code::ctrl_page_down)}},
      {"\x1b[1;5~", {sc(scan_code::ctrl_home)}},
      {"\x1b[8;5~", {sc(scan_code::ctrl_end)}},
      // The older form with the modifier alone.
      {"\x1bO5D", {sc(scan_code::ctrl_left)}},
      {"\x1b[5C", {sc(scan_code::ctrl_right)}},
      // rxvt: SS3 d/c, and $ ^ @ in place of ~.
      {"\x1bOd", {sc(scan_code::ctrl_left)}},
      {"\x1bOc", {sc(scan_code::ctrl_right)}},
      {"\x1bOa", {sc(141)}},
      {"\x1bOb", {sc(145)}},
      {"\x1b[7^", {sc(scan_code::ctrl_home)}},
      {"\x1b[8^", {sc(scan_code::ctrl_end)}},
      {"\x1b[5^", {sc(scan_code::ctrl_page_up)}},
      {"\x1b[6^", {sc(scan_code::ctrl_page_down)}},
      {"\x1b[11^", {sc(94)}},
      {"\x1b[12$", {sc(85)}},
      {"\x1b[11@", {sc(94)}},
      {"\x1b[2$", {sc(scan_code::insert)}},
      {"\x1b[d", {sc(scan_code::left)}},
      {"\x1b[a", {sc(scan_code::up)}},
      // Shift, Ctrl and Alt with the function keys.
      {"\x1b[1;2P", {sc(scan_code::shift_f1)}},
      {"\x1bO2P", {sc(scan_code::shift_f1)}},
      {"\x1b[1;2S", {sc(87)}},
      {"\x1b[15;2~", {sc(88)}},
      {"\x1b[21;2~", {sc(93)}},
      {"\x1b[1;5P", {sc(94)}},
      {"\x1b[21;5~", {sc(103)}},
      {"\x1b[1;3P", {sc(104)}},
      {"\x1b[11;3~", {sc(104)}},
      {"\x1b[21;3~", {sc(113)}},
      {"\x1b[23;2~", {sc(scan_code::shift_f11)}},
      {"\x1b[24;2~", {sc(136)}},
      {"\x1b[23;5~", {sc(137)}},
      {"\x1b[24;5~", {sc(138)}},
      {"\x1b[23;3~", {sc(139)}},
      {"\x1b[24;3~", {sc(140)}},
      // Shift leaves the editing keys as they are; Alt wins over Ctrl, Ctrl over Shift;
      // Meta counts as Alt.
      {"\x1b[1;2D", {sc(scan_code::left)}},
      {"\x1b[1;2H", {sc(scan_code::home)}},
      {"\x1b[1;6D", {sc(scan_code::ctrl_left)}},
      {"\x1b[1;3D", {sc(155)}},
      {"\x1b[1;7D", {sc(155)}},
      {"\x1b[1;9D", {sc(155)}},
      {"\x1b[1;5A", {sc(141)}},
      {"\x1b[1;3B", {sc(160)}},
      {"\x1b[3;5~", {sc(147)}},
      {"\x1b[2;3~", {sc(162)}},
      {"\x1b[1;1A", {sc(scan_code::up)}},
      // rxvt's Alt+arrow: an Esc before the sequence.
      {"\x1b\x1b[D", {sc(155)}},
      {"\x1b\x1bOA", {sc(152)}},
  });
}

TEST(KeyDecoderTest, AltAndAKeyGiveTheKeysScanCode) {
  // The scan code names the key and not its character: a, A and Ctrl+A all give 30, and 1 and !
  // both give 120. Some literals are split because a hex escape takes every hex digit after it, so
  // "\x1ba" would not be Esc and a.
  expect_cases({
      {"\x1b"
       "a",
       {sc(30)}},
      {"\x1b"
       "A",
       {sc(30)}},
      {"\x1bq", {sc(16)}},
      {"\x1bp", {sc(25)}},
      {"\x1bl", {sc(38)}},
      {"\x1bz", {sc(44)}},
      {"\x1bm", {sc(50)}},
      {"\x1b\x01", {sc(30)}},
      {"\x1b"
       "1",
       {sc(120)}},
      {"\x1b"
       "9",
       {sc(128)}},
      {"\x1b"
       "0",
       {sc(129)}},
      {"\x1b-", {sc(130)}},
      {"\x1b=", {sc(131)}},
      {"\x1b!", {sc(120)}},
      {"\x1b)", {sc(129)}},
      {"\x1b,", {sc(51)}},
      {"\x1b/", {sc(53)}},
      {"\x1b]", {sc(27)}},
      {"\x1b ", {sc(57)}},
      {"\x1b\x7f", {sc(14)}},
      {"\x1b\b", {sc(14)}},
      {"\x1b\r", {sc(28)}},
      {"\x1b\t", {sc(165)}},
      {"\x1b\x1b", {sc(scan_code::alt_escape)}},
      // Alt+Esc, and the next byte a key of its own.
      {"\x1b\x1bx", {sc(scan_code::alt_escape), ch('x')}},
      {"\x1b\x1b\x1b", {sc(scan_code::alt_escape), ch(27)}},
      {"\x1b\x1b\x1b[A", {sc(scan_code::alt_escape), sc(scan_code::up)}},
      // Alt with a character the keyboard does not have: consumed whole.
      {"\x1b\xc3\xa9", {unknown}},
      {"\x1b\x1c", {unknown}},
  });
}

TEST(KeyDecoderTest, ALoneEscIsTheEscKeyOnlyWhenNothingFollowsInTime) {
  KeyDecoder decoder;
  std::vector<Key> keys;
  // Esc alone could still begin a sequence or an Alt combination, so feed gives no key yet; only
  // finish_sequence settles it.
  decoder.feed(std::string_view("\x1b"), keys);
  EXPECT_TRUE(keys.empty());
  EXPECT_TRUE(decoder.holds_partial_sequence());
  decoder.finish_sequence(keys);
  EXPECT_EQ(show(keys), show({ch(27)}));
  EXPECT_FALSE(decoder.holds_partial_sequence());

  // The same byte with a key right behind it is Alt and that key.
  keys.clear();
  // The earlier Esc was finished, so this one starts afresh and joins with x into Alt+X, 45.
  decoder.feed(std::string_view("\x1b"), keys);
  decoder.feed(std::string_view("x"), keys);
  EXPECT_EQ(show(keys), show({sc(45)}));
  EXPECT_FALSE(decoder.holds_partial_sequence());
}

TEST(KeyDecoderTest, HeldBytesThatRunOutBecomeKeys) {
  // Esc with [ or O is also what Alt with that key sends, so those two become Alt keys when the
  // bytes run out. Longer beginnings have no such reading and become one unknown key, however many
  // bytes were held.
  expect_cases({
      {"\x1b", {ch(27)}},
      {"\x1b[", {sc(26)}},  // Alt+[
      {"\x1bO", {sc(24)}},  // Alt+O
      {"\x1b[1;", {unknown}},
      {"\x1b[[", {unknown}},
      {"\x1b\x1b[", {unknown}},
      {"\xc3", {unknown}},
      {"\xe2\x82", {unknown}},
      {"a\x1b", {ch('a'), ch(27)}},
  });
}

TEST(KeyDecoderTest, SaysWhenItHoldsThePossibleStartOfASequence) {
  // Two Esc bytes are held as well, since an arrow sequence may follow and make them Alt+arrow.
  for (const std::string_view partial :
       {"\x1b", "\x1b[", "\x1b[1", "\x1b[1;5", "\x1bO", "\x1b[[", "\x1b\x1b", "\xc3", "\xf0\x9f"}) {
    KeyDecoder decoder;
    std::vector<Key> keys;
    decoder.feed(partial, keys);
    EXPECT_TRUE(decoder.holds_partial_sequence()) << ::testing::PrintToString(partial);
    EXPECT_TRUE(keys.empty());
  }
  // A sequence is over at its final byte even when it names no key: ESC [9~ holds nothing back and
  // still gives one key.
  for (const std::string_view whole :
       {"a", "\x1b[A", "\x1b[1;5D", "\x1bx", "\xc3\xa9", "\x1b[9~"}) {
    KeyDecoder decoder;
    std::vector<Key> keys;
    decoder.feed(whole, keys);
    EXPECT_FALSE(decoder.holds_partial_sequence()) << ::testing::PrintToString(whole);
    EXPECT_EQ(keys.size(), 1u);
  }
}

TEST(KeyDecoderTest, UnknownSequencesAreConsumedWhole) {
  // Forty digits make a number far too large for an int; the sequence must still end at A and
  // leave the b after it as a key.
  const std::string long_parameters = "\x1b[" + std::string(40, '1') + "A";
  // Close relatives of valid sequences are refused too: in ESC [1;17A the modifier is out of
  // range, and in ESC [2;5A the first parameter is not 1. After ESC [[ the letter F belongs to the
  // sequence, but the digit 1 does not, so 1 and A come out as keys.
  expect_cases({
      {"\x1b[200~x", {unknown, ch('x')}},
      {"\x1b[9~", {unknown}},
      {"\x1b[16~", {unknown}},
      {"\x1b[?1;2c", {unknown}},
      {"\x1b[>0;95;0c", {unknown}},
      {"\x1b[1;2;3A", {unknown}},
      {"\x1b[;5A", {unknown}},
      {"\x1b[2;5A", {unknown}},
      {"\x1b[1;17A", {unknown}},
      {"\x1b[1;0A", {unknown}},
      {"\x1b[3;17~", {unknown}},
      {"\x1b[~", {unknown}},
      {"\x1b[1Z", {unknown}},
      {"\x1b[E", {unknown}},
      {"\x1b[ q", {unknown}},
      {"\x1b[1;2$y", {unknown}},
      {"\x1b[$x", {unknown}},
      {"\x1bOz", {unknown}},
      {"\x1bO1M", {unknown}},
      {"\x1b[[F", {unknown}},
      {"\x1b[[1A", {unknown, ch('1'), ch('A')}},
      {long_parameters + "b", {unknown, ch('b')}},
  });
}

TEST(KeyDecoderTest, AByteThatCannotContinueASequenceCutsItOff) {
  // The byte that breaks a sequence is not lost: what was held becomes one unknown key, then the
  // byte is decoded afresh. Ctrl+C therefore still gets through, and an Esc can open the next
  // sequence.
  expect_cases({
      {"\x1b[1\x03", {unknown, ch(3)}},
      {"\x1b[1\x1b[A", {unknown, sc(scan_code::up)}},
      {"\x1bO\r", {unknown, ch(13)}},
      {"\x1b[[\x7f", {unknown, ch(8)}},
      {"\x1b[[$", {unknown, ch('$')}},
      {"\x1b[\xc3\xa9", {unknown, ch(0xe9)}},
  });
}

TEST(KeyDecoderTest, KeypadKeysInApplicationMode) {
  // Each expected code is 0x40 below the final letter: p is 0x70 and gives 0x30, the digit 0, and
  // M is 0x4d and gives 13.
  expect_cases({
      {"\x1bOM", {ch(13)}},
      {"\x1bOp", {ch('0')}},
      {"\x1bOy", {ch('9')}},
      {"\x1bOk", {ch('+')}},
      {"\x1bOn", {ch('.')}},
  });
}

TEST(KeyDecoderTest, Utf8CharactersOfLatin1AreTheirCodesAndOthersUnknown) {
  // C3 A9 carries the bits 0xc0 and 0x29, together 0xe9. C0 cannot start a valid character, so C0
  // A9 counts as two stray bytes, whereas E2 82 is the start of a real one and gives a single
  // unknown key when x cuts it off.
  expect_cases({
      {"\xc3\xa9", {ch(0xe9)}},
      {"\xc2\xa0", {ch(0xa0)}},
      {"\xc2\xa3", {ch(0xa3)}},
      {"\xc3\xbf", {ch(0xff)}},
      {"a\xc3\x84z", {ch('a'), ch(0xc4), ch('z')}},
      // The C1 controls have no character code here.
      {"\xc2\x80", {unknown}},
      {"\xc2\x9f", {unknown}},
      // Characters beyond Latin-1 are one refused key each, whatever their length.
      {"\xc4\x80", {unknown}},
      {"\xe2\x82\xac", {unknown}},
      {"\xf0\x9f\x98\x80!", {unknown, ch('!')}},
      // Malformed bytes: each stray byte is one refused key; a cut-off character is one.
      {"\x80", {unknown}},
      {"\xff", {unknown}},
      {"\xc0\xa9", {unknown, unknown}},
      {"\xc3x", {unknown, ch('x')}},
      {"\xe2\x82x", {unknown, ch('x')}},
      {"\xc3\x1b[A", {unknown, sc(scan_code::up)}},
  });
}

TEST(KeyDecoderTest, ResetForgetsHeldBytes) {
  KeyDecoder decoder;
  std::vector<Key> keys;
  decoder.feed(std::string_view("\x1b[1;"), keys);
  // Had the held bytes survived, 5D would complete ESC [1;5D and give Ctrl+Left instead of two
  // characters.
  decoder.reset();
  EXPECT_FALSE(decoder.holds_partial_sequence());
  decoder.feed(std::string_view("5D"), keys);
  EXPECT_EQ(show(keys), show({ch('5'), ch('D')}));
}

// Whatever the bytes, how they are cut into reads never changes the keys, and nothing is
// held after the held rest is finished.
TEST(KeyDecoderTest, ChunkingNeverChangesTheKeys) {
  constexpr int rounds = testing::sweep_size(200000, 20000);
  // Bytes that open or shape sequences are repeated, so that random strings form sequences and
  // broken ones often.
  const std::string alphabet =
      "\x1b\x1b\x1b[[[OOO;;0123456789~$^@ABCDHFPSZabcdM\x7f\r\xc3\xa9\xe2\x82"
      "\xac\x80 q?";
  // A fixed seed makes a failing round come up again in the next run.
  std::mt19937 random(20240611);
  std::uniform_int_distribution<std::size_t> length(1, 12);
  // Both ends of the range can be drawn, hence the size less one.
  std::uniform_int_distribution<std::size_t> pick(0, alphabet.size() - 1);
  for (int round = 0; round < rounds; ++round) {
    std::string bytes;
    const std::size_t n = length(random);
    for (std::size_t i = 0; i < n; ++i) bytes.push_back(alphabet[pick(random)]);
    const std::vector<Key> whole = decode(bytes);
    // An assertion that ends the test, so that one fault is reported once with its bytes and not
    // for thousands of rounds.
    ASSERT_EQ(show(decode_bytewise(bytes)), show(whole)) << ::testing::PrintToString(bytes);
    const std::size_t cut = std::uniform_int_distribution<std::size_t>(0, n)(random);
    ASSERT_EQ(show(decode_in_two(bytes, cut)), show(whole)) << ::testing::PrintToString(bytes);
    // Some input always gives some key, and no byte gives more than one, so n bytes give 1 to n
    // keys.
    ASSERT_FALSE(whole.empty());
    ASSERT_LE(whole.size(), n);
  }
}

}  // namespace
}  // namespace lotwright::host

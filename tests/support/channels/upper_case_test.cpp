/*
 * Puts all 256 character codes through the single-character function and one mixed name through
 * the string function, so that a code outside a to z that moved would show.
 */
#include "support/channels/upper_case.h"

#include <gtest/gtest.h>

namespace lotwright {
namespace {

TEST(UpperCaseTest, OnlyAToZChange) {
  for (int code = 0; code < 256; ++code) {
    const char c = static_cast<char>(code);
    const bool small_letter = code >= 'a' && code <= 'z';
    EXPECT_EQ(upper_case(c), small_letter ? static_cast<char>(code - 32) : c) << code;
  }
}

TEST(UpperCaseTest, AWholeNameKeepsEveryOtherCode) {
  EXPECT_EQ(upper_cased("`a{z}@Z.txt\xE4\x80\xFF"), "`A{Z}@Z.TXT\xE4\x80\xFF");
  EXPECT_EQ(upper_cased(""), "");
}

}  // namespace
}  // namespace lotwright

#include "import/symbol_match.h"

#include <gtest/gtest.h>

namespace lotwright::importer {
namespace {

TEST(SymbolMatchTest, AFormPicksTheTickerOutOfTheField) {
  const SymbolForms forms({"%s/*", "*(%s)"});
  EXPECT_EQ(forms.symbol_in("NKE/USD"), "NKE");
  EXPECT_EQ(forms.symbol_in("S&P 500 UCITS ETF - Accumulating (VUAG)"), "VUAG");
  EXPECT_EQ(forms.symbol_in("AAPL"), "AAPL");
  EXPECT_EQ(SymbolForms({"* / ISIN %s"}).symbol_in("Vanguard FTSE All-World / ISIN IE00BK5BQT80"),
            "IE00BK5BQT80");
  EXPECT_EQ(SymbolForms({"%s (*"}).symbol_in("Scottish Mortgage plc Ordinary 5p (SMT)"),
            "Scottish Mortgage plc Ordinary 5p");
  // Letter case and outer spaces do not count, but the symbol must match in full.
  EXPECT_TRUE(forms.writes("nke/usd", "NKE"));
  EXPECT_TRUE(forms.writes(" AAPL ", "aapl"));
  EXPECT_FALSE(forms.writes("NKEX/USD", "NKE"));
  // Without forms a field is its own symbol: BRK/B is no BRK.
  EXPECT_FALSE(SymbolForms().writes("BRK/B", "BRK"));
  EXPECT_TRUE(is_symbol_form("%s:*"));
  EXPECT_FALSE(is_symbol_form("*:*"));
  EXPECT_FALSE(is_symbol_form("%s%s"));
}

}  // namespace
}  // namespace lotwright::importer

"""lotwright-import on the exports of the brokers whose layouts the package brings: each
export of tests/e2e/import/layouts, made after what public samples show of that broker's
header, actions, dates and numbers, is run as `lotwright-import --symbol SYMBOL FILE` and
nothing else, its layout recognised from the header row alone. The trades it gives were
worked out by hand from the rows (splits restated, commissions in the amounts, a day's trades
in the order they happened, prices from the amounts where the export has none or writes them
in another currency); an export that writes its trades only in free text is refused with a
reason. For several of them the realised gains that lotwright reports from the transaction
file are checked against a hand computation too."""

import os
import subprocess
import tempfile
import unittest
from decimal import Decimal

from lotwright_run import CRLF, IMPORT_BINARY, StreamTestCase

LAYOUTS = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "layouts")
FIXTURES = os.path.join(os.path.dirname(os.path.abspath(__file__)), "import", "layouts")
GUIDE = b"YYMMDD DDDDDDDDDDDDDDDDDDDDD AAAAAAAAAA PPPPPPPPPP SSSSSSSSS"


def rows(*lines):
    """Trades as (date, amount, price, shares), the numbers as exact decimals."""
    return [(date, Decimal(amount), Decimal(price), Decimal(shares))
            for date, amount, price, shares in lines]


def trade_columns(transaction_file):
    return [(line[:6].decode(), Decimal(line[29:39].decode()), Decimal(line[40:50].decode()),
             Decimal(line[51:60].decode()))
            for line in transaction_file.split(CRLF) if len(line) >= 60 and line != GUIDE]


# Each export, the security chosen, and its trades as worked out by hand.
CONVERTED = {
    # Newest first, a same-day pair of sales (the one at 166.00 came first), a 10 for 1 split
    # booked "as of" the day before, written as the 18 shares it gives to 2 held.
    "schwab": ("AVGO", rows(("240311", "1341.15", "134.05", "10"),
                            ("240613", "1680.00", "168.00", "10"),
                            ("240820", "-829.35", "166.00", "-5"),
                            ("240820", "-824.35", "165.00", "-5"))),
    # Newest first, a same-day pair of purchases, a reinvested dividend; disclaimers below.
    "fidelity": ("AAPL", rows(("240116", "1845.00", "184.50", "10"),
                              ("240116", "1850.00", "185.00", "10"),
                              ("240215", "6.00", "187.50", "0.032"),
                              ("240402", "-2553.72", "170.25", "-15"))),
    # Holdings above the transactions; rows grouped by holding, each group newest first,
    # with a same-day pair of purchases (the one at 220.00 came first).
    "vanguard": ("VTI", rows(("230601", "4400.00", "220.00", "20"),
                             ("230601", "2210.00", "221.00", "10"),
                             ("240215", "120.00", "240.00", "0.5"),
                             ("240301", "-1275.50", "255.10", "-5"))),
    # The investment section below the cash section; the ticker in the name's parentheses.
    "vanguard-uk": ("VAFTGAG", rows(("240206", "9990.00", "83.25", "120"),
                                    ("240910", "-4410.00", "88.20", "-50"))),
    # Two-digit years; a dividend reinvested is a "Dividend" row that gives shares.
    "etrade": ("MSFT", rows(("230601", "8251.25", "330.00", "25"),
                            ("231214", "73.50", "375.00", "0.196"),
                            ("240304", "-4149.50", "415.00", "-10"))),
    "etrade-activity": ("UPS", rows(("260217", "9036.30", "115.85", "78"),
                                    ("260312", "-2425.99", "121.30", "-20"))),
    # Newest first, a same-day pair of purchases, a split that gives 13.5 shares to 1.5 held
    # (10 for 1), an option and a dividend of the same ticker skipped; a footer below.
    "robinhood": ("NVDA", rows(("240304", "852.00", "85.20", "10"),
                               ("240304", "430.00", "86.00", "5"),
                               ("240916", "-1416.00", "118.00", "-12"))),
    "merrill": ("KO", rows(("240108", "2960.00", "59.20", "50"),
                           ("240410", "-1814.95", "60.50", "-30"))),
    # A dividend reinvested in shares is a purchase.
    "healthequity": ("VIIIX", rows(("210119", "300.00", "150.00", "2"),
                                   ("210212", "-320.00", "160.00", "-2"),
                                   ("210311", "1627.50", "155.00", "10.5"),
                                   ("210316", "10.40", "155.22", "0.067"))),
    # A sectioned statement: no action, proceeds negative for a purchase, the commission
    # apart; closed lots, totals, forex and the other sections passed over.
    "ibkr-activity": ("MSFT", rows(("240205", "8103.00", "405.10", "20"),
                                   ("240205", "4075.00", "407.40", "10"),
                                   ("240920", "-10873.95", "435.00", "-25"))),
    "ibkr-flex": ("VT", rows(("230522", "8910.10", "93.78", "95"),
                             ("230609", "10020.10", "95.42", "105"),
                             ("240126", "-12432.00", "103.61", "-120"))),
    "ibkr-flex-isin": ("CH0111762537", rows(("230522", "1983.90", "282.70", "7"),
                                            ("240301", "-2103.40", "301.20", "-7"))),
    # No amount: the price times the quantity, and the commission; a day's two by their time.
    "ibkr-confirmations": ("KO", rows(("240105", "6011.00", "60.10", "100"),
                                      ("240105", "3013.50", "60.25", "50"),
                                      ("240301", "-7486.88", "62.40", "-120"))),
    "ibkr-transactions": ("AAPL", rows(("241104", "5551.25", "222.01", "25"),
                                       ("250314", "-2133.90", "213.49", "-10"))),
    # Prices in dollars beside totals in euros: the total over the shares; fractions of a
    # share finer than the column, rounded.
    "trading212": ("AAPL", rows(("240103", "259.08", "169.196187", "1.5312402"),
                                ("240103", "84.67", "169.34", "0.5"),
                                ("240510", "-344.35", "169.526973", "-2.03124"))),
    # A split written as the old shares closed and the new ones opened (2.2 become 6.6).
    "trading212-eur": ("TSLA", rows(("220301", "941.83", "261.619444", "3.6"),
                                    ("220822", "881.32", "293.333333", "3"),
                                    ("221003", "-806.95", "244.530303", "-3.3"))),
    # A price in pence (GBX) beside a total in pounds.
    "trading212-gbp": ("BARC", rows(("230201", "364.81", "1.82405", "200"),
                                    ("230901", "-300.50", "1.5025", "-200"))),
    "trading212-usd": ("MSFT", rows(("230403", "861.00", "287.00", "3"),
                                    ("231120", "-1132.50", "377.50", "-3"))),
    # Newest first; the total holds the stamp duty; two action columns.
    "freetrade": ("TSCO", rows(("240220", "2231.14", "2.775", "800"),
                               ("240502", "-1505.00", "3.01", "-500"))),
    "revolut": ("MA", rows(("230322", "17.69", "355.00", "0.0498348"),
                           ("230601", "55.50", "370.00", "0.15"),
                           ("230714", "-80.36", "402.13", "-0.199835"))),
    # No price: the amount over the units; the instrument with its currency (AMD/USD).
    "etoro": ("AMD", rows(("240103", "150.00", "134.250052", "1.117318"),
                          ("240116", "-180.35", "161.413313", "-1.117318"))),
    # The trading fee is a row of its own beside its trade.
    "bux": ("NL0011821202", rows(("230321", "444.70", "11.08", "40"),
                                 ("230912", "-496.50", "12.45", "-40"))),
    "investengine": ("IE00BK5BQT80", rows(("241223", "299.03", "110.79", "2.699055"),
                                          ("250123", "300.97", "116.00", "2.594594"),
                                          ("250430", "-541.12", "102.22", "-5.293649"))),
    # Decimal commas, no action: a sale's quantity negative; prices from the totals in euros.
    "degiro-transactions": ("US9256521090", rows(("221215", "320.08", "32.008", "10"),
                                                 ("230810", "-113.01", "28.2525", "-4"))),
    "degiro-transacties": ("IE00B3RBWM25", rows(("200713", "240.05", "79.35", "3"),
                                                ("230403", "197.86", "97.93", "2"))),
    "degiro-transaktionen": ("FI4000198031", rows(("240108", "484.66", "79.96", "6"),
                                                  ("240311", "-165.30", "85.10", "-2"),
                                                  ("240311", "-335.70", "85.15", "-4"))),
    # Semicolons.
    "swissquote": ("VEUD", rows(("220309", "25723.27", "36.10", "709"),
                                ("220616", "-22835.05", "32.37", "-709"))),
    # Semicolons, decimal commas, Windows-1252, a price in dollars beside an amount in crowns.
    "avanza": ("US78409V1044", rows(("230310", "7104.41", "3552.205", "2"),
                                    ("240310", "-7420.15", "3710.075", "-2"))),
    # No price: the net value over the shares.
    "traderepublic": ("IE00BKX55T58", rows(("240716", "5.00", "96.1908426", "0.05198"),
                                           ("240723", "5.00", "95.4909188", "0.052361"),
                                           ("241129", "-10.79", "103.410931", "-0.104341"))),
    # Windows-1252, title lines, a price in pence, references for actions, names not tickers.
    "hargreaves-lansdown": ("Scottish Mortgage Investment Trust plc Ordinary 5p",
                            rows(("240115", "2414.95", "8.01", "300"),
                                 ("240610", "-1356.65", "9.124", "-150"))),
}

# Exports that write their trades only in free text.
REFUSED = {
    "degiro-rekeningoverzicht": ("US9256521090", "its trades stand only in the text of its "
                                                 "descriptions"),
    "degiro-account": ("GB00BPQY8M80", "its trades stand only in the text of its descriptions"),
    "saxo": ("VWRA", "its trades stand only in the text of its events"),
    "xtb": ("SPYL.DE", "its trades stand only in the text of its comments"),
    "xtb-cash-operations": ("IS0M.DE", "its trades stand only in the text of its comments"),
}

# The rows of lotwright's report from the transaction file, worked out by hand: first in,
# first out, a piece costing its price times its shares and the piece that uses a lot up what
# is left of its amount (and so for a sale's proceeds).
GAINS = {
    # The first sale takes 5 of the 10 shares bought at 134.05 (670.25), the second the other
    # 5, the rest of the lot's 1341.15 (670.90).
    "schwab": [b"240311    240820       5.000       829.35       670.25        159.10",
               b"240311    240820       5.000       824.35       670.90        153.45",
               b"    Grand Total       10.000      1653.70      1341.15        312.55"],
    # The sale of 12: 10 of the lot bought first (852.00) at 118 (1180.00), 2 of the second
    # at 86.00 (172.00), the rest of the proceeds (236.00).
    "robinhood": [b"240304    240916      10.000      1180.00       852.00        328.00",
                  b"240304    240916       2.000       236.00       172.00         64.00"],
    # The commission in the amounts: 8102 + 1 and 4074 + 1 paid, 10875 - 1.05 received.
    "ibkr-activity": [b"240205    240920      20.000      8700.00      8103.00        597.00",
                      b"240205    240920       5.000      2173.95      2037.00        136.95"],
    # The lot bought at 184.50 came first on its day, and is sold first.
    "fidelity": [b"240116    240402      10.000      1702.50      1845.00       -142.50",
                 b"240116    240402       5.000       851.22       925.00        -73.78"],
    # The fee rows added: 443.20 + 1.50 paid, 498.00 - 1.50 received.
    "bux": [b"230321    230912      40.000       496.50       444.70         51.80"],
    # 150 of 300 bought at 801.00 pence: 1201.50 pounds.
    "hargreaves-lansdown": [b"240115    240610     150.000      1356.65      1201.50        155.15"],
    # 4 of 10 at 32.008 euros: 128.03.
    "degiro-transactions": [b"221215    230810       4.000       113.01       128.03        -15.02"],
}


class ImportLayoutsTestCase(StreamTestCase):
    def setUp(self):
        super().setUp()
        # No layout of the user's own stands in for the package's.
        self.configuration = tempfile.TemporaryDirectory()
        self.addCleanup(self.configuration.cleanup)

    def run_import(self, *arguments):
        environment = dict(os.environ, XDG_CONFIG_HOME=self.configuration.name)
        return subprocess.run([IMPORT_BINARY, *arguments], stdin=subprocess.DEVNULL,
                              stdout=subprocess.PIPE, stderr=subprocess.PIPE, cwd=self.directory,
                              env=environment, timeout=30)


class PackagedLayouts(ImportLayoutsTestCase):
    def test_every_layout_of_the_package_has_an_export_that_shows_it(self):
        layouts = sorted(name[:-len(".layout")] for name in os.listdir(LAYOUTS))
        self.assertEqual(layouts, sorted(list(CONVERTED) + list(REFUSED)))

    def test_each_export_gives_the_trades_worked_out_by_hand(self):
        for layout, (symbol, expected) in CONVERTED.items():
            with self.subTest(layout):
                run = self.run_import("--symbol", symbol, os.path.join(FIXTURES, layout + ".csv"))
                self.assertEqual(run.returncode, 0, run.stderr.decode())
                self.assertIn(f"read as the layout '{layout}', which the header row".encode(),
                              run.stderr)
                self.assertTrue(run.stdout.startswith(GUIDE + CRLF))
                self.assertEqual(trade_columns(run.stdout), expected)

    def test_an_export_of_trades_in_free_text_is_refused_with_the_reason(self):
        for layout, (symbol, reason) in REFUSED.items():
            with self.subTest(layout):
                run = self.run_import("--symbol", symbol, os.path.join(FIXTURES, layout + ".csv"))
                self.assertEqual((run.returncode, run.stdout), (1, b""))
                self.assertIn(f"is an export of the layout '{layout}', which cannot be imported: "
                              f"{reason}".encode(), run.stderr)

    def test_the_reports_hold_the_gains_worked_out_by_hand(self):
        for layout, lines in GAINS.items():
            with self.subTest(layout):
                symbol = CONVERTED[layout][0]
                run = self.run_import("--symbol", symbol, os.path.join(FIXTURES, layout + ".csv"),
                                      "-o", "trades.txt")
                self.assertEqual(run.returncode, 0, run.stderr.decode())
                report = self.run_program(b"\rtrades.txt\rN\rreport.txt\rGAINS\r")
                self.assertEqual(report.returncode, 0, report.stdout[-300:])
                written = report.read("REPORT.TXT").split(CRLF)
                for line in lines:
                    self.assertIn(line, written)
                os.remove(os.path.join(self.directory, "REPORT.TXT"))

    def test_a_payout_or_a_distribution_of_the_security_is_no_row_passed_over(self):
        # A 10 for 1 split that Fidelity writes as a distribution of the 90 shares it gives
        # (its amount the shares' worth, not money), then the holding paid out in a merger.
        self.write_file("history.csv", b"Run Date,Action,Symbol,Security Description,"
                        b"Security Type,Quantity,Price ($),Commission ($),Fees ($),"
                        b"Accrued Interest ($),Amount ($),Settlement Date\n"
                        b" 06/20/2024,MERGER MER PAYOUT #REORCM0051 ACME CORP COM (ACME) (Cash),"
                        b"ACME,ACME CORP COM,Cash,-100,,,,,1500.00,\n"
                        b" 06/10/2024,DISTRIBUTION ACME CORP COM (ACME) (Cash),ACME,ACME CORP COM,"
                        b"Cash,90,,,,,1350.00,\n"
                        b" 01/16/2024,YOU BOUGHT ACME CORP COM (ACME) (Cash),ACME,ACME CORP COM,"
                        b"Cash,10,120.00,,,,-1200.00,01/18/2024\n")
        run = self.run_import("--symbol", "ACME", "history.csv")
        self.assertEqual(run.returncode, 0, run.stderr.decode())
        self.assertIn(b"read as the layout 'fidelity'", run.stderr)
        self.assertEqual(trade_columns(run.stdout), rows(("240116", "1200.00", "12.00", "100"),
                                                         ("240620", "-1500.00", "15.00", "-100")))

    def test_the_skipped_rows_are_counted_on_standard_error(self):
        run = self.run_import("--symbol", "AVGO", os.path.join(FIXTURES, "schwab.csv"))
        self.assertEqual(run.stderr.decode().splitlines()[1:], [
            f"lotwright-import: {FIXTURES}/schwab.csv: skipped 1 row that is not a trade: "
            "Cash Dividend 1",
            f"lotwright-import: {FIXTURES}/schwab.csv: skipped 3 rows of other securities or of "
            "none",
            f"lotwright-import: {FIXTURES}/schwab.csv: skipped 1 row without a date, the first "
            "on line 12"])

    def test_the_securities_of_an_export_are_listed_with_their_trades(self):
        run = self.run_import("--list-symbols", os.path.join(FIXTURES, "schwab.csv"))
        self.assertEqual((run.returncode, run.stdout), (0, b"AVGO  4 trades\nSPY   1 trade\n"))
        run = self.run_import("--list-symbols", os.path.join(FIXTURES, "trading212.csv"))
        self.assertEqual(run.stdout, b"AAPL (US0378331005)  3 trades\nVWRL (IE00B3RBWM25)  1 trade\n")


if __name__ == "__main__":
    unittest.main()

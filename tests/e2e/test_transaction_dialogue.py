"""The transaction file's dialogue in stream mode: a line out of date order or with a date
that names no day, answered with Ignore or Cancel, and the list limits."""

import os
import unittest

from lotwright_run import CRLF, StreamTestCase, title

GUIDE = b"YYMMDD DDDDDDDDDDDDDDDDDDDDD AAAAAAAAAA PPPPPPPPPP SSSSSSSSS"


def line(date, description, amount, price, shares):
    return b"%-6s %-21s %10s %10s %9s" % (date, description, amount, price, shares)


OUT_OF_ORDER = [
    line(b"870301", b"BOUGHT 10", b"100.00", b"10.00", b"10"),
    line(b"870201", b"BOUGHT 20", b"200.00", b"10.00", b"20"),
    line(b"870215", b"SOLD 5", b"-75.00", b"15.00", b"-5"),
]


def error_screen(faulty_line, message, answer):
    return (
        title(b"Lotwright") + CRLF
        + b"Error in the following transactions:" + CRLF
        + GUIDE + CRLF
        + faulty_line + CRLF
        + CRLF
        + message + CRLF
        + CRLF
        + b"Ignore(I) or Cancel(C) ? " + answer + CRLF
    )


class TransactionDialogue(StreamTestCase):
    def test_ignore_drops_the_line_and_reading_goes_on(self):
        self.write_file("trades.txt", CRLF.join(OUT_OF_ORDER) + CRLF)
        run = self.run_program(b"\rtrades.txt\ri\rN\rreport.txt\rACME\r")
        self.assertEqual(run.returncode, 0, run.stdout)
        self.assertIn(error_screen(OUT_OF_ORDER[1], b"File is not in date order", b"i"), run.stdout)
        self.assertEqual(run.stdout.count(b"Error in the following transactions:"), 1)
        report = run.read("REPORT.TXT")
        # The sale of 870215 is compared with the ignored 870201 and matched to 870301.
        self.assertIn(b"870301    870215       5.000        75.00        50.00         25.00\r\n", report)

    def test_cancel_ends_the_run_before_any_report(self):
        self.write_file("trades.txt", CRLF.join(OUT_OF_ORDER) + CRLF)
        run = self.run_program(b"\rtrades.txt\rCancel\rN\rreport.txt\rACME\r")
        self.assertEqual(run.returncode, 80)
        self.assertEqual(run.stderr, b"lotwright: File is not in date order\n")
        self.assertTrue(run.stdout.endswith(
            error_screen(OUT_OF_ORDER[1], b"File is not in date order", b"Cancel")), run.stdout)
        self.assertEqual(os.listdir(self.directory), ["trades.txt"])

    def test_a_date_that_names_no_day_is_shown_and_ignore_keeps_the_last_date(self):
        # 871345 lies after 870301 as text; were it the last date, the sale of 870315 would
        # be out of date order.
        lines = [
            line(b"870301", b"BOUGHT 10", b"100.00", b"10.00", b"10"),
            line(b"871345", b"BOUGHT 20", b"200.00", b"10.00", b"20"),
            line(b"870315", b"SOLD 5", b"-75.00", b"15.00", b"-5"),
        ]
        self.write_file("trades.txt", CRLF.join(lines) + CRLF)
        run = self.run_program(b"\rtrades.txt\rI\rN\rreport.txt\rACME\r")
        self.assertEqual(run.returncode, 0, run.stdout)
        self.assertIn(error_screen(lines[1], b"Date is not a calendar date", b"I"), run.stdout)
        self.assertEqual(run.stdout.count(b"Error in the following transactions:"), 1)
        self.assertIn(b"870301    870315       5.000        75.00        50.00         25.00\r\n",
                      run.read("REPORT.TXT"))

    def test_mixed_signs_are_reported(self):
        faulty = line(b"870101", b"BAD", b"100.00", b"10.00", b"-10")
        self.write_file("trades.txt", faulty + CRLF)
        run = self.run_program(b"\rtrades.txt\rC\r")
        self.assertEqual(run.returncode, 80)
        self.assertTrue(run.stdout.endswith(
            error_screen(faulty, b"Amount and shares must have the same sign", b"C")))

    def test_the_101st_purchase_ends_the_run_with_its_message(self):
        lines = [line(b"870101", b"BOUGHT", b"10.00", b"1.00", b"10") for _ in range(101)]
        self.write_file("trades.txt", CRLF.join(lines) + CRLF)
        run = self.run_program(b"\rtrades.txt\rN\r")
        self.assertEqual(run.returncode, 81)
        self.assertTrue(run.stdout.endswith(
            title(b" Lotwright") + CRLF + b"Too many purchases, program maximum is 100" + CRLF),
            run.stdout[-200:])
        self.assertEqual(run.stderr, b"lotwright: Too many purchases, program maximum is 100\n")

    def test_the_101st_liquidation_ends_the_run_with_its_message(self):
        lines = [line(b"870101", b"SOLD", b"-10.00", b"1.00", b"-10") for _ in range(101)]
        self.write_file("trades.txt", CRLF.join(lines))
        run = self.run_program(b"\rtrades.txt\rN\r")
        self.assertEqual(run.returncode, 82)
        self.assertTrue(run.stdout.endswith(b"Too many liquidations, program maximum is 100" + CRLF))
        self.assertEqual(run.stderr, b"lotwright: Too many liquidations, program maximum is 100\n")

    def test_an_amount_beyond_the_double_range_is_fatal(self):
        for amount, message, status in ((b"1E999", b"Overflow", 6), (b"12.5%", b"Type mismatch", 13)):
            with self.subTest(amount=amount):
                self.write_file("trades.txt", line(b"870101", b"BOUGHT", amount, b"1.00", b"10") + CRLF)
                run = self.run_program(b"\rtrades.txt\r")
                self.assertEqual(run.returncode, status)
                self.assertIn(b"\r\n" + message + b" in line 0 of module LOTWRITE at address ", run.stdout)


if __name__ == "__main__":
    unittest.main()

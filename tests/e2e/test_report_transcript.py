"""Whole runs with both standard streams redirected, from the start screen to the report."""

import os
import unittest

from lotwright_run import CRLF, StreamTestCase

WORKED_EXAMPLE_FILE = (
    b"YYMMDD DDDDDDDDDDDDDDDDDDDDD AAAAAAAAAA PPPPPPPPPP SSSSSSSSS\r\n"
    b"860115 BOUGHT 100 ACME           500.00       5.00       100\r\n"
    b"860910 BOUGHT 50 ACME            300.00       6.00        50\r\n"
    b"870301 SOLD 120 ACME            -960.00       8.00      -120\r\n"
)

WORKED_EXAMPLE_REPORT = [
    b"-------------------Short Term Capital Gains for ACME-------------------",
    b" ",
    b" Date      Date      Shares       Sales       Purchase      Capital",
    b"Bought     Sold                   Amount       Amount        Gains",
    b"------    ------    --------    ---------    ---------    ----------",
    b"860910    870301      20.000       160.00       120.00         40.00",
    b"          ------   ---------    ---------    ---------    ----------",
    b"          870301      20.000       160.00       120.00         40.00",
    b" ",
    b"          ------   ---------    ---------    ---------    ----------",
    b"    Total 87          20.000       160.00       120.00         40.00",
    b" ",
    b"                   =========    =========    =========    ==========",
    b"    Grand Total       20.000       160.00       120.00         40.00",
    b" ",
    b"--------------------Long Term Capital Gains for ACME--------------------",
    b" ",
    b" Date      Date      Shares       Sales       Purchase      Capital",
    b"Bought     Sold                   Amount       Amount        Gains",
    b"------    ------    --------    ---------    ---------    ----------",
    b"860115    870301     100.000       800.00       500.00        300.00",
    b"          ------   ---------    ---------    ---------    ----------",
    b"          870301     100.000       800.00       500.00        300.00",
    b" ",
    b"          ------   ---------    ---------    ---------    ----------",
    b"    Total 87         100.000       800.00       500.00        300.00",
    b" ",
    b"                   =========    =========    =========    ==========",
    b"    Grand Total      100.000       800.00       500.00        300.00",
    b" ",
]

YEAR_PROMPT = b"Do you want limit computation of gains to a particular year? "
DESTINATION_PROMPT = b"Please enter output file spec : "
SECURITY_PROMPT = b"Please enter name of security : "


class WorkedExample(StreamTestCase):
    def test_the_report_file_holds_the_worked_example_byte_for_byte(self):
        self.write_file("trades.txt", WORKED_EXAMPLE_FILE)
        run = self.run_program(b"\rtrades.txt\rN\rreport.txt\rACME\r")
        self.assertEqual(run.returncode, 0, run.stdout)
        self.assertEqual(len(WORKED_EXAMPLE_REPORT), 30)
        self.assertEqual(run.read("report.txt"), b"".join(line + CRLF for line in WORKED_EXAMPLE_REPORT))
        self.assertTrue(
            run.stdout.endswith(YEAR_PROMPT + b"N" + CRLF + DESTINATION_PROMPT + b"report.txt" + CRLF
                                + SECURITY_PROMPT + b"ACME" + CRLF),
            run.stdout)

    def test_a_year_limit_that_matches_nothing_writes_an_empty_report(self):
        self.write_file("trades.txt", WORKED_EXAMPLE_FILE)
        run = self.run_program(b"\rtrades.txt\ryes\r1988\rreport.txt\rACME\r")
        self.assertEqual(run.returncode, 0, run.stdout)
        self.assertEqual(run.read("report.txt"), b"")

    def test_a_year_limit_to_the_sale_year_reports_both_tables(self):
        self.write_file("trades.txt", WORKED_EXAMPLE_FILE)
        run = self.run_program(b"\rtrades.txt\rY\r87\rreport.txt\rACME\r")
        self.assertEqual(run.read("report.txt"), b"".join(line + CRLF for line in WORKED_EXAMPLE_REPORT))

    def test_the_report_to_the_screen_device_goes_to_standard_output(self):
        self.write_file("trades.txt", WORKED_EXAMPLE_FILE)
        # Each table starts on a new screen page; the last page pauses once more.
        run = self.run_program(b"\rtrades.txt\rN\rscrn:\rACME\r\r\r")
        self.assertEqual(run.returncode, 0, run.stdout)
        self.assertIn(WORKED_EXAMPLE_REPORT[0] + CRLF, run.stdout)
        self.assertIn(WORKED_EXAMPLE_REPORT[28] + CRLF, run.stdout)
        self.assertEqual(run.stdout.count(b"Press ENTER to continue? "), 2)
        self.assertFalse(os.path.exists(os.path.join(self.directory, "SCRN:")))

    def test_a_destination_in_a_missing_directory_is_fatal_before_any_line(self):
        self.write_file("trades.txt", WORKED_EXAMPLE_FILE)
        run = self.run_program(b"\rtrades.txt\rN\rnowhere/report.txt\rACME\r")
        self.assertEqual(run.returncode, 76)
        self.assertIn(b"\r\nPath not found in line 0 of module LOTWRITE at address ", run.stdout)
        self.assertNotIn(SECURITY_PROMPT, run.stdout)

    def test_the_transaction_file_as_destination_is_already_open(self):
        self.write_file("trades.txt", WORKED_EXAMPLE_FILE)
        run = self.run_program(b"\rtrades.txt\rN\rTRADES.TXT\rACME\r")
        self.assertEqual(run.returncode, 55)
        self.assertIn(b"\r\nFile already open in line 0 of module LOTWRITE", run.stdout)
        self.assertEqual(run.read("trades.txt"), WORKED_EXAMPLE_FILE)


if __name__ == "__main__":
    unittest.main()

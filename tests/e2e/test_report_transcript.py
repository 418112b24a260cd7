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


# Sales on both sides of 2000, in date order: 99 is followed by 00 and 05.
CENTURY_FILE = (
    b"981201 BOUGHT 400 ACME          4000.00      10.00       400\r\n"
    b"990601 SOLD 100 ACME           -1100.00      11.00      -100\r\n"
    b"000301 SOLD 100 ACME           -1200.00      12.00      -100\r\n"
    b"051115 SOLD 100 ACME           -1300.00      13.00      -100\r\n"
    b"060102 SOLD 100 ACME           -1400.00      14.00      -100\r\n"
)


def sale_dates(report):
    """The sale dates of the report's rows (a purchase date, then the sale date), in order."""
    return [line[10:16] for line in report.split(CRLF)
            if len(line) > 16 and line[:6].isdigit() and line[10:16].isdigit()]


class WorkedExample(StreamTestCase):
    # The destination answer is upper-cased before it is opened, so report.txt is created
    # as REPORT.TXT.
    def test_the_report_file_holds_the_worked_example_byte_for_byte(self):
        self.write_file("trades.txt", WORKED_EXAMPLE_FILE)
        run = self.run_program(b"\rtrades.txt\rN\rreport.txt\rACME\r")
        self.assertEqual(run.returncode, 0, run.stdout)
        self.assertEqual(len(WORKED_EXAMPLE_REPORT), 30)
        self.assertEqual(run.read("REPORT.TXT"), b"".join(line + CRLF for line in WORKED_EXAMPLE_REPORT))
        self.assertTrue(
            run.stdout.endswith(YEAR_PROMPT + b"N" + CRLF + DESTINATION_PROMPT + b"report.txt" + CRLF
                                + SECURITY_PROMPT + b"ACME" + CRLF),
            run.stdout)

    def test_answers_ended_by_lf_by_cr_lf_or_by_cr_give_the_same_run(self):
        runs = []
        for ending in (b"\n", b"\r\n", b"\r"):
            with self.subTest(line_end=ending):
                self.write_file("trades.txt", WORKED_EXAMPLE_FILE)
                run = self.run_program(ending.join([b"", b"trades.txt", b"N", b"report.txt", b"ACME", b""]))
                self.assertEqual(run.returncode, 0, run.stdout)
                runs.append((run.stdout, run.read("REPORT.TXT")))
        self.assertEqual(runs[0][1], b"".join(line + CRLF for line in WORKED_EXAMPLE_REPORT))
        self.assertTrue(runs[0][0].endswith(SECURITY_PROMPT + b"ACME" + CRLF), runs[0][0])
        self.assertEqual(runs[1], runs[0])
        self.assertEqual(runs[2], runs[0])

    def test_a_year_limit_reports_its_year_on_either_side_of_2000(self):
        reports = {}
        for year, sold, total in ((b"1999", [b"990601"], b"    Total 99 "),
                                  (b"2000", [b"000301"], b"    Total 00 "),
                                  (b"2005", [b"051115"], b"    Total 05 "),
                                  (b"105", [b"051115"], b"    Total 05 "),
                                  (b"2006", [b"060102"], b"    Total 06 ")):
            with self.subTest(year=year):
                self.write_file("trades.txt", CENTURY_FILE)
                run = self.run_program(b"\rtrades.txt\rY\r" + year + b"\rreport.txt\rACME\r")
                self.assertEqual(run.returncode, 0, run.stdout)
                self.assertNotIn(b"Please enter year for computation of gains: " + year + CRLF
                                 + b"Please enter year", run.stdout, "the year was refused")
                report = run.read("REPORT.TXT")
                self.assertEqual(sale_dates(report), sold, report)
                self.assertIn(total, report)
                reports[year] = report
        self.assertEqual(reports[b"105"], reports[b"2005"])

    def test_a_year_limit_that_matches_nothing_writes_an_empty_report(self):
        self.write_file("trades.txt", WORKED_EXAMPLE_FILE)
        run = self.run_program(b"\rtrades.txt\ryes\r1988\rreport.txt\rACME\r")
        self.assertEqual(run.returncode, 0, run.stdout)
        self.assertEqual(run.read("REPORT.TXT"), b"")

    def test_a_year_limit_to_the_sale_year_reports_both_tables(self):
        self.write_file("trades.txt", WORKED_EXAMPLE_FILE)
        run = self.run_program(b"\rtrades.txt\rY\r87\rreport.txt\rACME\r")
        self.assertEqual(run.read("REPORT.TXT"), b"".join(line + CRLF for line in WORKED_EXAMPLE_REPORT))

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

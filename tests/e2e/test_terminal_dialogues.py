"""Real-terminal sessions of the later dialogues: the transaction error dialogue, the
retry rows of a refused answer, and the report on the screen (SCRN: and CONS:) with its
pauses."""

import os
import unittest

from lotwright_run import TerminalTestCase
from test_examples import EXAMPLES
from test_report_transcript import WORKED_EXAMPLE_FILE, WORKED_EXAMPLE_REPORT
from test_transaction_dialogue import OUT_OF_ORDER, line

FILE_PROMPT = "Input file spec (filename.ext) or END: "
YEAR_QUESTION = "Do you want limit computation of gains to a particular year? "
YEAR_PROMPT = "Please enter year for computation of gains: "
DESTINATION_PROMPT = "Please enter output file spec : "
SECURITY_PROMPT = "Please enter name of security : "
PAUSE = "Press ENTER to continue? "


class DialogueSession(TerminalTestCase):
    def open_transactions(self, contents):
        """Starts a session and answers the file prompt with a file holding `contents`."""
        session = self.start_session()
        with open(os.path.join(session.directory, "trades.txt"), "wb") as f:
            f.write(contents)
        session.wait_for(lambda rows: "Press Enter" in rows[19], what="the start screen")
        session.send("Enter")
        session.wait_for_text(5, FILE_PROMPT)
        session.type("trades.txt")
        session.send("Enter")
        return session

    def answer(self, session, text):
        session.type(text)
        session.send("Enter")

    def expect_rows(self, session, expected, what):
        """Waits until the screen reads `expected` (row number -> text; other rows blank)."""
        wanted = ["" for _ in range(25)]
        for row, text in expected.items():
            wanted[row - 1] = text
        return session.wait_for(lambda rows: [r.rstrip() for r in rows] == [w.rstrip() for w in wanted],
                                what=what)


class ErrorDialogue(DialogueSession):
    def test_rows_of_the_error_dialogue_and_the_ignore_answer(self):
        session = self.open_transactions(b"\r\n".join(OUT_OF_ORDER) + b"\r\n")
        # The guide line over the faulty line, the message and the question.
        session.wait_for_screen("error_dialogue",
                                ready=lambda rows: rows[8].startswith("Ignore(I) or Cancel(C) ?"))
        self.assertEqual(session.cursor(), (9, len("Ignore(I) or Cancel(C) ? ") + 1))
        self.answer(session, "I")
        session.wait_for_screen("year_question_after_ignore",
                                ready=lambda rows: rows[4].startswith(YEAR_QUESTION))
        self.answer(session, "n")
        session.wait_for_text(7, DESTINATION_PROMPT)
        self.answer(session, "report.txt")
        session.wait_for_text(8, SECURITY_PROMPT)
        self.answer(session, "ACME")
        self.assertEqual(session.exit_status(), 0)


class RetryRows(DialogueSession):
    def test_a_refused_year_is_followed_by_redo_from_start_two_rows_down(self):
        session = self.open_transactions(WORKED_EXAMPLE_FILE)
        session.wait_for_text(5, YEAR_QUESTION)
        self.answer(session, "Y")
        session.wait_for_text(6, YEAR_PROMPT)
        self.answer(session, "87x")
        session.wait_for_screen("retry_after_87x", ready=lambda rows: rows[8].startswith(YEAR_PROMPT))
        self.answer(session, "40000")
        # The failure's message, then the request to redo.
        session.wait_for_screen("retry_after_40000", ready=lambda rows: rows[12].startswith(YEAR_PROMPT))
        self.assertEqual(session.cursor(), (13, len(YEAR_PROMPT) + 1))
        self.answer(session, "87")
        session.wait_for_text(7, DESTINATION_PROMPT)
        self.answer(session, "report.txt")
        session.wait_for_text(8, SECURITY_PROMPT)
        self.answer(session, "ACME")
        self.assertEqual(session.exit_status(), 0)


class ReportOnTheScreen(DialogueSession):
    def test_a_whole_run_with_the_report_on_the_screen(self):
        session = self.open_transactions(WORKED_EXAMPLE_FILE)
        session.wait_for_text(5, YEAR_QUESTION)
        self.answer(session, "N")
        session.wait_for_text(7, DESTINATION_PROMPT)
        self.answer(session, "scrn:")
        session.wait_for_text(8, SECURITY_PROMPT)
        self.answer(session, "ACME")
        # Each table starts on a page of its own: the long-term one waits for Enter first.
        session.wait_for_screen("report_on_screen_short_term", ready=lambda rows: rows[24].startswith(PAUSE))
        self.assertEqual(session.cursor(), (25, len(PAUSE) + 1))
        session.send("Enter")
        session.wait_for_screen("report_on_screen_long_term",
                                ready=lambda rows: "Long Term" in rows[0] and rows[24].startswith(PAUSE))
        session.send("Enter")
        self.assertEqual(session.exit_status(), 0)
        before, after = session.stty_before_and_after()
        self.assertEqual(before, after)
        self.assertFalse(os.path.exists(os.path.join(session.directory, "SCRN:")))

    def test_the_twenty_first_detail_line_starts_a_new_screen_page(self):
        purchases = [line(b"8701%02d" % (1 + i), b"BOUGHT", b"1.00", b"1.00", b"1") for i in range(21)]
        sale = line(b"880105", b"SOLD", b"-42.00", b"2.00", b"-21")
        session = self.open_transactions(b"\r\n".join(purchases + [sale]) + b"\r\n")
        session.wait_for_text(5, YEAR_QUESTION)
        self.answer(session, "N")
        session.wait_for_text(7, DESTINATION_PROMPT)
        self.answer(session, "SCRN:")
        session.wait_for_text(8, SECURITY_PROMPT)
        self.answer(session, "ACME")

        def detail(day):
            return "8701%02d    880105       1.000         2.00         1.00          1.00" % day

        # Five heading lines and twenty detail lines: the screen has scrolled twice, so the
        # page header and its spacer are gone and the twentieth line stands on row 23.
        session.wait_for_screen("report_on_screen_twenty_details", ready=lambda rows: rows[24].startswith(PAUSE))
        session.send("Enter")
        rows = session.wait_for(lambda rows: rows[5].rstrip() == detail(21),
                                what="the 21st detail line under a new header block")
        self.assertEqual(rows[0].rstrip(), "-" * 20 + "Long Term Capital Gains for ACME" + "-" * 20)
        self.assertEqual([r.rstrip() for r in rows[1:5]], [t.decode().rstrip() for t in WORKED_EXAMPLE_REPORT[16:20]])
        session.wait_for(lambda rows: rows[24].rstrip() == "Press ENTER to continue?", what="the last pause")
        session.send("Enter")
        self.assertEqual(session.exit_status(), 0)


HARBOR_LIGHT = os.path.join(EXAMPLES, "harbor-light.txt")


class ReportToTheConsoleDevice(DialogueSession):
    def console_pages(self, contents, security):
        """The pages that CONS: writes, each a list of lines: from a run with both streams
        redirected, where they stand in standard output between the pauses."""
        self.write_file("trades.txt", contents)
        run = self.run_program(b"\rtrades.txt\rN\rCONS:\r" + security.encode() + b"\r" + b"\r" * 20,
                               uncovered=None)
        self.assertEqual(run.returncode, 0)
        report = run.stdout.split((SECURITY_PROMPT + security).encode() + b"\r\n", 1)[1]
        pages = report.split(PAUSE.encode() + b"\r\n")
        self.assertEqual(pages[-1], b"")
        return [page.decode().split("\r\n")[:-1] for page in pages[:-1]]

    def test_each_page_shows_alone_and_a_resize_keeps_it(self):
        with open(HARBOR_LIGHT, "rb") as f:
            contents = f.read()
        security = "HARBOR LIGHT ELECTRIC"
        pages = self.console_pages(contents, security)
        self.assertGreaterEqual(len(pages), 3)
        session = self.open_transactions(contents)
        session.wait_for_text(5, YEAR_QUESTION)
        self.answer(session, "N")
        session.wait_for_text(7, DESTINATION_PROMPT)
        self.answer(session, "CONS:")
        session.wait_for_text(8, SECURITY_PROMPT)
        self.answer(session, security)
        session.record_output()
        for number, page in enumerate(pages, 1):
            self.assertLessEqual(len(page), 24)
            expected = {row: text for row, text in enumerate(page, 1)}
            expected[25] = PAUSE
            shown = self.expect_rows(session, expected, f"page {number} alone on the screen")
            if number == 2:
                for columns, rows in ((100, 30), (80, 25)):
                    drawn = session.whole_drawings()
                    session.resize(columns, rows)
                    session.wait_for_whole_drawing(drawn)
                    session.wait_for(lambda now: now == shown, what=f"page 2 drawn again at {columns}x{rows}")
            session.send("Enter")
        self.assertEqual(session.exit_status(), 0)
        before, after = session.stty_before_and_after()
        self.assertEqual(before, after)


if __name__ == "__main__":
    unittest.main()

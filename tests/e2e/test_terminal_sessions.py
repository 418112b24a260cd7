"""Real-terminal sessions: the program in tmux at 80x25, read cell by cell."""

import time
import unittest

import os

from lotwright_run import TerminalTestCase, start_screen_output

PROMPT = "Input file spec (filename.ext) or END: "
TITLE = " " * 28 + "Lotwright"


class StartScreenAndPrompt(TerminalTestCase):
    def test_start_screen_cell_by_cell_then_enter(self):
        session = self.start_session()
        session.wait_for_screen("start_screen", ready=lambda rows: "Press Enter" in rows[19])
        session.send("Enter")
        rows = session.wait_for_text(5, PROMPT)
        self.assertEqual(rows[0].rstrip(), TITLE)
        self.assertEqual(session.cursor(), (5, len(PROMPT) + 1))
        session.type("END")
        session.send("Enter")
        self.assertEqual(session.exit_status(), 0)
        before, after = session.stty_before_and_after()
        self.assertEqual(before, after)

    def test_start_screen_ends_by_itself_after_five_seconds(self):
        session = self.start_session()
        session.wait_for(lambda rows: "Press Enter" in rows[19], what="the start screen")
        session.type("x")  # not Enter: neither ends the wait nor is remembered
        session.wait_for_text(5, PROMPT, timeout=12)
        session.type("END")
        session.send("Enter")
        self.assertEqual(session.exit_status(), 0)

    def test_messages_stand_at_row_four_above_the_prompt(self):
        session = self.start_session()
        session.wait_for(lambda rows: "Press Enter" in rows[19])
        session.send("Enter")
        session.wait_for_text(5, PROMPT)
        session.type("nosuch.txt")
        session.send("Enter")
        # The title, the message at row 4 and the prompt at row 5.
        for screen, message in (("file_not_found", "nosuch.txt not found."),
                                ("file_name_required", "Input file specification is required.")):
            session.wait_for_screen(screen, ready=lambda rows: rows[3].rstrip() == message)
            self.assertEqual(session.cursor(), (5, len(PROMPT) + 1))
            session.send("Enter")
        session.type("END")
        session.send("Enter")
        self.assertEqual(session.exit_status(), 0)


class LineEditing(TerminalTestCase):
    def edit(self, *steps):
        """Types the steps at the file prompt and gives row 5 and the cursor."""
        session = self.start_session()
        session.wait_for(lambda rows: "Press Enter" in rows[19])
        session.send("Enter")
        session.wait_for_text(5, PROMPT)
        for kind, value in steps:
            if kind == "text":
                session.type(value)
            else:
                session.send(value)
                if value == "Escape":
                    time.sleep(0.3)  # a lone Esc is told from Alt+key by the pause after it
        return session

    def test_editing_keys(self):
        cases = [
            ("left and overwrite", [("text", "abcd"), ("key", "Left"), ("key", "Left"), ("text", "X")], "abXd", 3),
            ("home, end", [("text", "abcd"), ("key", "Home"), ("text", "Z"), ("key", "End"), ("text", "!")], "Zbcd!", 5),
            ("delete", [("text", "abcd"), ("key", "Home"), ("key", "DC")], "bcd", 0),
            ("insert mode", [("text", "abcd"), ("key", "Home"), ("key", "IC"), ("text", "12")], "12abcd", 2),
            ("ctrl arrows", [("text", "one two three"), ("key", "C-Left"), ("key", "C-Left"), ("text", "T")], "one Two three", 5),
            ("ctrl right", [("text", "one two"), ("key", "Home"), ("key", "C-Right"), ("text", "2")], "one 2wo", 5),
            ("escape", [("text", "abcd"), ("key", "Escape"), ("text", "x")], "x", 1),
            ("tab", [("text", "ab"), ("key", "Tab"), ("text", "c")], "ab      c", 9),
            ("backspace", [("text", "abc"), ("key", "BSpace")], "ab", 2),
        ]
        for name, steps, text, position in cases:
            with self.subTest(name):
                session = self.edit(*steps)
                expected_row = PROMPT + text
                rows = session.wait_for(lambda rows: rows[4].rstrip() == expected_row.rstrip(),
                                        what=f"the answer {text!r}")
                self.assertEqual(session.cursor(), (5, len(PROMPT) + position + 1))
                session.send("C-u")
                session.type("END")
                session.send("Enter")
                self.assertEqual(session.exit_status(), 0)
                session.close()

    def test_ctrl_j_is_no_enter_on_a_terminal(self):
        session = self.start_session()
        session.wait_for(lambda rows: "Press Enter" in rows[19], what="the start screen")
        session.send("C-j")
        time.sleep(0.5)
        self.assertIn("Press Enter", session.rows()[19], "Ctrl-J ended the start screen")
        session.send("Enter")
        session.wait_for_text(5, PROMPT)
        session.type("EN")
        session.send("C-j")
        session.type("D")
        session.wait_for(lambda rows: rows[4].rstrip() == PROMPT + "END", what="the answer END")
        self.assertEqual(session.cursor(), (5, len(PROMPT) + 4))
        session.send("Enter")
        self.assertEqual(session.exit_status(), 0)

    def test_ctrl_c_leaves_break_and_a_restored_terminal(self):
        session = self.edit(("text", "abc"), ("key", "Home"))
        session.wait_for(lambda rows: rows[4].rstrip() == PROMPT + "abc")
        session.send("C-c")
        self.assertEqual(session.exit_status(), 0)
        rows = session.rows()
        self.assertTrue(rows[4].startswith(PROMPT + "abc*Break*"), rows[4])
        before, after = session.stty_before_and_after()
        self.assertEqual(before, after)


class OneStreamRedirected(TerminalTestCase):
    def test_output_redirected_the_screen_stays_on_the_terminal(self):
        session = self.start_session(redirections="> out.txt")
        session.wait_for(lambda rows: "Press Enter" in rows[19], what="the start screen on the terminal")
        session.send("Enter")
        session.wait_for_text(5, PROMPT)
        session.type("END")
        session.send("Enter")
        self.assertEqual(session.exit_status(), 0)
        with open(os.path.join(session.directory, "out.txt"), "rb") as f:
            transcript = f.read()
        # The typing showed on the screen; the finished answer went to the output.
        self.assertEqual(transcript, start_screen_output() + TITLE.encode() + b"\r\n"
                         + PROMPT.encode() + b"END\r\n")
        before, after = session.stty_before_and_after()
        self.assertEqual(before, after)

    def test_input_redirected_the_keys_come_from_the_file(self):
        session = self.start_session(redirections="< keys.txt", files={"keys.txt": b"\rab\x03"})
        self.assertEqual(session.exit_status(), 0)
        rows = session.rows()
        self.assertEqual(rows[0].rstrip(), TITLE)
        self.assertEqual(rows[4].rstrip(), PROMPT + "ab*Break*")

    def test_input_redirected_a_line_feed_is_enter(self):
        # As an editor writes it: the start screen's Enter and a name that is not found, each
        # line ended by LF, then a break that leaves the screen standing.
        session = self.start_session(redirections="< keys.txt",
                                     files={"keys.txt": b"\nnosuch.txt\nab\x03"})
        self.assertEqual(session.exit_status(), 0)
        rows = session.rows()
        self.assertEqual(rows[0].rstrip(), TITLE)
        self.assertEqual(rows[3].rstrip(), "nosuch.txt not found.")
        self.assertEqual(rows[4].rstrip(), PROMPT + "ab*Break*")


class FatalReportOnTheTerminal(TerminalTestCase):
    def test_the_report_waits_for_a_key_and_restores_the_terminal(self):
        session = self.start_session()
        session.wait_for(lambda rows: "Press Enter" in rows[19])
        session.send("Enter")
        session.wait_for_text(5, PROMPT)
        session.type("KYBD:")
        session.send("Enter")
        rows = session.wait_for(lambda rows: any("Hit any key to return to system" in r for r in rows),
                                what="the pause of the fatal report")
        report = [r for r in rows if "Illegal function call in line 0 of module LOTWRITE" in r]
        self.assertEqual(len(report), 1, rows)
        time.sleep(1.0)  # keys typed during the report's brief pause are discarded
        session.type("q")
        self.assertEqual(session.exit_status(), 5)
        before, after = session.stty_before_and_after()
        self.assertEqual(before, after)

    def test_the_report_stays_on_the_screen_through_resizes_and_a_stop(self):
        session = self.start_session()
        session.wait_for(lambda rows: "Press Enter" in rows[19])
        session.send("Enter")
        session.wait_for_text(5, PROMPT)
        session.type("KYBD:")
        session.send("Enter")
        shown = session.wait_for(lambda rows: any("Hit any key to return to system" in r for r in rows),
                                 what="the pause of the fatal report")
        self.assertEqual(len([r for r in shown if "Illegal function call in line 0 of module LOTWRITE" in r]), 1,
                         shown)
        cursor = session.cursor()
        session.record_output()
        # Each step makes the program draw the screen whole: the report is part of it.
        for step, what in ((lambda: session.resize(100, 30), "larger"), (lambda: session.resize(80, 25), "back"),
                           (session.stop_and_continue, "stopped and continued")):
            with self.subTest(what):
                drawn = session.whole_drawings()
                step()
                session.wait_for_whole_drawing(drawn)
                session.wait_for(lambda rows: rows == shown, what="the report and its prompt drawn again")
                self.assertEqual(session.cursor(), cursor)
        session.type("q")
        self.assertEqual(session.exit_status(), 5)
        before, after = session.stty_before_and_after()
        self.assertEqual(before, after)


if __name__ == "__main__":
    unittest.main()

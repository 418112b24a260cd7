"""Terminal quirks on a real terminal: the window resized while an answer is typed, larger,
smaller and back, leaves the answer, the screen and the cursor as they were; keys that
come as escape sequences still edit the answer after it."""

import unittest

from lotwright_run import TerminalTestCase

PROMPT = "Input file spec (filename.ext) or END: "
TITLE = " " * 28 + "Lotwright"


class ResizeDuringAnAnswer(TerminalTestCase):
    def test_the_answer_survives_resizes(self):
        session = self.start_session()
        session.wait_for(lambda rows: "Press Enter" in rows[19], what="the start screen")
        session.send("Enter")
        session.wait_for_text(5, PROMPT)
        session.type("no such")
        session.send("Left", "Left", "Left")
        before = session.wait_for_screen("answer_before_resizes",
                                         ready=lambda rows: rows[4].rstrip() == PROMPT + "no such")
        cursor = session.cursor()
        self.assertEqual(cursor, (5, len(PROMPT) + 5))

        for columns, rows in ((120, 40), (60, 20), (80, 25)):
            session.resize(columns, rows)
            # At any size the top-left corner shows what fits of the screen.
            session.wait_for(lambda shown: shown[0].rstrip() == TITLE[:columns].rstrip()
                             and shown[4].rstrip() == (PROMPT + "no such")[:columns].rstrip(),
                             what=f"the screen redrawn at {columns}x{rows}")
        self.assertEqual(session.wait_for(lambda rows: rows == before, what="the screen as before"), before)
        self.assertEqual(session.cursor(), cursor)

        # Typing goes on where it stood, before the "u" of "no such", in overwrite mode.
        session.type("X")
        session.send("End")
        session.type(".txt")
        session.send("Enter")
        session.wait_for_screen("answer_looked_up", ready=lambda rows: "not found." in rows[3])
        session.type("END")
        session.send("Enter")
        self.assertEqual(session.exit_status(), 0)
        before_stty, after_stty = session.stty_before_and_after()
        self.assertEqual(before_stty, after_stty)

    def test_keys_typed_at_a_smaller_size_reach_the_answer(self):
        session = self.start_session()
        session.wait_for(lambda rows: "Press Enter" in rows[19], what="the start screen")
        session.send("Enter")
        session.wait_for_text(5, PROMPT)
        session.type("abc")
        session.resize(50, 12)
        session.wait_for(lambda rows: rows[4].rstrip() == (PROMPT + "abc")[:50].rstrip(), what="the small screen")
        session.type("def")
        session.send("Home", "DC")
        session.resize(80, 25)
        session.wait_for_text(5, PROMPT + "bcdef")
        self.assertEqual(session.cursor(), (5, len(PROMPT) + 1))


if __name__ == "__main__":
    unittest.main()

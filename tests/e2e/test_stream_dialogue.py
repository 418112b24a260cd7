"""The opening dialogue with both standard streams redirected: the start screen, the
transaction-file prompt and its messages, the break, and the fatal failure report."""

import re
import subprocess
import unittest

from lotwright_run import BINARY, CRLF, FILE_PROMPT, StreamTestCase, start_screen_output, title

FATAL_LINE = re.compile(rb"\r\n(.+) in line 0 of module LOTWRITE at address [0-9A-F]{4}:[0-9A-F]{4}\r\n$")


def file_prompt_answered(answer):
    return title(b"Lotwright") + CRLF + FILE_PROMPT + answer + CRLF


class OpeningDialogue(StreamTestCase):
    def test_end_ends_the_run_after_the_start_screen(self):
        for answer in (b"END", b"end"):
            with self.subTest(answer=answer):
                run = self.run_program(b"\r" + answer + b"\r")
                self.assertEqual(run.returncode, 0)
                self.assertEqual(run.stdout, start_screen_output() + file_prompt_answered(answer))

    def test_keys_other_than_enter_do_not_end_the_start_screen(self):
        run = self.run_program(b"xy\rEND\r")
        self.assertEqual(run.stdout, start_screen_output() + file_prompt_answered(b"END"))

    def test_a_line_feed_is_enter_unless_it_follows_a_carriage_return(self):
        cases = [
            (b"\nEND\n", [b"END"]),
            (b"\r\nEND\r\n", [b"END"]),
            (b"xy\nEND\n", [b"END"]),  # other keys at the start screen are not remembered
            (b"\n\nEND\n", [b"", b"END"]),  # LF LF: an empty answer
            (b"\n\rEND\n", [b"", b"END"]),  # no CR goes with an LF
            (b"\r\n\nEND\n", [b"", b"END"]),
        ]
        for keys, answers in cases:
            with self.subTest(keys=keys):
                run = self.run_program(keys)
                self.assertEqual(run.returncode, 0)
                expected = start_screen_output()
                for answer in answers:
                    expected += file_prompt_answered(answer)
                    if not answer:
                        expected += b"Input file specification is required." + CRLF
                self.assertEqual(run.stdout, expected)

    def test_the_line_feed_of_a_carriage_return_may_come_later(self):
        # The CR ends the start screen; its LF comes only once the prompt waits, and is
        # still taken with it, not as an empty answer.
        program = self.start_program()
        program.send(b"\r")
        program.wait_for_output(FILE_PROMPT)
        program.send(b"\n")
        program.send(b"END\r")
        program.close_input()
        self.assertEqual(program.wait(), 0)
        self.assertEqual(program.output(), start_screen_output() + file_prompt_answered(b"END"))

    def test_a_name_not_found_is_reported_and_asked_again(self):
        run = self.run_program(b"\rmissing.txt\rEnd\rEND\r")
        self.assertEqual(run.returncode, 0)
        self.assertEqual(
            run.stdout,
            start_screen_output()
            + file_prompt_answered(b"missing.txt")
            + b"missing.txt not found." + CRLF
            + file_prompt_answered(b"End")
            + b"End not found." + CRLF
            + file_prompt_answered(b"END"),
        )

    def test_an_empty_answer_asks_for_a_name(self):
        run = self.run_program(b"\r\rEND\r")
        self.assertEqual(
            run.stdout,
            start_screen_output()
            + file_prompt_answered(b"")
            + b"Input file specification is required." + CRLF
            + file_prompt_answered(b"END"),
        )

    def test_a_directory_is_not_found(self):
        import os

        os.mkdir(os.path.join(self.directory, "trades"))
        run = self.run_program(b"\rtrades\rEND\r")
        self.assertIn(b"trades not found." + CRLF, run.stdout)

    def test_a_found_name_is_opened_and_the_title_shifts(self):
        self.write_file("TRADES.TXT", b"")
        run = self.run_program(b"\rtrades.txt\r")
        # The file is found in any case; reading then needs answers the input no longer has.
        self.assertIn(file_prompt_answered(b"trades.txt") + title(b" Lotwright") + CRLF, run.stdout)
        self.assertEqual(run.returncode, 62)
        self.assertEqual(FATAL_LINE.search(run.stdout).group(1), b"Input past end of file")

    def test_ctrl_c_during_the_answer_ends_with_break(self):
        run = self.run_program(b"\rab\x03cd\r")
        self.assertEqual(run.returncode, 0)
        self.assertTrue(run.stdout.startswith(start_screen_output() + title(b"Lotwright") + CRLF))
        self.assertTrue(run.stdout.endswith(b"*Break*"), run.stdout)

    def test_input_ending_at_the_start_screen_ends_silently(self):
        run = self.run_program(b"")
        self.assertEqual(run.returncode, 0)
        self.assertEqual(run.stdout, start_screen_output())

    def test_input_ending_during_an_answer_is_fatal(self):
        run = self.run_program(b"\rtrad")
        self.assertEqual(run.returncode, 62)
        match = FATAL_LINE.search(run.stdout)
        self.assertIsNotNone(match, run.stdout)
        self.assertEqual(match.group(1), b"Input past end of file")
        self.assertNotIn(b"Hit any key", run.stdout)

    def test_keyboard_as_transaction_file_is_fatal_at_the_first_end_test(self):
        run = self.run_program(b"\rKYBD:\r")
        self.assertEqual(run.returncode, 5)
        self.assertTrue(
            run.stdout.startswith(start_screen_output() + file_prompt_answered(b"KYBD:")
                                  + title(b" Lotwright") + CRLF))
        self.assertEqual(FATAL_LINE.search(run.stdout).group(1), b"Illegal function call")


class TheRestOfTheInput(StreamTestCase):
    """What the program never asks for is there for the next reader of its input, a file or
    a pipe, whichever way the program ends."""

    REST = b"for the next reader\n"

    def test_is_left_for_whoever_reads_the_input_next(self):
        ends = ((b"\rEND\r", 0, start_screen_output() + file_prompt_answered(b"END")),
                (b"\rKYBD:\r", 5, None))  # a fatal failure report
        for keys, status, transcript in ends:
            for kind, shell in (("file", '{ "$0"; echo "status $?"; cat; } < answers'),
                                ("pipe", 'cat answers | { "$0"; echo "status $?"; cat; }')):
                with self.subTest(keys=keys, input=kind):
                    self.write_file("answers", keys + self.REST)
                    completed = subprocess.run(["sh", "-c", shell, BINARY], cwd=self.directory,
                                               stdout=subprocess.PIPE, stderr=subprocess.DEVNULL,
                                               timeout=30, check=False)
                    ending = b"status %d\n" % status + self.REST
                    self.assertTrue(completed.stdout.endswith(ending), completed.stdout[-200:])
                    if transcript is not None:
                        self.assertEqual(completed.stdout, transcript + ending)

    def test_two_runs_share_a_script_of_cr_lf_line_ends(self):
        # Each run ends at its own END; the LF after it is no Enter for the next one.
        transcript = start_screen_output() + file_prompt_answered(b"END")
        for kind, shell in (("file", '{ "$0"; "$0"; } < answers'),
                            ("pipe", 'cat answers | { "$0"; "$0"; }')):
            with self.subTest(input=kind):
                self.write_file("answers", b"\r\nEND\r\n" * 2)
                completed = subprocess.run(["sh", "-c", shell, BINARY], cwd=self.directory,
                                           stdout=subprocess.PIPE, stderr=subprocess.DEVNULL,
                                           timeout=30, check=False)
                self.assertEqual(completed.stdout, transcript * 2)

if __name__ == "__main__":
    unittest.main()

"""A whole report printed to a real print queue. LPT1: reaches the print system's default
destination, here a queue that turns each job into a PDF document (cups-pdf), and the job
arrives as one document with one page for each printer page of the report.

The test uses the queue named by LOTWRIGHT_PRINT_QUEUE when it is set (and then fails when
anything it needs is missing); otherwise it sets up a queue of its own and removes it
again, and skips, saying why, when the print system cannot be had."""

import os
import pwd
import re
import shutil
import subprocess
import tempfile
import time
import unittest

from lotwright_run import BINARY, CRLF, StreamTestCase, uncovered_sale_line

EXAMPLES = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "examples")
PDF_PRINTER_DESCRIPTION = "/usr/share/ppd/cups-pdf/CUPS-PDF_noopt.ppd"
PDF_PRINTER_SETTINGS = "/etc/cups/cups-pdf.conf"
JOB_TIMEOUT = 60.0

# The six-year example: the short-term table fills one printer page and the long-term
# table two (its 67 counted lines pass the 55 of a page before its last sale). Each page
# ends with a form-feed line; the line end after the last form feed starts a fourth,
# empty page in the document.
KEYS = b"\rharbor-light.txt\rN\rLPT1:\rHARBOR LIGHT ELECTRIC\r\r"
PRINTED_PAGES = 3


def command_output(*arguments):
    completed = subprocess.run(arguments, stdout=subprocess.PIPE, stderr=subprocess.STDOUT,
                               env={**os.environ, "LC_ALL": "C"})
    return completed.returncode, completed.stdout.decode("utf-8", "replace")


def missing_prerequisite():
    """Why printing to a PDF queue cannot be tried here, or None."""
    for program in ("lp", "lpstat", "lpadmin", "pdfinfo", "pdftotext"):
        if shutil.which(program) is None:
            return f"{program} is not installed (cups, cups-client and poppler-utils are needed)"
    if not os.path.exists(PDF_PRINTER_DESCRIPTION):
        return "printer-driver-cups-pdf is not installed"
    if "scheduler is running" not in command_output("lpstat", "-r")[1]:
        return "the print scheduler (cupsd) is not running"
    for device in ("/dev/lp0", "/dev/usb/lp0"):
        if os.path.exists(device) and os.access(device, os.W_OK):
            return f"the printer device {device} takes LPT1: before any print queue"
    return None


def pdf_folder():
    """Where cups-pdf writes the documents of this user's jobs."""
    user = pwd.getpwuid(os.getuid())
    folder = "/var/spool/cups-pdf/${USER}"
    try:
        with open(PDF_PRINTER_SETTINGS) as f:
            for line in f:
                words = line.split(None, 1)
                if len(words) == 2 and words[0] == "Out":
                    folder = words[1].strip()
    except OSError:
        pass
    return folder.replace("${HOME}", user.pw_dir).replace("${USER}", user.pw_name)


def completed_jobs(queue):
    """The numbers of the queue's finished jobs."""
    _, report = command_output("lpstat", "-W", "completed", "-o", queue)
    return {int(number) for number in re.findall(rf"^{re.escape(queue)}-(\d+)\s", report, re.M)}


class PrintingToAQueue(StreamTestCase):
    def setUp(self):
        super().setUp()
        self.queue = os.environ.get("LOTWRIGHT_PRINT_QUEUE")
        problem = missing_prerequisite()
        if problem and self.queue:
            self.fail(problem)
        if problem:
            self.skipTest(problem)
        if not self.queue:
            self.queue = f"lotwright-test-{os.getpid()}"
            status, report = command_output("lpadmin", "-p", self.queue, "-v", "cups-pdf:/",
                                            "-P", PDF_PRINTER_DESCRIPTION, "-E")
            if status != 0:
                self.skipTest(f"a print queue cannot be set up here: {report.strip()}")
            self.addCleanup(self.remove_queue)

    def remove_queue(self):
        """Removes the queue this test set up, and the log cups-pdf kept for it."""
        command_output("lpadmin", "-x", self.queue)
        try:
            os.remove(f"/var/log/cups/cups-pdf-{self.queue}_log")
        except OSError:
            pass

    def print_report(self):
        """Runs the program with the queue as the default destination, LPT1:. A folder of
        print settings of its own labels each document with its job number."""
        shutil.copy(os.path.join(EXAMPLES, "harbor-light.txt"), self.directory)
        settings = tempfile.mkdtemp(prefix="home-", dir=self.directory)
        os.mkdir(os.path.join(settings, ".cups"))
        with open(os.path.join(settings, ".cups", "lpoptions"), "w") as f:
            f.write(f"Dest {self.queue} Label=1\n")
        environment = {**os.environ, "LPDEST": self.queue, "HOME": settings}
        environment.pop("PRINTER", None)
        return subprocess.run([BINARY], input=KEYS, stdout=subprocess.PIPE,
                              stderr=subprocess.PIPE, cwd=self.directory, env=environment,
                              timeout=60)

    def wait_for_document(self, jobs_before):
        deadline = time.monotonic() + JOB_TIMEOUT
        while True:
            new_jobs = completed_jobs(self.queue) - jobs_before
            if new_jobs:
                break
            if time.monotonic() > deadline:
                self.fail(f"no job of queue {self.queue} finished within {JOB_TIMEOUT} s")
            time.sleep(0.2)
        self.assertEqual(len(new_jobs), 1, new_jobs)
        folder = pdf_folder()
        prefix = f"job_{new_jobs.pop()}-"
        while True:
            documents = [name for name in os.listdir(folder) if name.startswith(prefix)] \
                if os.path.isdir(folder) else []
            if documents:
                path = os.path.join(folder, documents[0])
                self.addCleanup(os.remove, path)
                return path
            if time.monotonic() > deadline:
                self.fail(f"the job left no document {prefix}*.pdf in {folder}")
            time.sleep(0.2)

    def test_a_whole_report_arrives_as_one_document_of_its_pages(self):
        jobs_before = completed_jobs(self.queue)
        run = self.print_report()
        self.assertEqual(run.returncode, 0, run.stdout)
        # The report stays whole; the sale that sells more than the file's purchases hold is
        # named on standard error, as after any report.
        self.assertEqual(run.stderr, uncovered_sale_line(b"910410", b"50"))
        self.assertTrue(
            run.stdout.endswith(b"Please enter name of security : HARBOR LIGHT ELECTRIC" + CRLF
                                + b"Ready LPT1: and set form to top of page" + CRLF
                                + b"Press ENTER when ready? " + CRLF),
            run.stdout[-300:])

        document = self.wait_for_document(jobs_before)
        _, information = command_output("pdfinfo", document)
        self.assertIn("\nPages:", information, information)
        pages = int(re.search(r"^Pages:\s+(\d+)", information, re.M).group(1))
        self.assertEqual(pages, PRINTED_PAGES + 1)
        for page in range(1, pages + 1):
            _, text = command_output("pdftotext", "-f", str(page), "-l", str(page), document, "-")
            with self.subTest(page=page):
                if page <= PRINTED_PAGES:
                    self.assertGreater(len(text.strip()), 0)
                else:
                    self.assertEqual(text.strip(), "")


if __name__ == "__main__":
    unittest.main()

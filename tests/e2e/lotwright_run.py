"""Runs the built program for the end-to-end tests: in stream mode with both standard
streams redirected, and on a real terminal inside tmux at 80x25."""

import difflib
import os
import re
import resource
import shlex
import shutil
import signal
import subprocess
import tempfile
import threading
import time
import unittest

BINARY = os.environ.get("LOTWRIGHT_BINARY", os.path.join(os.path.dirname(__file__), "..", "..", "build", "lotwright"))
# The companion that turns a broker's CSV export into a transaction file.
IMPORT_BINARY = os.environ.get("LOTWRIGHT_IMPORT_BINARY",
                               os.path.join(os.path.dirname(BINARY), "lotwright-import"))

CRLF = b"\r\n"


def title(text):
    """A title line as the program prints it: 28 blanks, then the title."""
    return b" " * 28 + text


START_SCREEN_BOX = [
    b"-----------------------------------",
    b"|  Modified to conform to changes |",
    b"|  in the Tax Reform Act of 1986  |",
    b"|  (c) 2026 the Lotwright authors |",
    b"|                                 |",
    b"|  Free to use, copy and share    |",
    b"-----------------------------------",
]

START_SCREEN_LINES = (
    [b" " * 23 + b"Lotwright", b" " * 31 + b"Version 1.09"]
    + [b" " * 19 + line for line in START_SCREEN_BOX]
    + [b" " * 16 + b"Press Enter to acknowledge copyright notice"]
)

FILE_PROMPT = b"Input file spec (filename.ext) or END: "


def start_screen_output():
    """What the start screen writes to a redirected standard output."""
    return b"".join(line + CRLF for line in START_SCREEN_LINES)


def fatal_report(message):
    """The one-line fatal failure report, ending the output, with any address."""
    return re.compile(b"\r\n" + re.escape(message)
                      + rb" in line 0 of module LOTWRITE at address [0-9A-F]{4}:[0-9A-F]{4}\r\n$")


FATAL_REPORT_LINE = re.compile(rb"\r\n([^\r\n]+ in line 0 of module LOTWRITE at address "
                               rb"[0-9A-F]{4}:[0-9A-F]{4})\r\n$")


# The ends without a report whose message a script also reads on standard error: a list
# limit, and Cancel in the error dialogue (the dialogue's message).
LIST_LIMIT_LINE = re.compile(rb"\r\n(Too many (?:purchases|liquidations), program maximum is 100)\r\n$")
CANCELLED_LINE = re.compile(rb"\r\n([^\r\n]+)\r\n\r\nIgnore\(I\) or Cancel\(C\) \? [Cc][^\r\n]*\r\n$")


def uncovered_sale_line(sold, shares):
    """The line that names a sale whose shares no purchase covers."""
    return (b"lotwright: the sale of " + sold + b" sells " + shares
            + b" more shares than are held; they are in no row of the report\n")


# The shares as the report's column shows them, to its exponential form ("% 100000.000D+10").
UNCOVERED_SALE_LINES = re.compile(rb"(lotwright: the sale of \d{6} sells [0-9.%D+ ]+ more shares than "
                                  rb"are held; they are in no row of the report\n)*")


def errors_after(output, uncovered=b""):
    """What standard error must hold after a run whose standard output was not a terminal
    and came out as `output`: the lines `uncovered` that name the sales no purchase covers,
    then, when the run ended without its report, the line that says why: the fatal failure
    report's line again, the list limit's message, or the message of the line cancelled in
    the error dialogue; each named for the program and ended by a line feed."""
    for end in (FATAL_REPORT_LINE, LIST_LIMIT_LINE, CANCELLED_LINE):
        match = end.search(output)
        if match:
            return uncovered + b"lotwright: " + match.group(1) + b"\n"
    return uncovered


# The user and group a test takes when permissions must bind even the super-user.
UNPRIVILEGED_ID = 65534


def program_settings(environment=None, file_size_limit=None, unprivileged=False):
    """How a test starts the program: its environment, a limit on the size of the files it
    writes (a disk that fills up, without the super-user's mounts), and whether it runs as
    an unprivileged user when the test runs as root."""
    settings = {"env": {**os.environ, **(environment or {})}}
    if file_size_limit is not None:
        def limit():
            hard = resource.getrlimit(resource.RLIMIT_FSIZE)[1]
            resource.setrlimit(resource.RLIMIT_FSIZE, (file_size_limit, hard))
        settings["preexec_fn"] = limit
    if unprivileged and os.geteuid() == 0:
        settings.update(user=UNPRIVILEGED_ID, group=UNPRIVILEGED_ID, extra_groups=[])
    return settings


class StreamRun:
    def __init__(self, stdout, returncode, directory, stderr=b""):
        self.stdout = stdout
        self.stderr = stderr
        self.returncode = returncode
        self.directory = directory

    def read(self, name):
        with open(os.path.join(self.directory, name), "rb") as f:
            return f.read()


class StreamTestCase(unittest.TestCase):
    """Each test runs in a fresh temporary directory that holds the files it writes."""

    def setUp(self):
        self.directory = tempfile.mkdtemp(prefix="lotwright-e2e-")
        self.addCleanup(shutil.rmtree, self.directory, True)

    def write_file(self, name, data):
        path = os.path.join(self.directory, name)
        with open(path, "wb") as f:
            f.write(data)
        return path

    def run_program(self, keys, timeout=30, uncovered=b"", **settings):
        """`uncovered`: the lines for standard error that name the sales no purchase covers,
        or None for any such lines; settings as program_settings takes them."""
        completed = subprocess.run(
            [self.program_for(**settings)],
            input=keys,
            stdout=subprocess.PIPE,
            stderr=subprocess.PIPE,
            cwd=self.directory,
            timeout=timeout,
            **program_settings(**settings),
        )
        errors = completed.stderr
        if uncovered is None:
            uncovered = UNCOVERED_SALE_LINES.match(errors).group(0)
        self.assertEqual(errors, errors_after(completed.stdout, uncovered))
        return StreamRun(completed.stdout, completed.returncode, self.directory, completed.stderr)

    def program_for(self, unprivileged=False, **_):
        """The program to run: for another user, a copy in a folder that every user may
        search, since the source tree may lie under a folder that only its owner may enter
        (a clone in /root)."""
        if not (unprivileged and os.geteuid() == 0):
            return BINARY
        folder = tempfile.mkdtemp(prefix="lotwright-program-")
        self.addCleanup(shutil.rmtree, folder, True)
        os.chmod(folder, 0o755)
        copy = os.path.join(folder, "lotwright")
        shutil.copyfile(BINARY, copy)
        os.chmod(copy, 0o755)
        return copy

    def start_program(self, **settings):
        """The program in stream mode, fed its keys as the test goes on."""
        process = StreamProcess(self.directory, **settings)
        self.addCleanup(process.kill)
        return process


class StreamProcess:
    """The program with both standard streams on pipes: keys are sent while it runs, and
    its standard output is collected as it comes."""

    def __init__(self, directory, **settings):
        self.directory = directory
        self.process = subprocess.Popen([BINARY], stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                        stderr=subprocess.PIPE, cwd=directory,
                                        **program_settings(**settings))
        self.pid = self.process.pid
        self._output = bytearray()
        self._lock = threading.Lock()
        self._reader = threading.Thread(target=self._collect, daemon=True)
        self._reader.start()

    def _collect(self):
        while True:
            data = self.process.stdout.read1(4096)
            if not data:
                return
            with self._lock:
                self._output += data

    def output(self):
        with self._lock:
            return bytes(self._output)

    def send(self, keys):
        self.process.stdin.write(keys)
        self.process.stdin.flush()

    def close_input(self):
        self.process.stdin.close()

    def wait_for_output(self, ending, timeout=10.0):
        """Waits until the output so far ends with `ending`."""
        deadline = time.monotonic() + timeout
        while not self.output().endswith(ending):
            if self.process.poll() is not None:
                self._reader.join(timeout)
                if self.output().endswith(ending):
                    return
                raise AssertionError(f"the program ended before {ending!r}; output: {self.output()[-300:]!r}")
            if time.monotonic() > deadline:
                raise AssertionError(f"timed out waiting for {ending!r}; output: {self.output()[-300:]!r}")
            time.sleep(0.01)

    def wait(self, timeout=30):
        """The exit status once the program has ended, its whole output collected."""
        status = self.process.wait(timeout)
        self._reader.join(timeout)
        return status

    def errors(self):
        return self.process.stderr.read()

    def kill(self):
        if self.process.poll() is None:
            self.process.kill()
            self.process.wait()
        for stream in (self.process.stdin, self.process.stdout, self.process.stderr):
            try:
                stream.close()
            except OSError:
                pass


def pid_namespace_command():
    """The command that runs a program in a PID namespace of its own, where a signal sent
    from here names no sender; and None with the reason when the system refuses one."""
    refusals = []
    for command in (["unshare", "--pid", "--fork", "--kill-child"],
                    ["unshare", "--user", "--map-root-user", "--pid", "--fork", "--kill-child"]):
        try:
            tried = subprocess.run(command + ["true"], stdout=subprocess.DEVNULL,
                                   stderr=subprocess.PIPE, timeout=10)
        except FileNotFoundError:
            return None, "unshare is not installed"
        if tried.returncode == 0:
            return command, None
        refusals.append(tried.stderr.decode(errors="replace").strip())
    return None, "no PID namespace can be made here: " + "; ".join(refusals)


def process_running(binary, under_pid, timeout=10.0):
    """The process id, as seen from here, of the process below `under_pid` (itself
    included) that runs `binary`, once it runs it."""
    wanted = os.path.realpath(binary)
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        pending = [under_pid]
        while pending:
            pid = pending.pop()
            try:
                if os.path.realpath(f"/proc/{pid}/exe") == wanted:
                    return pid
                with open(f"/proc/{pid}/task/{pid}/children") as children:
                    pending += [int(child) for child in children.read().split()]
            except OSError:
                continue
        time.sleep(0.01)
    raise AssertionError(f"no process runs {binary} below {under_pid}")


def tmux_available():
    return shutil.which("tmux") is not None


# The golden screens: each file of screens/ holds one whole 80x25 screen that a terminal test
# expects, as 25 numbered rows of 80 cells between bars. With LOTWRIGHT_REWRITE_GOLDEN=1 the
# tests write them anew from what the program shows, so that a change to a screen that is
# meant shows in the files as a diff to review.
SCREENS = os.path.join(os.path.dirname(os.path.abspath(__file__)), "screens")
REWRITE_SCREENS = os.environ.get("LOTWRIGHT_REWRITE_GOLDEN") == "1"


def screen_path(name):
    return os.path.join(SCREENS, name + ".txt")


def screen_file_text(rows):
    """A screen as its golden file holds it."""
    return "".join(f"{number:02}|{row}|\n" for number, row in enumerate(rows, 1))


def read_screen(name):
    """The 25 rows of 80 cells of the golden screen `name`."""
    with open(screen_path(name), encoding="ascii") as f:
        lines = f.read().splitlines()
    rows = []
    for number, line in enumerate(lines, 1):
        if not (line.startswith(f"{number:02}|") and line.endswith("|") and len(line) == 84):
            raise AssertionError(f"{screen_path(name)}: line {number} is not row {number} of 80 cells")
        rows.append(line[3:-1])
    if len(rows) != 25:
        raise AssertionError(f"{screen_path(name)}: {len(rows)} rows, not 25")
    return rows


def write_screen(name, rows):
    os.makedirs(SCREENS, exist_ok=True)
    with open(screen_path(name), "w", encoding="ascii") as f:
        f.write(screen_file_text(rows))


class TerminalSession:
    """The program inside a detached tmux session of 80x25, with its own tmux server.

    The pane runs a small shell script that records the terminal settings before and
    after the program and its exit status, so a test can tell that the terminal was
    restored."""

    def __init__(self, directory, name="lotwright", redirections="", setup="", environment=None):
        """`redirections` follow the program in its shell command, e.g. "> out.txt";
        `setup`: shell commands run just before the program, in its own subshell (limits,
        for one); `environment`: variables given to the program alone."""
        self.directory = directory
        self.socket = os.path.join(directory, ".tmux-socket")
        self.name = name
        assignments = "".join(f"{key}={shlex.quote(value)} " for key, value in (environment or {}).items())
        script = (
            "stty -g > .stty-before; "
            f"({setup}{'; ' if setup else ''}{assignments}exec {shlex.quote(os.path.abspath(BINARY))} {redirections}); "
            "echo $? > .status; "
            "stty -g > .stty-after; "
            "sleep 600"
        )
        self._tmux("new-session", "-d", "-x", "80", "-y", "25", "-s", name, "sh", "-c", script)

    def _tmux(self, *arguments):
        return subprocess.run(
            ["tmux", "-S", self.socket, "-f", "/dev/null", *arguments],
            cwd=self.directory,
            check=True,
            stdout=subprocess.PIPE,
            stderr=subprocess.PIPE,
            env={**os.environ, "TERM": "xterm-256color"},
        ).stdout.decode("utf-8", "replace")

    def send(self, *keys):
        """Keys in tmux's send-keys notation (Enter, Left, C-c, ...)."""
        self._tmux("send-keys", "-t", self.name, *keys)

    def type(self, text):
        self._tmux("send-keys", "-t", self.name, "-l", text)

    def rows(self):
        """The 25 rows of the pane, each padded to 80 columns."""
        lines = self._tmux("capture-pane", "-p", "-t", self.name).split("\n")[:25]
        lines += [""] * (25 - len(lines))
        return [line.ljust(80) for line in lines]

    def program_pid(self):
        """The process id of the program, a child of the pane's shell."""
        shell = self._tmux("display-message", "-p", "-t", self.name, "#{pane_pid}").strip()
        for entry in os.listdir("/proc"):
            if not entry.isdigit():
                continue
            try:
                with open(f"/proc/{entry}/stat") as f:
                    fields = f.read().rsplit(")", 1)[1].split()
            except OSError:
                continue
            if fields[1] == shell:
                return int(entry)
        raise AssertionError("the program is not running")

    def pane_settings(self):
        """The terminal settings of the pane as they are now, as stty -a shows them."""
        tty = self._tmux("display-message", "-p", "-t", self.name, "#{pane_tty}").strip()
        return subprocess.run(["stty", "-a", "-F", tty], check=True, stdout=subprocess.PIPE).stdout.decode()

    def screen_modes(self):
        """What the program may change besides the termios settings: whether the cursor is
        shown, and the scrolling region as its first and last rows (from 1)."""
        shown, upper, lower = self._tmux("display-message", "-p", "-t", self.name,
                                         "#{cursor_flag} #{scroll_region_upper} #{scroll_region_lower}").split()
        return {"cursor shown": shown == "1", "scrolling region": (int(upper) + 1, int(lower) + 1)}

    def resize(self, columns, rows):
        """Resizes the window, and so the pane, and waits until the pane has the new size."""
        self._tmux("resize-window", "-t", self.name, "-x", str(columns), "-y", str(rows))
        deadline = time.monotonic() + 10.0
        while self._tmux("display-message", "-p", "-t", self.name, "#{pane_width}x#{pane_height}").strip() \
                != f"{columns}x{rows}":
            if time.monotonic() > deadline:
                raise AssertionError(f"the pane did not take the size {columns}x{rows}")
            time.sleep(0.05)

    def record_output(self):
        """From now on every byte the program writes to the pane is also kept in a file, so
        that a test can tell when the program has drawn the screen whole."""
        self._output_file = os.path.join(self.directory, ".pane-output")
        self._tmux("pipe-pane", "-o", "-t", self.name, "cat >> " + shlex.quote(self._output_file))

    def whole_drawings(self):
        """How many whole drawings (a clear, then every row, then the cursor shown again) the
        program has finished since record_output."""
        try:
            with open(self._output_file, "rb") as f:
                output = f.read()
        except FileNotFoundError:
            return 0
        return len(re.findall(rb"\x1b\[2J.*?\x1b\[\?25h", output, re.DOTALL))

    def wait_for_whole_drawing(self, done_before, timeout=10.0):
        """Waits until the program has finished a whole drawing beyond `done_before`."""
        deadline = time.monotonic() + timeout
        while self.whole_drawings() <= done_before:
            if time.monotonic() > deadline:
                raise AssertionError("the program did not draw the screen again; screen:\n" + "\n".join(self.rows()))
            time.sleep(0.05)

    def stop_and_continue(self):
        """Stops the program from outside (SIGSTOP, which it cannot catch), waits until it
        has stopped, and continues it."""
        pid = self.program_pid()
        os.kill(pid, signal.SIGSTOP)
        deadline = time.monotonic() + 10.0
        while True:
            with open(f"/proc/{pid}/stat") as f:
                if f.read().rsplit(")", 1)[1].split()[0] == "T":
                    break
            if time.monotonic() > deadline:
                raise AssertionError("the program did not stop")
            time.sleep(0.01)
        os.kill(pid, signal.SIGCONT)

    def cursor(self):
        """The cursor as (row, column), both from 1."""
        x, y = self._tmux("display-message", "-p", "-t", self.name, "#{cursor_x} #{cursor_y}").split()
        return int(y) + 1, int(x) + 1

    def wait_for(self, predicate, timeout=10.0, what="the screen"):
        deadline = time.monotonic() + timeout
        while True:
            rows = self.rows()
            if predicate(rows):
                return rows
            if time.monotonic() > deadline:
                raise AssertionError(f"timed out waiting for {what}; screen:\n" + "\n".join(rows))
            time.sleep(0.05)

    def wait_for_screen(self, name, ready, timeout=10.0):
        """Waits until the screen is the golden screen `name` (screens/NAME.txt) and gives its
        rows; a screen that never comes fails with the difference. When the golden screens
        are rewritten it waits instead until `ready(rows)` holds and the screen has stood
        still for a moment, and writes that screen as `name`."""
        if REWRITE_SCREENS:
            rows = self.wait_for(ready, timeout, f"the screen {name}")
            while True:
                time.sleep(0.5)
                again = self.rows()
                if again == rows:
                    break
                rows = again
            write_screen(name, rows)
            return rows
        expected = read_screen(name)
        deadline = time.monotonic() + timeout
        while True:
            rows = self.rows()
            if rows == expected:
                return rows
            if time.monotonic() > deadline:
                difference = difflib.unified_diff(screen_file_text(expected).splitlines(),
                                                  screen_file_text(rows).splitlines(),
                                                  f"screens/{name}.txt", "the screen shown", lineterm="")
                raise AssertionError(f"timed out waiting for the screen {name}:\n" + "\n".join(difference))
            time.sleep(0.05)

    def wait_for_text(self, row, text, timeout=10.0):
        return self.wait_for(lambda rows: rows[row - 1].rstrip() == text.rstrip(), timeout,
                             f"row {row} to read {text!r}")

    def exit_status(self, timeout=10.0):
        path = os.path.join(self.directory, ".status")
        after = os.path.join(self.directory, ".stty-after")
        deadline = time.monotonic() + timeout
        while not (os.path.exists(after) and os.path.getsize(after) > 0):
            if time.monotonic() > deadline:
                raise AssertionError("the program did not end; screen:\n" + "\n".join(self.rows()))
            time.sleep(0.05)
        with open(path) as f:
            return int(f.read().strip())

    def stty_before_and_after(self):
        with open(os.path.join(self.directory, ".stty-before")) as f:
            before = f.read().strip()
        with open(os.path.join(self.directory, ".stty-after")) as f:
            after = f.read().strip()
        return before, after

    def close(self):
        subprocess.run(["tmux", "-S", self.socket, "kill-server"], stdout=subprocess.DEVNULL,
                       stderr=subprocess.DEVNULL)


class TerminalTestCase(StreamTestCase):
    def setUp(self):
        if not tmux_available():
            self.skipTest("tmux is not installed")
        super().setUp()

    def start_session(self, files=None, **options):
        """A session in a folder of its own, so one test can run several in turn; `files`
        (name -> bytes) are written there before the program starts; other options as
        TerminalSession takes them."""
        directory = tempfile.mkdtemp(prefix="session-", dir=self.directory)
        for name, data in (files or {}).items():
            with open(os.path.join(directory, name), "wb") as f:
                f.write(data)
        session = TerminalSession(directory, **options)
        self.addCleanup(session.close)
        return session

#include "host/files/posix_printers.h"

#include <fcntl.h>
#include <limits.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <optional>
#include <utility>

#include "host/files/system_errors.h"
#include "host/process/own_descriptors.h"
#include "host/process/write_signals.h"

namespace lotwright::host {

struct PosixPrinters::Connection {
  int fd = -1;          // the printer device, or the job's spool file
  bool queued = false;  // a print-system destination: the job goes out at the close
  std::string destination;
  bool raw = false;
  bool holds_job = false;  // something was written to the spool file
};

namespace {

constexpr int no_descriptor = -1;

std::string_view trimmed(std::string_view text) {
  const auto first = text.find_first_not_of(" \t\r");
  if (first == std::string_view::npos) return {};
  const auto last = text.find_last_not_of(" \t\r");
  return text.substr(first, last - first + 1);
}

// The environment of a child: ours, in the C locale, so its reports can be read.
std::vector<std::string> child_environment() {
  std::vector<std::string> variables;
  for (char** entry = environ; *entry != nullptr; ++entry) {
    const std::string_view variable(*entry);
    if (variable.starts_with("LC_ALL=") || variable.starts_with("LANG=") ||
        variable.starts_with("LANGUAGE=")) {
      continue;
    }
    variables.emplace_back(variable);
  }
  variables.emplace_back("LC_ALL=C");
  return variables;
}

std::vector<char*> pointers_to(std::vector<std::string>& texts) {
  std::vector<char*> pointers;
  for (auto& text : texts) pointers.push_back(text.data());
  pointers.push_back(nullptr);
  return pointers;
}

// How a program of the print system ended.
enum class ChildOutcome { succeeded, failed, timed_out };

struct ChildRun {
  ChildOutcome outcome = ChildOutcome::failed;
  std::string output;  // what it wrote to its standard output
};

// The longest wait between two looks at whether a program has ended: short beside any time
// limit, long enough not to keep the processor busy.
constexpr std::chrono::milliseconds longest_look_interval{64};

int milliseconds_until(std::chrono::steady_clock::time_point deadline) {
  const auto left =
      std::chrono::ceil<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
  return static_cast<int>(std::clamp<std::chrono::milliseconds::rep>(left.count(), 0, INT_MAX));
}

// Starts a program directly, no shell, in a process group of its own (so that it can be
// ended with everything it started): standard input from `input` (/dev/null when
// no_descriptor), standard output to `output`, standard error to /dev/null.
std::optional<pid_t> start_program(std::vector<std::string> arguments, int input, int output) {
  posix_spawn_file_actions_t actions;
  if (posix_spawn_file_actions_init(&actions) != 0) return std::nullopt;
  if (input == no_descriptor) {
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  } else {
    posix_spawn_file_actions_adddup2(&actions, input, 0);
  }
  posix_spawn_file_actions_adddup2(&actions, output, 1);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  posix_spawnattr_t attributes;
  if (posix_spawnattr_init(&attributes) != 0) {
    posix_spawn_file_actions_destroy(&actions);
    return std::nullopt;
  }
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
  posix_spawnattr_setpgroup(&attributes, 0);

  auto environment = child_environment();
  const auto argv = pointers_to(arguments);
  const auto envp = pointers_to(environment);
  pid_t child = 0;
  const int started =
      posix_spawnp(&child, argv[0], &actions, &attributes, argv.data(), envp.data());
  posix_spawnattr_destroy(&attributes);
  posix_spawn_file_actions_destroy(&actions);
  if (started != 0) return std::nullopt;
  return child;
}

// What a look at a child, without waiting, tells.
struct ChildLook {
  bool ended = false;
  bool succeeded = false;  // ended with the exit status 0
};

ChildLook look_at(pid_t child) {
  int status = 0;
  for (;;) {
    const pid_t found = ::waitpid(child, &status, WNOHANG);
    if (found == 0) return {};
    if (found == child) return {true, WIFEXITED(status) && WEXITSTATUS(status) == 0};
    // A child that cannot be waited for tells nothing of its success.
    if (errno != EINTR) return {true, false};
  }
}

// Ends the child and all it started, and reaps it.
void kill_and_reap(pid_t child) {
  ::kill(-child, SIGKILL);
  int status = 0;
  while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
}

// Reads what the pipe `fd` of a program's output holds into `output`: while the program
// runs, one block, waiting for it until the next look at the program (`look_interval`, or
// the deadline when that is nearer); once it has ended, all the pipe holds, without a
// wait. False once the pipe has ended (every writer gone).
bool read_output(int fd, bool program_ended, std::chrono::steady_clock::time_point deadline,
                 std::chrono::milliseconds look_interval, std::string& output) {
  for (;;) {
    const int wait = program_ended ? 0
                                   : std::min(milliseconds_until(deadline),
                                              static_cast<int>(look_interval.count()));
    pollfd ready{fd, POLLIN, 0};
    const int polled = ::poll(&ready, 1, wait);
    if (polled < 0 && errno == EINTR) continue;
    if (polled <= 0) return true;
    char block[4096];
    const ssize_t got = ::read(fd, block, sizeof block);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return false;
    output.append(block, static_cast<std::size_t>(got));
    if (!program_ended) return true;
  }
}

// Sleeps until the next look at a program: `look_interval`, or to the deadline when that
// is nearer.
void pause_before_look(std::chrono::steady_clock::time_point deadline,
                       std::chrono::milliseconds look_interval) {
  const auto pause =
      std::min(std::chrono::milliseconds{milliseconds_until(deadline)}, look_interval);
  const timespec interval{0, static_cast<long>(std::chrono::nanoseconds(pause).count())};
  ::nanosleep(&interval, nullptr);
}

// Waits for `child` to end, by looks at it ever further apart, reading its output (the
// pipe `output_fd`) into `output` meanwhile; past `deadline` it is killed and reaped. Once
// the output has ended, the looks are paced by a sleep instead of the wait for output.
ChildOutcome wait_for_program(pid_t child, int output_fd,
                              std::chrono::steady_clock::time_point deadline, std::string& output) {
  auto look_interval = std::chrono::milliseconds{1};
  bool output_open = true;
  for (;;) {
    const ChildLook look = look_at(child);
    if (output_open) {
      output_open = read_output(output_fd, look.ended, deadline, look_interval, output);
    }
    if (look.ended) return look.succeeded ? ChildOutcome::succeeded : ChildOutcome::failed;
    if (std::chrono::steady_clock::now() >= deadline) {
      kill_and_reap(child);
      return ChildOutcome::timed_out;
    }
    if (!output_open) pause_before_look(deadline, look_interval);
    look_interval = std::min(look_interval * 2, longest_look_interval);
  }
}

// Runs a program of the print system to its end, for at most `limit`: its standard input
// from `input` (/dev/null when no_descriptor), its standard output collected. Past the
// limit it is killed and reaped. Its output is read while it runs, so that a long report
// cannot fill the pipe and stall it; once it has ended, what it left in the pipe is taken
// and nothing more is waited for (a process it started may hold the pipe open).
ChildRun run_print_program(std::vector<std::string> arguments, int input,
                           std::chrono::milliseconds limit) {
  ChildRun run;
  int ends[2];
  if (::pipe2(ends, O_CLOEXEC) != 0) return run;
  const auto child = start_program(std::move(arguments), input, ends[1]);
  ::close(ends[1]);
  if (child) {
    run.outcome =
        wait_for_program(*child, ends[0], std::chrono::steady_clock::now() + limit, run.output);
  }
  ::close(ends[0]);
  return run;
}

bool is_writable_character_device(const std::string& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0 && S_ISCHR(info.st_mode) &&
         ::access(path.c_str(), W_OK) == 0;
}

// An unnamed file for a job: it vanishes with its descriptor.
int spool_file(const std::string& directory) {
  std::string name = directory + "/lotwright-job-XXXXXX";
  const int fd = ::mkostemp(name.data(), O_CLOEXEC);
  if (fd >= 0) {
    ::unlink(name.c_str());
    hold_own_descriptor(fd);
  }
  return fd;
}

void close_connection(int fd) {
  release_own_descriptor(fd);
  ::close(fd);
}

}  // namespace

std::vector<std::string> order_print_destinations(std::string_view default_report,
                                                  std::string_view list_report) {
  constexpr std::string_view default_label = "system default destination:";
  std::string first;
  for (std::size_t start = 0; start < default_report.size();) {
    auto end = default_report.find('\n', start);
    if (end == std::string_view::npos) end = default_report.size();
    const auto line = trimmed(default_report.substr(start, end - start));
    if (line.starts_with(default_label)) first = trimmed(line.substr(default_label.size()));
    start = end + 1;
  }
  std::vector<std::string> order;
  if (!first.empty()) order.push_back(first);
  for (std::size_t start = 0; start < list_report.size();) {
    auto end = list_report.find('\n', start);
    if (end == std::string_view::npos) end = list_report.size();
    const auto name = trimmed(list_report.substr(start, end - start));
    if (!name.empty() && name != first) order.emplace_back(name);
    start = end + 1;
  }
  return order;
}

PosixPrinters::PosixPrinters() = default;
PosixPrinters::PosixPrinters(PrinterPlaces places) : places_(std::move(places)) {}

PosixPrinters::~PosixPrinters() {
  // A job not closed is not submitted: the program closes every printer it finishes.
  for (const auto& connection : connections_) {
    if (connection) close_connection(connection->fd);
  }
}

PrinterOpenResult PosixPrinters::open(int printer, bool raw) {
  if (printer < 1 || printer > 3) return {HostError::unit_unknown, {}};
  auto connection = std::make_unique<Connection>();
  connection->raw = raw;
  for (const auto& prefix : places_.device_prefixes) {
    const std::string path = prefix + static_cast<char>('0' + printer - 1);
    if (!is_writable_character_device(path)) continue;
    int fd = -1;
    do {
      fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY);
    } while (fd < 0 && errno == EINTR);
    if (fd >= 0) {
      connection->fd = fd;
      break;
    }
    // A device file without a device behind it: the printer is not on this port.
    if (errno == ENXIO || errno == ENODEV || errno == ENOENT) continue;
    return {printer_error_of(errno), {}};
  }
  if (connection->fd < 0) {
    // A print system that does not answer in time is there but not ready.
    const auto default_report =
        run_print_program({places_.lpstat_program, "-d"}, no_descriptor, places_.time_limit);
    if (default_report.outcome == ChildOutcome::timed_out) return {HostError::not_ready, {}};
    const auto list_report =
        run_print_program({places_.lpstat_program, "-e"}, no_descriptor, places_.time_limit);
    if (list_report.outcome == ChildOutcome::timed_out) return {HostError::not_ready, {}};
    if (list_report.outcome != ChildOutcome::succeeded) return {HostError::unit_unknown, {}};
    // Without a default destination the report of -d fails, and the list alone counts.
    const auto order = order_print_destinations(
        default_report.outcome == ChildOutcome::succeeded ? default_report.output : std::string(),
        list_report.output);
    if (order.size() < static_cast<std::size_t>(printer)) return {HostError::unit_unknown, {}};
    connection->fd = spool_file(places_.spool_directory);
    if (connection->fd < 0) return {HostError::device_error, {}};
    connection->queued = true;
    connection->destination = order[static_cast<std::size_t>(printer - 1)];
  }
  for (std::size_t id = 0; id < connections_.size(); ++id) {
    if (!connections_[id]) {
      connections_[id] = std::move(connection);
      return {HostError::none, PrinterHandle{static_cast<int>(id)}};
    }
  }
  connections_.push_back(std::move(connection));
  return {HostError::none, PrinterHandle{static_cast<int>(connections_.size() - 1)}};
}

HostError PosixPrinters::write(PrinterHandle printer, std::string_view bytes) {
  auto& connection = *connections_.at(static_cast<std::size_t>(printer.id));
  std::size_t done = 0;
  while (done < bytes.size()) {
    // A spool file past the file-size limit refuses the write (EFBIG).
    const ssize_t put =
        write_signals::reported_write(connection.fd, bytes.data() + done, bytes.size() - done);
    if (put < 0) {
      if (errno == EINTR) continue;
      // The spool file is our own disk, not the printer: any failure there is the host's.
      return connection.queued ? HostError::device_error : printer_error_of(errno);
    }
    if (put == 0) return HostError::device_error;
    done += static_cast<std::size_t>(put);
  }
  if (!bytes.empty()) connection.holds_job = true;
  return HostError::none;
}

HostError PosixPrinters::close(PrinterHandle printer) {
  auto connection = std::move(connections_.at(static_cast<std::size_t>(printer.id)));
  HostError result = HostError::none;
  if (connection->queued && connection->holds_job) {
    std::vector<std::string> command{places_.lp_program, "-d", connection->destination};
    if (connection->raw) {
      command.emplace_back("-o");
      command.emplace_back("raw");
    }
    const bool rewound = ::lseek(connection->fd, 0, SEEK_SET) == 0;
    const auto outcome =
        rewound ? run_print_program(command, connection->fd, places_.time_limit).outcome
                : ChildOutcome::failed;
    if (outcome == ChildOutcome::timed_out) result = HostError::not_ready;
    if (outcome == ChildOutcome::failed) result = HostError::device_error;
  }
  close_connection(connection->fd);
  return result;
}

}  // namespace lotwright::host

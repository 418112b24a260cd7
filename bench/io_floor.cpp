// The system calls of a whole run and nothing else: the answers read from standard input
// as the program reads a file there (256 bytes at a time), the transaction file read in
// blocks of 512 bytes, the screen's lines written one by one, the report file cut to
// length 0 (or made) and written in blocks of 512 bytes. Its CPU time is the floor of a run
// that does the program's input and output with no work between them; it links the C
// library alone, as /bin/true does.
//
//   io_floor TRANSACTION_FILE SCREEN_TEXT REPORT_FILE REPORT_BYTES < ANSWERS
//
// SCREEN_TEXT holds what the program wrote to standard output; each of its lines (ended by
// CR LF) is one write.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>

namespace {

constexpr long block_size = 512;

// Reads the whole file into `text` (at most `capacity` bytes); its length.
long read_whole(const char* name, char* text, long capacity) {
  const int file = ::open(name, O_RDONLY | O_CLOEXEC);
  if (file < 0) return -1;
  long length = 0;
  long got = 0;
  while (length < capacity && (got = ::read(file, text + length, capacity - length)) > 0) {
    length += got;
  }
  ::close(file);
  return length;
}

char screen[1 << 16];
char block[block_size];

}  // namespace

int main(int argc, char** argv) {
  if (argc != 5) return 2;
  const long screen_length = read_whole(argv[2], screen, sizeof screen);
  if (screen_length < 0) return 1;

  char answers[256];
  while (::read(0, answers, sizeof answers) > 0) {
  }
  struct stat status {};
  const int transactions = ::open(argv[1], O_RDONLY | O_CLOEXEC);
  if (transactions < 0 || ::fstat(transactions, &status) != 0) return 1;
  while (::read(transactions, block, block_size) > 0) {
  }
  ::close(transactions);

  const char* line = screen;
  const char* const end = screen + screen_length;
  while (line < end) {
    const void* found = std::memchr(line, '\n', static_cast<std::size_t>(end - line));
    const char* const next = found ? static_cast<const char*>(found) + 1 : end;
    if (::write(1, line, static_cast<std::size_t>(next - line)) < 0) return 1;
    line = next;
  }

  const int report = ::open(argv[3], O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
  if (report < 0 || ::fstat(report, &status) != 0 || ::ftruncate(report, 0) != 0) return 1;
  std::memset(block, 'x', sizeof block);
  for (long left = std::atol(argv[4]); left > 0; left -= block_size) {
    if (::write(report, block, static_cast<std::size_t>(left < block_size ? left : block_size)) <
        0) {
      return 1;
    }
  }
  return ::close(report) == 0 ? 0 : 1;
}

#include "support/channels/text_channels.h"

#include <array>
#include <optional>

#include "host/file_system.h"
#include "host/printers.h"
#include "support/channels/channel.h"
#include "support/channels/device_channels.h"
#include "support/channels/device_names.h"
#include "support/channels/file_channels.h"
#include "support/channels/file_names.h"
#include "support/channels/printer_channel.h"
#include "support/run/run_failure.h"

namespace lotwright {
namespace {

constexpr int highest_channel = 255;
constexpr int default_record_length = -1;
constexpr std::size_t default_block = 512;
constexpr int longest_record = 32767;

// An open number of the table, held only while it is open (the table is mostly free
// numbers); it has exactly one of its two sides.
struct Slot {
  ChannelMode mode = ChannelMode::input;
  ChannelKind kind = ChannelKind::disk_file;
  std::string full_name;                       // disk files: the completed name, upper-cased
  std::optional<host::FileIdentity> identity;  // disk files: the file itself, when known
  std::unique_ptr<InputChannel> input;
  std::unique_ptr<OutputChannel> output;
  int width = unlimited_width;  // the output side's, which is fixed for each kind of channel
};

bool allows(NameKind kind, ChannelMode mode) {
  switch (kind) {
    case NameKind::keyboard:
      return mode == ChannelMode::input;
    case NameKind::screen:
    case NameKind::console:
    case NameKind::printer:
      return mode == ChannelMode::output;
    default:
      return true;
  }
}

// The block of a disk file, in bytes, for a record length that check_request has passed.
std::size_t block_size(int record_length) {
  return record_length == default_record_length ? default_block
                                                : static_cast<std::size_t>(record_length);
}

// An item that does not fit in what is left of a line of a channel with a width goes on the
// next line.
void end_line_before_item(OutputChannel& channel, int width, std::size_t length) {
  if (width == unlimited_width) return;
  const int column = channel.column();
  if (column > 0 &&
      (length >= 256 || column > width || length > static_cast<std::size_t>(width - column))) {
    channel.end_line();
  }
}

}  // namespace

struct ChannelTable::Impl {
  ConsoleDevice& console;
  host::FileSystem& files;
  host::Printers& printers;
  std::array<std::unique_ptr<Slot>, highest_channel + 1> slots{};  // 0 is never used

  Slot& open_slot(int number) {
    if (number < 1 || number > highest_channel || !slots[number]) {
      throw RunFailure(FailureNumber::bad_file_name_or_number);
    }
    return *slots[number];
  }
  Slot& output_slot(int number) {
    Slot& slot = open_slot(number);
    if (!slot.output) throw RunFailure(FailureNumber::bad_file_mode);
    return slot;
  }
  OutputChannel& output(int number) { return *output_slot(number).output; }
  bool is_open_as_file(const std::string& full_name) const {
    for (const auto& slot : slots) {
      if (slot && slot->kind == ChannelKind::disk_file && slot->full_name == full_name) {
        return true;
      }
    }
    return false;
  }
  // The same file under a name that differs: a link, or a path through a linked folder.
  bool is_open_as_file(const host::FileIdentity& identity) const {
    for (const auto& slot : slots) {
      if (slot && slot->kind == ChannelKind::disk_file && slot->identity == identity) {
        return true;
      }
    }
    return false;
  }

  // What an open asks for besides its name, refused before anything is opened, in the order
  // in which their failures count: the number, whether it is free, the record length, a
  // device of another system, the mode the device does not take.
  void check_request(const ClassifiedName& name, int number, ChannelMode mode,
                     int record_length) const {
    if (number < 1 || number > highest_channel) {
      throw RunFailure(FailureNumber::bad_file_name_or_number);
    }
    if (slots[number]) throw RunFailure(FailureNumber::file_already_open);
    if (record_length == 0 || record_length < default_record_length ||
        record_length > longest_record) {
      throw RunFailure(FailureNumber::illegal_function_call);
    }
    if (name.kind == NameKind::serial_port || name.kind == NameKind::pipe) {
      throw RunFailure(FailureNumber::device_unavailable);
    }
    if (!allows(name.kind, mode)) throw RunFailure(FailureNumber::bad_file_mode);
  }

  // The disk file, or the host device the name reaches, opened into `slot`. A file already
  // open, under its name or another, is refused for Output.
  void open_disk_file(Slot& slot, CompletedFileName& file, ChannelMode mode, std::size_t block) {
    if (mode == ChannelMode::output && is_open_as_file(file.full_name)) {
      throw RunFailure(FailureNumber::file_already_open);
    }
    const auto path = find_host_path(file.path, files);
    if (mode == ChannelMode::input) {
      auto opened = open_file_for_input(console, files, path, block);
      slot.kind = opened.kind;
      slot.input = std::move(opened.channel);
      slot.identity = opened.identity;
    } else {
      auto opened = open_file_for_output(console, files, path, block);
      // Opening for Output leaves the file as it is: an open file reached by another
      // name is refused before anything could empty it.
      if (opened.identity && is_open_as_file(*opened.identity)) {
        throw RunFailure(FailureNumber::file_already_open);
      }
      slot.kind = opened.kind;
      slot.output = std::move(opened.channel);
      slot.identity = opened.identity;
    }
    // A host device is not a file: the same device may be opened again.
    if (slot.kind == ChannelKind::disk_file) slot.full_name = std::move(file.full_name);
  }
};

ChannelTable::ChannelTable(ConsoleDevice& console, host::FileSystem& files,
                           host::Printers& printers)
    : impl_(new Impl{console, files, printers}) {}

ChannelTable::~ChannelTable() = default;

void ChannelTable::open_channel(std::string_view name, int number, ChannelMode mode,
                                int record_length) {
  // The name is checked first: a name that is no name fails whatever else is asked.
  const auto classified = classify_channel_name(name);
  std::optional<CompletedFileName> file;
  if (classified.kind == NameKind::disk_file) {
    file = complete_file_name(name, impl_->files.current_directory());
  }
  impl_->check_request(classified, number, mode, record_length);

  Slot slot;
  slot.mode = mode;
  switch (classified.kind) {
    case NameKind::disk_file:
      impl_->open_disk_file(slot, *file, mode, block_size(record_length));
      break;
    case NameKind::printer: {
      const auto raw = printer_raw_option(classified.options);
      if (!raw) throw RunFailure(FailureNumber::bad_file_name);
      slot.kind = ChannelKind::printer;
      slot.output = open_printer(impl_->printers, classified.printer, *raw);
      break;
    }
    case NameKind::keyboard:
      slot.kind = ChannelKind::keyboard;
      slot.input = open_keyboard(impl_->console);
      break;
    case NameKind::screen:
      slot.kind = ChannelKind::screen;
      slot.output = open_screen(impl_->console);
      break;
    case NameKind::console:
      slot.kind = ChannelKind::console;
      slot.output = open_console_output(impl_->console);
      break;
    case NameKind::serial_port:
    case NameKind::pipe:
      break;  // refused by check_request
  }
  if (slot.output) slot.width = slot.output->width();
  impl_->slots[number] = std::make_unique<Slot>(std::move(slot));
}

void ChannelTable::close_channel(int number) {
  if (number < 1 || number > highest_channel || !impl_->slots[number]) return;
  // A failure to write out what is pending leaves the channel open; once the host's
  // handle is being closed, the number is free whatever the host says.
  if (impl_->slots[number]->output) impl_->slots[number]->output->finish();
  const std::unique_ptr<Slot> closing = std::move(impl_->slots[number]);
  if (closing->output) {
    closing->output->close();
  } else {
    closing->input->close();
  }
}

void ChannelTable::close_all_channels() {
  std::optional<RunFailure> first_failure;
  for (int number = 1; number <= highest_channel; ++number) {
    try {
      close_channel(number);
    } catch (const RunFailure& failure) {
      if (!first_failure) first_failure = failure;
      // What could not be written out is lost; the channel's handle is released quietly.
      impl_->slots[number].reset();
    }
  }
  if (first_failure) throw *first_failure;
}

bool ChannelTable::channel_at_end(int number) {
  Slot& slot = impl_->open_slot(number);
  if (slot.input) return slot.input->at_end();
  if (slot.kind == ChannelKind::screen || slot.kind == ChannelKind::printer) {
    throw RunFailure(FailureNumber::illegal_function_call);
  }
  throw RunFailure(FailureNumber::bad_file_mode);
}

std::string ChannelTable::read_line(int number) {
  std::string line;
  read_line(number, line);
  return line;
}

void ChannelTable::read_line(int number, std::string& line) {
  Slot& slot = impl_->open_slot(number);
  if (!slot.input) throw RunFailure(FailureNumber::input_past_end_of_file);
  slot.input->read_line(line);
}

void ChannelTable::read_lines(int number, LineTaker& taker) {
  Slot& slot = impl_->open_slot(number);
  if (!slot.input) {
    channel_at_end(number);  // which fails, as it does for every Output channel
    return;
  }
  slot.input->read_lines(taker);
}

void ChannelTable::write_item(int number, std::string_view text) {
  Slot& slot = impl_->output_slot(number);
  end_line_before_item(*slot.output, slot.width, text.size());
  slot.output->write(text);
}

void ChannelTable::write_chars(int number, std::string_view text) {
  impl_->output(number).write(text);
}

void ChannelTable::end_line(int number) {
  impl_->output(number).end_line();
}

void ChannelTable::write_line(int number, std::string_view text) {
  Slot& slot = impl_->output_slot(number);
  end_line_before_item(*slot.output, slot.width, text.size());
  slot.output->write_line(text);
}

void ChannelTable::write_chars_then_end_line(int number, std::string_view text) {
  impl_->output(number).write_line(text);
}

}  // namespace lotwright

#include "support/console/console.h"

#include <cstdint>

#include "host/clock.h"
#include "host/speaker.h"
#include "host/terminal.h"
#include "support/console/answer_view.h"
#include "support/console/line_editor.h"
#include "support/console/screen_model.h"
#include "support/run/program_end.h"
#include "support/run/run_failure.h"

namespace lotwright {
namespace {

constexpr std::string_view line_end_bytes = "\r\n";
constexpr std::string_view break_text = "*Break*";
constexpr std::uint8_t carriage_return = 13;
constexpr std::uint8_t line_feed = 10;

constexpr double ticks_per_second = 18.2;
constexpr float tick_limit = 65536.0f;  // a duration must round below this
constexpr int lowest_tone = 37;         // Hz; 0 is a rest, 1-36 are refused
constexpr int highest_tone = 32767;     // Hz

// A key as the poll gives it: its character, or NUL and its scan code.
std::string key_text(host::Key key) {
  if (key.has_character()) return std::string(1, static_cast<char>(key.character));
  return std::string{'\0', static_cast<char>(key.scan_code)};
}

[[noreturn]] void illegal_function_call() {
  throw RunFailure(FailureNumber::illegal_function_call);
}

}  // namespace

struct Console::Screen {
  ScreenModel model;
  std::optional<host::ScreenFrame> shown;           // what the terminal was last told to show
  std::optional<host::Clock::SteadyTime> tone_end;  // when the last tone stops sounding
};

Console::Console(host::Terminal& terminal, host::Clock& clock, host::Speaker& speaker)
    : terminal_(terminal),
      clock_(clock),
      speaker_(speaker),
      screen_(std::make_unique<Screen>()),
      copy_to_output_(!terminal.output_is_terminal()),
      has_screen_(terminal.input_is_terminal() || terminal.output_is_terminal()),
      input_is_terminal_(terminal.input_is_terminal()) {}

Console::~Console() = default;

const host::ScreenFrame& Console::screen() const {
  return screen_->model.frame();
}

int Console::cursor_column() const {
  return screen_->model.cursor_column();
}

void Console::clear_screen() {
  screen_->model.clear();
  if (!has_screen_) return;
  // Drawn whole rather than by its changed cells: what reached the terminal from elsewhere
  // (another program, standard error) is cleared too.
  screen_->shown = screen_->model.frame();
  terminal_.show_whole(*screen_->shown);
}

void Console::move_cursor(int row, int column) {
  if (row < 1 || row > ScreenModel::rows || column < 1 || column > ScreenModel::columns) {
    illegal_function_call();
  }
  screen_->model.place_cursor(row, column);
  refresh();
}

void Console::print_line(std::string_view text) {
  const auto room = static_cast<std::size_t>(ScreenModel::after_last_column - cursor_column());
  if (text.size() > room && cursor_column() != 1) put_line_end();
  put_text(text);
  put_line_end();
  refresh();
}

std::string Console::ask_line(std::string_view prompt) {
  write_text(prompt);
  return edit_answer_line();
}

void Console::write_text(std::string_view text) {
  put_text(text);
  refresh();
}

void Console::line_end() {
  put_line_end();
  refresh();
}

void Console::write_character(char c) {
  put_character(c);
  refresh();
}

void Console::end_screen_line() {
  line_end();
}

void Console::write_standard_output(std::string_view characters) {
  if (copy_to_output_) {
    pending_output_ += characters;
  } else {
    for (const char c : characters) {
      switch (c) {
        case '\r':
          screen_->model.carriage_return();
          break;
        case '\n':
          screen_->model.line_feed();
          break;
        default:
          screen_->model.write_character(c);
          break;
      }
    }
  }
  refresh();
}

std::optional<char> Console::wait_character() {
  for (;;) {
    host::InputEvent event = terminal_.read_key(std::nullopt);
    if (!apply_line_feed_rule(event)) continue;
    switch (event.status) {
      case host::InputStatus::key:
        return static_cast<char>(event.key.character);
      case host::InputStatus::end_of_input:
        return std::nullopt;
      case host::InputStatus::timed_out:
      case host::InputStatus::interrupted:  // a break is no key: wait on
        break;
    }
  }
}

void Console::end_by_break() {
  end_with_break_text();
}

void Console::end_with_break_text() {
  terminal_.discard_typeahead();
  put_text(break_text);
  refresh();
  end_program();
}

std::string Console::edit_answer_line() {
  LineEditor editor;
  // With both streams redirected nothing of the answer is shown.
  std::optional<AnswerView> view;
  if (has_screen_) view.emplace(screen_->model);

  // Every end brings the cursor to the end of the answer, in its normal shape.
  const auto leave = [&] {
    if (view) view->place_cursor(editor.text().size());
    screen_->model.set_cursor_shape(host::CursorShape::underline);
  };

  for (;;) {
    host::InputEvent event = terminal_.read_key(std::nullopt);
    if (!apply_line_feed_rule(event)) continue;
    EditStep step;
    switch (event.status) {
      case host::InputStatus::key:
        step = editor.apply(event.key);
        break;
      case host::InputStatus::interrupted:
        step = LineEditor::break_step();
        break;
      case host::InputStatus::end_of_input:
        leave();
        refresh();
        throw RunFailure(FailureNumber::input_past_end_of_file);
      case host::InputStatus::timed_out:
        continue;
    }

    switch (step.outcome) {
      case EditOutcome::finished:
        leave();
        // The screen shows the finished answer; a redirected output takes it with its line
        // end in one piece.
        if (copy_to_output_) pending_output_ += editor.text();
        show_screen();
        put_line_end();
        refresh();
        return editor.text();
      case EditOutcome::broken:
        leave();
        end_with_break_text();
      case EditOutcome::refused:
        ring_bell();
        break;
      case EditOutcome::editing:
        if (view && step.redraw_from) view->redraw(editor.text(), *step.redraw_from);
        break;
    }
    if (view) view->place_cursor(editor.position());
    screen_->model.set_cursor_shape(editor.insert_mode() ? host::CursorShape::block
                                                         : host::CursorShape::underline);
    refresh();
  }
}

namespace {

// x rounded to the nearest whole number, halves away from zero, for 0 <= x < 2^52: the
// difference from its integer part is exact there.
std::int64_t round_half_up(double x) {
  const auto whole = static_cast<std::int64_t>(x);
  return whole + (x - static_cast<double>(whole) >= 0.5 ? 1 : 0);
}

}  // namespace

void Console::sound_tone(int frequency, float duration_ticks) {
  const bool frequency_valid =
      frequency == 0 || (frequency >= lowest_tone && frequency <= highest_tone);
  // A duration must round (halves to even) below the limit: exactly those under
  // tick_limit - 0.5f, which is exact, whose half rounds up to the even limit. Written so
  // that a NaN duration is refused too.
  const bool duration_valid = duration_ticks >= 0.0f && duration_ticks < tick_limit - 0.5f;
  if (!frequency_valid || !duration_valid) illegal_function_call();

  if (duration_ticks == 0.0f) {
    speaker_.stop_tone();
    screen_->tone_end.reset();
    return;
  }
  wait_for_tone();
  const std::chrono::milliseconds length{
      round_half_up(static_cast<double>(duration_ticks) * 1000.0 / ticks_per_second)};
  // Frequency 0 is a rest: silent, but it occupies its duration like a tone.
  if (frequency != 0) speaker_.start_tone(frequency, length);
  screen_->tone_end = clock_.steady_now() + length;
}

float Console::seconds_since_midnight() {
  const host::TimeOfDay t = clock_.time_of_day();
  const int whole_seconds = (t.hours * 60 + t.minutes) * 60 + t.seconds;
  // The sum is formed in double (exact enough that rounding it to single precision is the
  // rounding of the exact value), then rounded once.
  return static_cast<float>(whole_seconds + t.hundredths / 100.0);
}

std::string Console::poll_key() {
  return poll_key_within(std::chrono::milliseconds{0});
}

std::string Console::poll_key_within(std::chrono::milliseconds timeout) {
  const host::Clock::SteadyTime deadline = clock_.steady_now() + timeout;
  for (;;) {
    const host::Clock::SteadyTime now = clock_.steady_now();
    const auto left = now < deadline
                          ? std::chrono::duration_cast<std::chrono::milliseconds>(deadline - now)
                          : std::chrono::milliseconds{0};
    host::InputEvent event = terminal_.read_key(left);
    if (!apply_line_feed_rule(event)) continue;
    switch (event.status) {
      case host::InputStatus::key:
        return key_text(event.key);
      case host::InputStatus::timed_out:
        return {};
      case host::InputStatus::end_of_input:
        end_program();
      case host::InputStatus::interrupted:  // Ctrl-Break is dropped; look again
        break;
    }
  }
}

void Console::put_character(char c) {
  if (copy_to_output_) {
    if (cursor_column() == ScreenModel::after_last_column) pending_output_ += line_end_bytes;
    pending_output_ += c;
  }
  screen_->model.write_character(c);
}

void Console::put_line_end() {
  if (copy_to_output_) pending_output_ += line_end_bytes;
  screen_->model.line_end();
}

void Console::put_text(std::string_view text) {
  // A run at a time: as much as the cursor's row holds, after a line end where it is full.
  while (!text.empty()) {
    if (cursor_column() == ScreenModel::after_last_column) put_line_end();
    const auto room = static_cast<std::size_t>(ScreenModel::after_last_column - cursor_column());
    const std::string_view run = text.substr(0, room);
    if (copy_to_output_) pending_output_ += run;
    screen_->model.write_within_row(run);
    text.remove_prefix(run.size());
  }
}

void Console::refresh() {
  if (!pending_output_.empty()) {
    terminal_.write_standard_output(pending_output_);
    pending_output_.clear();
  }
  show_screen();
}

void Console::show_screen() {
  if (!has_screen_) return;
  if (screen_->shown != screen_->model.frame()) {
    screen_->shown = screen_->model.frame();
    terminal_.show(*screen_->shown);
  }
}

bool Console::apply_line_feed_rule(host::InputEvent& event) {
  if (input_is_terminal_ || event.status != host::InputStatus::key) return true;
  const bool directly_after_cr = after_carriage_return_;
  after_carriage_return_ = event.key == host::Key::of_character(carriage_return);
  if (event.key != host::Key::of_character(line_feed)) return true;
  if (directly_after_cr) return false;
  event.key = host::Key::of_character(carriage_return);
  return true;
}

void Console::wait_for_tone() {
  const auto& tone_end = screen_->tone_end;
  if (tone_end && clock_.steady_now() < *tone_end) clock_.sleep_until(*tone_end);
}

void Console::ring_bell() {
  wait_for_tone();
  terminal_.ring_bell();
}

}  // namespace lotwright

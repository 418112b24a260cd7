#include "engine/report_writer.h"

#include <optional>
#include <string_view>

#include "engine/dialogue_conventions.h"
#include "engine/totals_block.h"
#include "engine/trade_date.h"
#include "support/channels/upper_case.h"
#include "support/console/value_answers.h"
#include "support/format/column_line.h"
#include "support/numbers/number_text.h"

namespace lotwright {
namespace {

constexpr std::int16_t screen_page_length = 20;
constexpr std::int16_t printer_page_length = 55;

constexpr std::string_view short_term_prefix = "Short Term Capital Gains for ";
constexpr std::string_view long_term_prefix = "Long Term Capital Gains for ";

// Each template is 68 characters: "\    \" is a 6-character text field, "#" a digit.
constexpr std::string_view detail_template =
    "\\    \\    \\    \\ #######.### #########.## #########.## ##########.##";
constexpr std::string_view subtotal_template =
    "          \\    \\########.### #########.## #########.## ##########.##";
constexpr std::string_view year_total_template =
    "    Total \\    \\########.### #########.## #########.## ##########.##";
constexpr std::string_view grand_total_template =
    "    Grand Total ########.### #########.## #########.## ##########.##";

constexpr std::string_view heading_line_1 =
    " Date      Date      Shares       Sales       Purchase      Capital";
constexpr std::string_view heading_line_2 =
    "Bought     Sold                   Amount       Amount        Gains";
constexpr std::string_view heading_rule =
    "------    ------    --------    ---------    ---------    ----------";
constexpr std::string_view total_rule =
    "          ------   ---------    ---------    ---------    ----------";
constexpr std::string_view grand_total_rule =
    "                   =========    =========    =========    ==========";
constexpr std::string_view spacer = " ";

// The answer to one prompt, asked at `row` until it is not empty; each empty answer sounds
// the warning tone first.
std::string ask_until_given(Console& console, int row, std::string_view prompt) {
  std::string answer;
  while (answer.empty()) {
    console.move_cursor(row, 1);
    answer = ask_text(console, prompt, QuestionMark::no);
    if (answer.empty()) sound_warning_tone(console);
  }
  return answer;
}

// The year of a sale date, which groups the rows under the year totals.
std::string_view year_of(const TradeDate& sold) {
  return sold.text().substr(0, 2);
}

// One report run over its output, across both tables: the grouping state of the table
// being written, the three totals, and the paging of the destination, whose line count and
// page carry from one table to the next.
class ReportRun {
 public:
  ReportRun(ReportOutput& output, const ReportSettings& settings)
      : output_(output),
        settings_(settings),
        line_counter_(settings.page_length),  // the first detail line starts a page
        detail_(detail_template),
        subtotal_line_(subtotal_template),
        year_total_line_(year_total_template),
        grand_total_line_(grand_total_template) {}

  // The next line checked starts a page with its own header block.
  void start_new_page() { line_counter_ = settings_.page_length; }

  TermSummary report_term(const TermTable& table, std::string_view prefix, RowRange range) {
    std::string title(prefix);
    title += settings_.security_name;
    page_header_ = page_header_line(title);

    // The grouping starts from the first reported row, so that a range that begins past
    // row 1 opens with no subtotal for a date outside it.
    const bool has_rows = range.first >= 1 && range.last >= range.first;
    last_sold_ =
        has_rows ? table.rows[static_cast<std::size_t>(range.first - 1)].sold : TradeDate();

    for (int number = range.first; number <= range.last; ++number) {
      const GainRow& row = table.rows[static_cast<std::size_t>(number - 1)];
      // The year is the first two characters of the sale date, so it changes only with it.
      if (row.sold != last_sold_) {
        print_subtotal();
        if (year_of(row.sold) != year_of(last_sold_)) print_year_total();
        last_sold_ = row.sold;
      }
      page_check();
      {
        ColumnLine line(detail_);
        line.text(row.bought);
        line.text(row.sold);
        line.number(row.shares);
        line.number(row.sales_amount);
        line.number(row.purchase_amount);
        line.number(row.gain);
        output_.write_figures_line(line.finish());
      }
      subtotal_.add(row);
    }
    TermSummary summary;
    if (range.last > 0) {
      print_subtotal();
      print_year_total();
      summary.grand_total = print_grand_total();
    }
    if (has_rows) summary.rows = static_cast<std::size_t>(range.last - range.first + 1);
    return summary;
  }

  void end_page() {
    output_.end_page(!page_started_);
    page_started_ = true;
  }

 private:
  // The subtotal's unrounded sums go on into the year and grand totals.
  void print_subtotal() {
    grand_.add(subtotal_);
    year_.add(subtotal_);
    const TotalsBlock printed = subtotal_.rounded();
    page_check();
    output_.write_line(total_rule);
    write_totals(subtotal_line_, last_sold_.text(), printed);
    output_.write_line(spacer);
    subtotal_ = TotalsBlock{};
    count_lines(3);
  }

  void print_year_total() {
    const TotalsBlock printed = year_.rounded();
    page_check();
    output_.write_line(total_rule);
    write_totals(year_total_line_, year_of(last_sold_), printed);
    output_.write_line(spacer);
    year_ = TotalsBlock{};
    count_lines(3);
  }

  // The grand total ends the table; its block is not counted beyond its page check. Gives
  // the block as printed.
  TotalsBlock print_grand_total() {
    const TotalsBlock printed = grand_.rounded();
    page_check();
    output_.write_line(grand_total_rule);
    write_totals(grand_total_line_, std::nullopt, printed);
    output_.write_line(spacer);
    grand_ = TotalsBlock{};
    return printed;
  }

  // The five heading lines of a page are not counted; every check counts one line.
  void page_check() {
    if (line_counter_ >= settings_.page_length) {
      end_page();
      line_counter_ = 0;
      output_.write_line(page_header_);
      output_.write_line(spacer);
      output_.write_line(heading_line_1);
      output_.write_line(heading_line_2);
      output_.write_line(heading_rule);
    }
    count_lines(1);
  }

  void count_lines(int lines) { line_counter_ = static_cast<std::int16_t>(line_counter_ + lines); }

  // A total line: its label, if the template has a text field, then the block.
  void write_totals(const ColumnLayout& layout, std::optional<std::string_view> label,
                    const TotalsBlock& block) {
    ColumnLine line(layout);
    if (label) line.text(*label);
    line.number(block.shares);
    line.number(block.sales_amount);
    line.number(block.purchase_amount);
    line.number(block.gain);
    output_.write_figures_line(line.finish());
  }

  ReportOutput& output_;
  const ReportSettings& settings_;
  std::int16_t line_counter_;
  bool page_started_ = false;
  std::string page_header_;
  TradeDate last_sold_;  // its first two characters are the year of the rows
  TotalsBlock subtotal_;
  TotalsBlock year_;
  TotalsBlock grand_;
  // The four line templates, each scanned once for the run.
  ColumnLayout detail_;
  ColumnLayout subtotal_line_;
  ColumnLayout year_total_line_;
  ColumnLayout grand_total_line_;
};

}  // namespace

void ask_destination(Console& console, ChannelTable& channels, ReportSettings& settings) {
  settings.destination =
      upper_cased(ask_until_given(console, 7, "Please enter output file spec : "));
  const std::string_view name = settings.destination;
  // Only the leading characters decide the paging; the open alone decides what is reached.
  if (name.starts_with("CON") || name.starts_with("SCRN")) {
    settings.kind = DestinationKind::screen;
    settings.page_length = screen_page_length;
  } else if (name.starts_with("LPT")) {
    settings.kind = DestinationKind::printer;
    settings.page_length = printer_page_length;
  } else {
    settings.kind = DestinationKind::file;
    settings.page_length = file_page_length;
  }
  channels.open_channel(settings.destination, report_channel, ChannelMode::output);
}

std::string ask_security_name(Console& console) {
  return ask_until_given(console, 8, "Please enter name of security : ");
}

ReportSummary write_report(ReportOutput& output, const ReportSettings& settings,
                           const TermTable& short_term, RowRange short_range,
                           const TermTable& long_term, RowRange long_range) {
  ReportRun run(output, settings);
  ReportSummary summary;
  if (short_range.first > 0) {
    summary.short_term = run.report_term(short_term, short_term_prefix, short_range);
  }
  if (long_range.first > 0) {
    // The long-term table starts with its own header block: a new page on screen and paper.
    run.start_new_page();
    summary.long_term = run.report_term(long_term, long_term_prefix, long_range);
  }
  run.end_page();
  return summary;
}

std::string page_header_line(std::string_view title) {
  const double half_room = (71.0 - static_cast<double>(title.size())) / 2.0;
  const std::int16_t dash_count = round_to_int16(half_room);
  // Below 0 there is no room for hyphens: the title stands alone rather than failing.
  if (dash_count < 0) return std::string(title);
  const std::string dashes(static_cast<std::size_t>(dash_count), '-');
  std::string line = dashes;
  line += title;
  line += dashes;
  return line;
}

}  // namespace lotwright

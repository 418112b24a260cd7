#include "import/header_search.h"

#include <unordered_set>

#include "import/field_text.h"

namespace lotwright::importer {
namespace {

// The names of every column that a layout or the defaults name, trimmed and in small letters,
// so that a row can be passed over at a glance: a header holds at least two of them.
class KnownNames {
 public:
  KnownNames(std::span<const ColumnNames> layouts, const ColumnNames& defaults) {
    add(defaults);
    for (const ColumnNames& names : layouts) add(names);
  }

  bool could_be_a_header(const std::vector<std::string_view>& fields) const {
    std::size_t known = 0;
    for (const std::string_view field : fields) {
      fold(field, folded_);
      if (names_.contains(folded_) && ++known == 2) return true;
    }
    return false;
  }

 private:
  void add(const ColumnNames& names) {
    for (const auto& role : names.accepted) {
      for (const std::string& name : role) {
        fold(name, folded_);
        names_.insert(folded_);
      }
    }
  }

  // The text trimmed and in small letters, into a buffer kept from row to row.
  static void fold(std::string_view text, std::string& folded) {
    text = trimmed(text);
    folded.assign(text.substr(0, longest_name + 1));
    for (char& c : folded) c = lower_ascii(c);
  }

  // No column's name is longer; a longer field is no name, and is not copied whole.
  static constexpr std::size_t longest_name = 200;
  std::unordered_set<std::string> names_;
  mutable std::string folded_;
};

std::vector<std::string> owned(const std::vector<std::string_view>& fields) {
  return {fields.begin(), fields.end()};
}

// Whether the row so matched is a layout's header: every column the layout names is in it.
bool is_layout_header(const HeaderMatch& match) {
  return match.unnamed.empty() && match.named > 0;
}

// The search with one separator: the first row a layout recognises, the first the defaults
// do, and the closest to the defaults; no further than `last_line` when it is given.
struct SeparatorSearch {
  std::optional<FoundHeader> by_layout;
  std::optional<FoundHeader> by_defaults;
  std::optional<ClosestRow> closest;
  std::optional<CsvFault> fault;
};

SeparatorSearch search_with(std::string_view text, char separator,
                            std::span<const ColumnNames> layouts, const ColumnNames& defaults,
                            std::optional<std::size_t> last_line) {
  SeparatorSearch search;
  const KnownNames known(layouts, defaults);
  search.fault = read_csv_records(text, separator, [&](const CsvRecord& record) {
    if (last_line && record.line > *last_line) return false;
    if (record.fields.size() < 2) return true;
    if (!known.could_be_a_header(record.fields)) {
      // The first row of fields stands for a header that names no column at all.
      if (!search.closest) {
        search.closest = ClosestRow{record.line, owned(record.fields),
                                    match_header(record.fields, defaults).missing};
      }
      return true;
    }
    std::size_t most_named = 0;
    for (std::size_t i = 0; i < layouts.size(); ++i) {
      const HeaderMatch match = match_header(record.fields, layouts[i]);
      if (!is_layout_header(match)) continue;
      if (match.named > most_named) {
        most_named = match.named;
        search.by_layout = FoundHeader{separator, record.line, owned(record.fields), i};
      }
    }
    if (search.by_layout) return false;
    if (!search.by_defaults) {
      const HeaderMatch match = match_header(record.fields, defaults);
      if (match.missing.empty()) {
        search.by_defaults = FoundHeader{separator, record.line, owned(record.fields), {}};
        // Only a layout's header further on could still come before it.
        if (layouts.empty()) return false;
      } else if (!search.closest || match.missing.size() < search.closest->missing.size()) {
        search.closest = ClosestRow{record.line, owned(record.fields), match.missing};
      }
    }
    return true;
  });
  return search;
}

}  // namespace

HeaderSearch find_header(std::string_view text, std::span<const ColumnNames> layouts,
                         const ColumnNames& defaults) {
  HeaderSearch result;
  std::optional<std::size_t> best_line;
  std::optional<SeparatorSearch> best;
  for (const char separator : export_separators) {
    SeparatorSearch search = search_with(text, separator, layouts, defaults, best_line);
    const FoundHeader* found = search.by_layout
                                   ? &*search.by_layout
                                   : (search.by_defaults ? &*search.by_defaults : nullptr);
    const bool sooner =
        found && (!best_line || found->line < *best_line ||
                  (found->line == *best_line && best &&
                   found->fields.size() >
                       (best->by_layout ? best->by_layout : best->by_defaults)->fields.size()));
    if (sooner) {
      best_line = found->line;
      best = std::move(search);
    } else if (!best && !result.closest && search.closest) {
      result.closest = search.closest;
    } else if (!best && search.closest && result.closest &&
               search.closest->missing.size() < result.closest->missing.size()) {
      result.closest = search.closest;
    }
    if (!best && !result.fault) result.fault = search.fault;
  }
  if (!best) return result;
  result.fault.reset();
  result.closest.reset();
  result.header = best->by_layout ? best->by_layout : best->by_defaults;
  return result;
}

}  // namespace lotwright::importer

// The arguments of a command read as GNU commands read them: options and operands in any
// order; a long option's value after "=" or in the next argument ("--year=2024", "--year
// 2024"), a short option's directly after its letter or in the next argument ("-oFILE",
// "-o FILE"); "--" ends the options, and every argument after it is an operand. Names are
// never abbreviated. lotwright and lotwright-import read their arguments so.
#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace lotwright {

class OptionReader {
 public:
  explicit OptionReader(std::span<const std::string_view> arguments) : arguments_(arguments) {}

  // The next argument, or none after the last. An operand is one that does not begin with
  // "-", or any after "--", which itself is taken here and never given.
  struct Argument {
    std::string_view text;
    bool is_operand = false;
  };
  std::optional<Argument> next();

  // The value of `option` when it is the option `long_name` or `short_name` (empty: the
  // option has no short name), taken from the next argument when `option` does not hold
  // it; none when it is another option. A value that is missing or empty sets refusal().
  std::optional<std::string_view> value(const Argument& option, std::string_view short_name,
                                        std::string_view long_name);
  // Whether `option` is the option `long_name`, which takes no value: given one
  // ("--name=VALUE"), it sets refusal() and is not taken.
  bool flag(const Argument& option, std::string_view long_name);

  // Why the arguments cannot be taken ("option '--year' requires an argument"), once a
  // value was missing or empty, or given to a flag.
  const std::optional<std::string>& refusal() const { return refusal_; }
  // Why `option`, which no name took, is refused: refusal(), or "unrecognized option
  // '--bogus'" when there is none.
  std::string refusal_of(const Argument& option) const;

 private:
  std::span<const std::string_view> arguments_;
  std::size_t next_ = 0;
  bool options_ended_ = false;
  std::optional<std::string> refusal_;
};

// Why a command of one file operand refuses `operand` when it has taken `taken` already:
// "extra operand 'b.csv'" for a second one, "the file name is empty" for an empty name;
// nothing when it takes it.
std::optional<std::string> refused_file_operand(std::string_view taken, std::string_view operand);
// Why it refuses a command line with none.
inline constexpr std::string_view missing_file_operand = "missing file operand";

}  // namespace lotwright

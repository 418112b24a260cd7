/*
 * Walks the argument list once, with next_ as the position that next() and value() share. The
 * caller takes an argument from next() and tries it against its option names with flag() and
 * value(); value() may use up the following argument as well. A failed try leaves its reason in
 * refusal_, which nothing here clears, and refusal_of() prefers that reason to the unrecognized
 * option message.
 */
#include "command/option_reader.h"

#include "command/command_text.h"

namespace lotwright {

std::optional<OptionReader::Argument> OptionReader::next() {
  while (next_ < arguments_.size()) {
    const std::string_view text = arguments_[next_++];
    // Only the first "--" is dropped; a second one comes out as an operand.
    if (!options_ended_ && text == "--") {
      options_ended_ = true;
      continue;
    }
    return Argument{text, options_ended_ || !text.starts_with('-')};
  }
  return std::nullopt;
}

bool OptionReader::flag(const Argument& option, std::string_view long_name) {
  if (option.is_operand || !option.text.starts_with(long_name)) return false;
  const std::string_view rest = option.text.substr(long_name.size());
  if (rest.empty()) return true;
  // "--name=x" is refused here, while a longer name such as "--names" is just another option and
  // sets no refusal.
  if (rest.front() == '=') refusal_ = "option '" + std::string(long_name) + "' takes no value";
  return false;
}

std::optional<std::string_view> OptionReader::value(const Argument& option,
                                                    std::string_view short_name,
                                                    std::string_view long_name) {
  if (option.is_operand) return std::nullopt;
  const std::string_view text = option.text;
  std::string_view name;
  std::optional<std::string_view> value;
  if (!short_name.empty() && text.starts_with(short_name)) {
    name = short_name;
    // The rest is taken as it stands: "-oFILE" gives "FILE", and "-o=FILE" gives "=FILE".
    if (text.size() > short_name.size()) value = text.substr(short_name.size());
  } else if (text == long_name) {
    name = long_name;
  } else if (text.starts_with(long_name) && text.size() > long_name.size() &&
             text[long_name.size()] == '=') {
    name = long_name;
    value = text.substr(long_name.size() + 1);
  } else {
    return std::nullopt;
  }
  if (!value) {
    if (next_ == arguments_.size()) {
      refusal_ = "option '" + std::string(name) + "' requires an argument";
      return std::nullopt;
    }
    // Whatever comes next is the value, even "--" or a text beginning with "-", and next() will
    // not give it again.
    value = arguments_[next_++];
  }
  // Both "--year=" and an empty next argument end here.
  if (value->empty()) {
    refusal_ = "option '" + std::string(name) + "' requires a value that is not empty";
    return std::nullopt;
  }
  return value;
}

std::string OptionReader::refusal_of(const Argument& option) const {
  return refusal_.value_or("unrecognized option '" + shown_argument(option.text) + "'");
}

std::optional<std::string> refused_file_operand(std::string_view taken, std::string_view operand) {
  if (!taken.empty()) return "extra operand '" + shown_argument(operand) + "'";
  if (operand.empty()) return "the file name is empty";
  return std::nullopt;
}

}  // namespace lotwright

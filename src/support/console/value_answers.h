// Value answers: console questions whose answer must be exactly one text or one 16-bit
// integer; an answer that cannot be read is refused with "Redo from start" and asked again.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "support/console/console.h"

namespace lotwright {

enum class QuestionMark : bool { no = false, yes = true };

std::string ask_text(Console& console, std::string_view prompt, QuestionMark question_mark);
// Nothing for an empty answer (blanks alone), which a question may take as 0 or refuse.
std::optional<std::int16_t> ask_integer(Console& console, std::string_view prompt,
                                        QuestionMark question_mark);

// An integer answer as ask_integer reads it: the one number of the text, rounded to a
// 16-bit integer, halves to even, with blanks around it ("1987", " 87.5" gives 88), or
// none inside for blanks alone; none when the text holds anything else ("87x", "1,987").
// Fails with "Overflow" or "Type mismatch" as the number's scan and rounding do.
std::optional<std::optional<std::int16_t>> read_integer_answer(std::string_view answer);

}  // namespace lotwright

// The text of an export's fields as the conversion compares them: blanks (spaces and tabs)
// around a field are no part of it, and names and words match in any letter case.
#pragma once

#include <string_view>

namespace lotwright::importer {

std::string_view trimmed(std::string_view text);
// Equal once trimmed, A to Z counting as a to z.
bool same_words(std::string_view a, std::string_view b);

}  // namespace lotwright::importer

// Layouts: what lotwright-import is told of a broker's export, as a text file of its options,
// one to a line. The package brings one for each broker whose export holds its trades in rows
// (built in, and installed for reading and copying); a user's own lie in the folder
// lotwright/layouts of the user's configuration ($XDG_CONFIG_HOME, else ~/.config), named
// NAME.layout, and need no rebuild. A layout is recognised from the header row, every column
// it names being there; --layout names one, by its name or its file.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "import/conversion_settings.h"

namespace lotwright::importer {

struct NamedLayout {
  std::string name;
  ConversionSettings settings;
};

struct LayoutLoading {
  std::vector<NamedLayout> layouts;
  std::vector<std::string> problems;  // "FILE: line 3: ..."
};

// The layouts recognised from the header: the user's, then the package's own.
LayoutLoading known_layouts();

// The layout --layout names: a file when the name is a path to one (it holds a / or ends in
// .layout), else the user's or the package's layout of that name.
LayoutLoading layout_named(std::string_view name_or_file);

// The package's own, by name: their text as installed.
struct BuiltinLayout {
  std::string_view name;
  std::string_view text;
};
std::vector<BuiltinLayout> builtin_layouts();

}  // namespace lotwright::importer

// lotwright-import's entry: reads the command line, converts the export, and writes the
// transaction file to standard output or to the file -o names, or names every problem. A
// write that the system refuses (a pipe without a reader, the limit on the size of files)
// comes back as a failed write to report, never as a signal that ends the run unheard; the
// same signal sent from outside ends the run, wherever it finds it.
#include <exception>
#include <new>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "host/files/posix_file_replacement.h"
#include "host/process/standard_output.h"
#include "host/process/write_signals.h"
#include "import/export_conversion.h"
#include "import/export_files.h"
#include "import/import_command_line.h"
#include "import/layouts.h"
#include "import/text_encoding.h"

namespace {

constexpr int problem_status = 1;
// A fault of the program itself (an exception nothing expected), memory run out included.
constexpr int internal_error_status = 99;

using lotwright::host::write_standard_error;
using lotwright::host::write_standard_output;

int answer(const lotwright::importer::ImportReply& reply) {
  write_standard_error(reply.standard_error);
  if (!write_standard_output(reply.standard_output)) {
    write_standard_error("lotwright-import: write error on standard output\n");
    return problem_status;
  }
  return reply.exit_status;
}

int run(const lotwright::importer::ImportRequest& request) {
  using namespace lotwright::importer;
  FileContent content = read_whole_file(request.export_path);
  if (!content.bytes) {
    write_standard_error(problem_report(request.export_path, {content.line, content.problem}));
    return problem_status;
  }
  const LayoutLoading layouts = request.layout ? layout_named(*request.layout) : known_layouts();
  for (const std::string& problem : layouts.problems) {
    write_standard_error("lotwright-import: " + problem + "\n");
  }
  if (request.layout && layouts.layouts.empty()) return problem_status;
  ExportText text = decoded_export(std::move(*content.bytes));
  content.bytes.reset();
  if (text.read_as != TextEncoding::utf8) {
    write_standard_error(note_report(request.export_path, encoding_note(text.read_as)));
  }
  const LayoutChoice choice{layouts.layouts, request.layout.has_value()};
  const Conversion conversion =
      request.list_symbols ? list_symbols(std::move(text.text), request.settings, choice)
                           : convert_export(std::move(text.text), request.settings, choice);
  for (const std::string& note : conversion.notes) {
    write_standard_error(note_report(request.export_path, note));
  }
  if (!conversion.problems.empty()) {
    for (const ImportProblem& problem : conversion.problems) {
      write_standard_error(problem_report(request.export_path, problem));
    }
    return problem_status;
  }
  if (request.output_path && !request.list_symbols) {
    lotwright::host::PosixFileReplacer replacer;
    const auto problem = replace_file(replacer, *request.output_path, conversion.transaction_file,
                                      request.export_path);
    if (problem) {
      write_standard_error("lotwright-import: " + *request.output_path + ": " + *problem + "\n");
      return problem_status;
    }
    return 0;
  }
  if (!write_standard_output(conversion.transaction_file)) {
    write_standard_error("lotwright-import: write error on standard output\n");
    return problem_status;
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  lotwright::host::write_signals::take_over();
  try {
    const std::vector<std::string_view> arguments(argv + (argc > 0 ? 1 : 0), argv + argc);
    const auto request = lotwright::importer::read_import_arguments(arguments);
    if (const auto* reply = std::get_if<lotwright::importer::ImportReply>(&request)) {
      return answer(*reply);
    }
    return run(std::get<lotwright::importer::ImportRequest>(request));
  } catch (const std::bad_alloc&) {
    write_standard_error("lotwright-import: out of memory\n");
  } catch (const std::exception& fault) {
    write_standard_error(std::string("lotwright-import: internal error: ") + fault.what() + "\n");
  }
  return internal_error_status;
}

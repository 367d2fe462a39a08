// The command line:
//
//     kesh [file] [-cfg file] [-rom file] [-play movie] [-readwrite 1] [-loadstate file]
//          [-lua script] [-pause 1]
//
// They are applied in this order, however they are given. Of each option the first counts, and
// only with a value. The bare file is opened as if it were dropped on the window.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "base/result.h"

namespace kesh {

// Without the program's name. What fails is reported, and the rest is still applied.
void cmdline_parse(const std::vector<std::string>& arguments);

// Writes to standard error, for the times when nobody may be there to close a message box.
void cmdline_report(const Error& error);

// A message to standard error, as all of Kesh's are written: what could act on a terminal, such as
// a file's bytes quoted in it, is shown escaped, tabs too, and the message's own line breaks stay,
// with each line after the first indented.
void cmdline_write_error(std::string_view message);

} // namespace kesh

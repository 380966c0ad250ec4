// Text from outside the program (a script's words, a file name) as a message shows it: bytes a
// terminal would act on or could not show are written as \xNN, so a NUL cannot cut a message
// short and a stray escape cannot reach the terminal. Used by every message that quotes input.
#pragma once

#include <string>
#include <string_view>

namespace pwisp {

// Printable ASCII and well-formed UTF-8 stay as they are; control characters (C0, DEL, C1),
// bytes outside a well-formed sequence, and the backslash that starts an escape are escaped.
std::string shownText(std::string_view text);

} // namespace pwisp

// The messages of the numbered run-time failures, worded as the old BASIC run-time worded them.
#include "run_time_error.h"

namespace pwisp {

std::string runTimeErrorMessage(int code)
{
    switch (code) {
    case 2:
        return "Syntax error";
    case 4:
        return "Out of DATA";
    case kIllegalFunctionCall:
        return "Illegal function call";
    case 6:
        return "Overflow";
    case 7:
        return "Out of memory";
    case 9:
        return "Subscript out of range";
    case 11:
        return "Division by zero";
    case 13:
        return "Type mismatch";
    default:
        return "Error " + std::to_string(code);
    }
}

} // namespace pwisp

// StandardErrorSieve on Windows: its sound drivers print nothing of their own on standard error,
// so there is nothing to sieve and every line goes straight through.
#include "standard_error_sieve.h"

namespace pwisp {

bool soundLibraryComplaint(std::string_view /*line*/)
{
    return false;
}

void StandardErrorSieve::hold() {}

void StandardErrorSieve::release() {}

void StandardErrorSieve::releaseAll() {}

} // namespace pwisp

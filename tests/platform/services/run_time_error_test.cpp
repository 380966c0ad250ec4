// The numbered run-time errors and their messages.
#include "run_time_error.h"

#include <gtest/gtest.h>
#include <string>

namespace pwisp {
namespace {

TEST(RunTimeErrors, MessagesByCode)
{
    EXPECT_EQ(RunTimeError(5).what(), std::string("Illegal function call"));
    EXPECT_EQ(RunTimeError(5).code(), 5);
    EXPECT_EQ(runTimeErrorMessage(4), "Out of DATA");
    EXPECT_EQ(runTimeErrorMessage(77), "Error 77");
}

} // namespace
} // namespace pwisp

// A fresh, empty directory per test for the program to run in, removed afterwards.
#pragma once

#include <filesystem>
#include <gtest/gtest.h>
#include <set>
#include <string>
#include <unistd.h>

namespace pwisp::testing {

class WorkDirTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string name = std::string(info->test_suite_name()) + "-" + info->name();
        for (char& c : name) {
            if (c == '/') {
                c = '-';
            }
        }
        dir_ = std::filesystem::temp_directory_path() / ("pwisp-" + name + "-" + std::to_string(getpid()));
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_);
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }

    const std::filesystem::path& dir() const { return dir_; }

    std::set<std::string> filesInDir() const
    {
        std::set<std::string> names;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(dir_)) {
            names.insert(std::filesystem::relative(entry.path(), dir_).string());
        }
        return names;
    }

private:
    std::filesystem::path dir_;
};

// The same with a parameter, for tables of cases.
template <typename Case> class WorkDirTestWithParam : public WorkDirTest, public ::testing::WithParamInterface<Case> {
};

// Names the cases of a table by their name field.
struct CaseName {
    template <typename Case> std::string operator()(const ::testing::TestParamInfo<Case>& testCase) const
    {
        return testCase.param.name;
    }
};

} // namespace pwisp::testing

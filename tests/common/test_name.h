/*
 * A file name of the running test's own, for the traces and logs a test
 * writes beside it, so that tests run side by side never share one. A
 * parameterised test's name holds a slash ("Case/0"), which no file name
 * may, so it becomes an underscore.
 */
#ifndef OSTREVAN_TESTS_COMMON_TEST_NAME_H
#define OSTREVAN_TESTS_COMMON_TEST_NAME_H

#include <gtest/gtest.h>

#include <string>

namespace commontest {

/* `prefix`, the running test's name and `suffix`. */
inline std::string TestFileName(const std::string& prefix, const std::string& suffix) {
    std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
    for (char& c : name)
        if (c == '/' || c == '\\') c = '_';
    return prefix + name + suffix;
}

}  // namespace commontest

#endif

/*
 * What the counter window shows that tests in more than one file expect:
 * the readout as the window starts.
 */
#ifndef OSTREVAN_TESTS_COMMON_COUNTER_TEXTS_H
#define OSTREVAN_TESTS_COMMON_COUNTER_TEXTS_H

#include <string>
#include <vector>

namespace commontest {

/* The MHz, kHz, Hz and duty fields at start: only the Hz field shows a 0. */
inline const std::vector<std::string> kStartTexts = {"", "", "0", ""};

}  // namespace commontest

#endif

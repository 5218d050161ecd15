/*
 * What the counter window shows that the window tests of more than one file expect:
 * the readout as the window starts.
 */
#ifndef OSTREVAN_TESTS_UI_COUNTER_TEXTS_H
#define OSTREVAN_TESTS_UI_COUNTER_TEXTS_H

#include <string>
#include <vector>

namespace uitest {

/* The MHz, kHz, Hz and duty fields at start: only the Hz field shows a 0. */
inline const std::vector<std::string> kStartTexts = {"", "", "0", ""};

}  // namespace uitest

#endif

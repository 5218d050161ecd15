/*
 * Setting TOLVANIO_SIM in this process, for the simulated board's next
 * open in it and for the child processes it starts afterwards.
 */
#ifndef OSTREVAN_TESTS_COMMON_SIM_SETTINGS_H
#define OSTREVAN_TESTS_COMMON_SIM_SETTINGS_H

#include <cstdlib>
#include <optional>
#include <string>

namespace commontest {

/* Sets TOLVANIO_SIM to `settings`, or removes it when there are none. On
 * Windows the C runtime's copy, which the board reads, and the process's
 * environment block, which a child inherits, change together. */
inline void SetSimSettings(const std::optional<std::string>& settings) {
#if defined(_WIN32)
    // An empty value removes the variable.
    _putenv_s("TOLVANIO_SIM", settings ? settings->c_str() : "");
#else
    if (settings) {
        setenv("TOLVANIO_SIM", settings->c_str(), 1);
    } else {
        unsetenv("TOLVANIO_SIM");
    }
#endif
}

}  // namespace commontest

#endif

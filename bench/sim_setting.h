/*
 * The benchmarks' way to set the simulated board up for its next open:
 * TOLVANIO_SIM in this process's environment, which the board reads at
 * each Tolvan_Open.
 */
#ifndef OSTREVAN_BENCH_SIM_SETTING_H
#define OSTREVAN_BENCH_SIM_SETTING_H

#include <cstdlib>
#include <string>

namespace bench {

inline void SetSim(const std::string& value) {
#if defined(_WIN32)
    _putenv_s("TOLVANIO_SIM", value.c_str());
#else
    setenv("TOLVANIO_SIM", value.c_str(), 1);
#endif
}

}  // namespace bench

#endif

/*
 * ostrevan-show: the counter run once without anyone at the screen, for the
 * run command on a machine with no display of its own. It starts
 * Ostrevan.exe (beside this program, or --exe PATH) with the environment it
 * was given, so TOLVANIO_SIM chooses the simulated signal; presses connect,
 * waits for live readings, saves a screenshot PNG of the window, prints the
 * screenshot's path and the reading shown, and ends the program through its
 * exit button. If the board cannot be opened it shows the program's message
 * instead, and exits with status 1.
 */
#include <cstdio>
#include <cstdlib>
#include <string>

#include "res/resource.h"
#include "show/driver.h"

namespace {

using namespace uidriver;

int Usage(const char* message) {
    std::fprintf(stderr,
                 "%s\nusage: ostrevan-show [--exe PATH] [--screenshot PATH] [--ticks N]\n"
                 "  --exe PATH         the program to run (default: Ostrevan.exe beside this)\n"
                 "  --screenshot PATH  where the PNG goes (default: counter.png in the results)\n"
                 "  --ticks N          live readings to wait for before the screenshot (3)\n",
                 message);
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    std::string exe = ProgramPath();
    std::string screenshot = "counter.png";
    long ticks = 3;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--help" || arg == "-h") return Usage("Runs the counter once and shows it.");
        if (i + 1 >= argc) return Usage(("missing value after " + arg).c_str());
        if (arg == "--exe") {
            exe = argv[++i];
        } else if (arg == "--screenshot") {
            screenshot = argv[++i];
        } else if (arg == "--ticks") {
            char* end = nullptr;
            ticks = std::strtol(argv[++i], &end, 10);
            if (*end != '\0' || ticks < 1 || ticks > 100) return Usage("--ticks: 1 to 100");
        } else {
            return Usage(("unknown argument " + arg).c_str());
        }
    }

    Program program;
    if (!program.Start({}, exe)) {
        std::fprintf(stderr, "ostrevan-show: cannot start %s\n", exe.c_str());
        return 1;
    }
    HWND counter = program.WaitForCounter();
    if (counter == nullptr) {
        std::fprintf(stderr, "ostrevan-show: the counter window did not appear\n");
        return 1;
    }
    HWND button = Control(counter, IDC_CONNECT);
    Click(button);

    // Either connected, or the program says it could not open the board.
    HWND box = nullptr;
    WaitFor([&] {
        box = program.FindOwnedBox(counter);
        return box != nullptr || Text(button) == "切断";
    });
    if (box != nullptr) {
        std::string said;
        for (HWND child : Children(box))
            if (ClassName(child) == "Static" && !Text(child).empty()) said = Text(child);
        const std::string path = SaveScreenshot(box, screenshot);
        std::printf("screenshot: %s\nmessage: %s\n", path.c_str(), said.c_str());
        Click(Control(box, IDOK));
        WaitFor([&] { return program.FindOwnedBox(counter) == nullptr; });
        Click(Control(counter, IDCANCEL));
        program.WaitForExit();
        return 1;
    }

    // Each tick rewrites the Hz field: blank it and wait for the next one.
    HWND units = Control(counter, IDC_UNITS);
    for (long tick = 0; tick < ticks; ++tick) {
        SetText(units, "");
        if (!WaitForTextChange(units, "")) {
            std::fprintf(stderr, "ostrevan-show: no reading came\n");
            return 1;
        }
    }
    const std::string path = SaveScreenshot(counter, screenshot);
    std::printf("screenshot: %s\n", path.c_str());
    std::printf("reading: %sM %sK %sHz %s%% %s\n", Text(Control(counter, IDC_MEGA)).c_str(),
                Text(Control(counter, IDC_KILO)).c_str(), Text(units).c_str(),
                Text(Control(counter, IDC_DUTY)).c_str(),
                IsChecked(Control(counter, IDC_OUT_OF_RANGE)) ? "out of range" : "in range");
    std::fflush(stdout);
    Click(Control(counter, IDCANCEL));
    if (!program.WaitForExit()) {
        std::fprintf(stderr, "ostrevan-show: the program did not end\n");
        return 1;
    }
    return path.empty() ? 1 : 0;
}

/*
 * ostrevan-show: the counter run once without anyone at the screen, for the
 * run command on a machine with no display of its own and for the user
 * guide's pictures. It starts Ostrevan.exe (beside this program, or --exe
 * PATH) with the environment it was given, so TOLVANIO_SIM chooses the
 * simulated signal; presses connect, waits for live readings, saves a
 * screenshot PNG of the window, prints the screenshot's path, the reading
 * shown and where each readout field lies in the picture, and ends the
 * program through its exit button. With --version-box it then opens the
 * version box and saves that instead. If the board cannot be opened it
 * saves the program's message instead, and exits with status 1.
 */
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "res/resource.h"
#include "show/show.h"
#include "text/number.h"

namespace {

using namespace show;

int Usage(const char* message) {
    std::fprintf(stderr,
                 "%s\nusage: ostrevan-show [--exe PATH] [--screenshot PATH] [--ticks N] "
                 "[--version-box]\n"
                 "  --exe PATH         the program to run (default: Ostrevan.exe beside this)\n"
                 "  --screenshot PATH  where the PNG goes (default: counter.png in the results)\n"
                 "  --ticks N          live readings to wait for before the screenshot (3)\n"
                 "  --version-box      then open the version box and take its picture instead\n"
                 "Prints \"screenshot: PATH\", \"reading: ...\" as the window shows it, and\n"
                 "\"fields: NAME=LEFT,TOP,RIGHT,BOTTOM ...\": the inside of each readout field\n"
                 "(mega, kilo, units, duty) in the picture's pixels.\n",
                 message);
    return 2;
}

/* What the counter window shows: the four fields and the indicator. */
struct Shown {
    std::vector<std::string> fields;
    bool outOfRange = false;
    bool operator==(const Shown& other) const {
        return fields == other.fields && outOfRange == other.outOfRange;
    }
};

Shown ReadShown(HWND counter) {
    return {Readout(counter), IsChecked(Control(counter, IDC_OUT_OF_RANGE))};
}

/* The inside of a control, without its edge, in the window's picture. */
RECT InsideOf(HWND window, HWND control) {
    RECT client{};
    ::GetClientRect(control, &client);
    ::MapWindowPoints(control, nullptr, reinterpret_cast<POINT*>(&client), 2);
    const RECT outer = ScreenRect(window);
    ::OffsetRect(&client, -outer.left, -outer.top);
    return client;
}

/* Ends the program through its exit button, as a user does. */
int EndProgram(Program& program, HWND counter, int status) {
    Click(Control(counter, IDCANCEL));
    if (!program.WaitForExit()) {
        std::fprintf(stderr, "ostrevan-show: the program did not end\n");
        return 1;
    }
    return status;
}

}  // namespace

int main(int argc, char** argv) {
    std::string exe = ProgramPath();
    std::string screenshot = "counter.png";
    long ticks = 3;
    bool versionBox = false;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--help" || arg == "-h") return Usage("Runs the counter once and shows it.");
        if (arg == "--version-box") {
            versionBox = true;
            continue;
        }
        if (i + 1 >= argc) return Usage(("missing value after " + arg).c_str());
        if (arg == "--exe") {
            exe = argv[++i];
        } else if (arg == "--screenshot") {
            screenshot = argv[++i];
        } else if (arg == "--ticks") {
            const std::optional<std::uint64_t> n = text::ParseWholeUpTo(argv[++i], 100);
            if (!n || *n < 1) return Usage("--ticks: 1 to 100");
            ticks = static_cast<long>(*n);
        } else {
            return Usage(("unknown argument " + arg).c_str());
        }
    }

    Program program;
    if (!program.Start({}, exe)) {
        std::fprintf(stderr, "ostrevan-show: cannot start %s (error %lu)\n", exe.c_str(),
                     ::GetLastError());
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
        EndProgram(program, counter, 1);
        return 1;
    }

    // Each tick rewrites the Hz field: blank it and wait for the next one.
    // The capture below waits for that tick to end and the window to paint,
    // so the blank never reaches the picture.
    HWND units = Control(counter, IDC_UNITS);
    for (long tick = 0; tick < ticks; ++tick) {
        SetText(units, "");
        if (!WaitForTextChange(units, "")) {
            std::fprintf(stderr, "ostrevan-show: no reading came\n");
            return EndProgram(program, counter, 1);
        }
    }

    if (versionBox) {
        SystemCommand(counter, IDM_VERSIONBOX);
        HWND version = program.WaitForOwnedBox(counter);
        if (version == nullptr) {
            std::fprintf(stderr, "ostrevan-show: the version box did not open\n");
            return EndProgram(program, counter, 1);
        }
        const std::string path = SaveScreenshot(version, screenshot);
        std::printf("screenshot: %s\n", path.c_str());
        Click(Control(version, IDOK));
        WaitFor([&] { return program.FindOwnedBox(counter) == nullptr; });
        return EndProgram(program, counter, path.empty() ? 1 : 0);
    }

    // The reading printed is the one in the picture: read before and after
    // the capture, and taken again if a tick came between.
    Picture picture;
    Shown shown;
    for (int attempt = 0; attempt < 20; ++attempt) {
        shown = ReadShown(counter);
        picture = CaptureWindow(counter);
        if (!picture.dib.empty() && ReadShown(counter) == shown) break;
        picture = {};
    }
    const std::string path = SavePicture(picture, screenshot);
    std::printf("screenshot: %s\n", path.c_str());
    std::printf("reading: %sM %sK %sHz %s%% %s\n", shown.fields[0].c_str(), shown.fields[1].c_str(),
                shown.fields[2].c_str(), shown.fields[3].c_str(),
                shown.outOfRange ? "out of range" : "in range");
    std::printf("fields:");
    const std::pair<const char*, int> fields[] = {
        {"mega", IDC_MEGA}, {"kilo", IDC_KILO}, {"units", IDC_UNITS}, {"duty", IDC_DUTY}};
    for (const auto& [name, id] : fields) {
        const RECT inside = InsideOf(counter, Control(counter, id));
        std::printf(" %s=%ld,%ld,%ld,%ld", name, inside.left, inside.top, inside.right,
                    inside.bottom);
    }
    std::printf("\n");
    std::fflush(stdout);
    return EndProgram(program, counter, path.empty() ? 1 : 0);
}

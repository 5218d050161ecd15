/*
 * The run's picture as a browser draws it, natively: xmllint (Debian's
 * libxml2-utils) finds the file well-formed, Debian's headless Chromium
 * draws it to a PNG, and each panel shows its data colour where the run
 * had data and not where it had none. The run: in range for its first
 * half with a duty, out of range for the rest. Then the real program's
 * picture of a drifting, noisy signal on the simulated board: its numbers
 * (the summary's offset and verdict, the histogram's bins in whole steps,
 * the duty's panel left out) and its drawing.
 */
#include <gtest/gtest.h>
#include <png.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <string>
#include <vector>

#include "child_process.h"
#include "cli/plot.h"
#include "cli/stats.h"
#include "svg_elements.h"

namespace {

struct Rgb {
    int r, g, b;
};

Rgb ColourOf(const char* hex) {
    const unsigned long v = std::strtoul(hex + 1, nullptr, 16);
    return {static_cast<int>((v >> 16) & 0xff), static_cast<int>((v >> 8) & 0xff),
            static_cast<int>(v & 0xff)};
}

struct Picture {
    int width = 0, height = 0;
    std::vector<unsigned char> rgb;
    bool Near(int x, int y, Rgb c) const {
        const unsigned char* p =
            &rgb[(static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                  static_cast<std::size_t>(x)) *
                 3];
        return std::abs(p[0] - c.r) + std::abs(p[1] - c.g) + std::abs(p[2] - c.b) < 60;
    }
    // Pixels of colour c in the columns [x0, x1) and rows [y0, y1).
    int Count(double x0, double x1, double y0, double y1, Rgb c) const {
        int n = 0;
        for (int y = static_cast<int>(y0); y < static_cast<int>(y1) && y < height; ++y)
            for (int x = static_cast<int>(x0); x < static_cast<int>(x1) && x < width; ++x)
                if (Near(x, y, c)) ++n;
        return n;
    }
};

bool ReadPng(const std::string& path, Picture* picture) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) return false;
    image.format = PNG_FORMAT_RGB;
    picture->width = static_cast<int>(image.width);
    picture->height = static_cast<int>(image.height);
    picture->rgb.resize(PNG_IMAGE_SIZE(image));
    return png_image_finish_read(&image, nullptr, picture->rgb.data(), 0, nullptr) != 0;
}

std::string Absolute(const std::string& name) {
    char here[4096];
    return std::string(getcwd(here, sizeof here) ? here : ".") + "/" + name;
}

std::string ReadWhole(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Draws `svg` (a file here) to `png` with Chromium at the picture's size.
void Screenshot(const std::string& svg, const std::string& png, const cli::PlotLayout& layout,
                Picture* picture) {
    std::remove(png.c_str());
    ASSERT_EQ(std::system(("xmllint --noout " + svg).c_str()), 0);
    // The flags that keep Chromium off this machine's closed network;
    // --no-sandbox only as root, where it will not start otherwise.
    const std::string command =
        std::string(
            "chromium --headless --disable-gpu --disable-quic --no-first-run "
            "--disable-background-networking --disable-component-update --disable-sync "
            "--hide-scrollbars --force-device-scale-factor=1 ") +
        (geteuid() == 0 ? "--no-sandbox " : "") + "--user-data-dir=cli_plot_render_profile " +
        "--window-size=" + std::to_string(static_cast<int>(layout.width)) + "," +
        std::to_string(static_cast<int>(layout.height)) + " --screenshot=" + Absolute(png) +
        " file://" + Absolute(svg) + " >/dev/null 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    ASSERT_TRUE(ReadPng(png, picture));
    ASSERT_GE(picture->width, static_cast<int>(layout.width));
    std::remove(png.c_str());
    std::error_code ignored;
    std::filesystem::remove_all("cli_plot_render_profile", ignored);
}

// Each of `panels` shows its data colour somewhere in its frame.
void ExpectDrawn(const Picture& picture, const cli::PlotLayout& layout,
                 std::initializer_list<cli::PlotPanel> panels) {
    for (const cli::PlotPanel panel : panels) {
        SCOPED_TRACE(panel);
        const cli::PlotArea& a = layout.areas[panel];
        EXPECT_GT(picture.Count(a.x, a.x + a.width, a.y, a.y + a.height,
                                ColourOf(cli::DataColour(panel))),
                  100);
    }
}

TEST(CliPlotRender, ChromiumDrawsEveryPanelsData) {
    cli::RunPlot plot(0.0);
    cli::RunStats stats;
    for (int i = 0; i < 2000; ++i) {
        measure::Reading r;
        r.outOfRange = i >= 1000;
        // A period's reciprocal, as the cycle shows one at 60 Hz.
        r.shownFromPeriod = true;
        r.periodClockCode = 3;
        r.shownHz = 60.0 + 0.01 * std::sin(i * 0.05) + 0.002 * (i % 7);
        if (!r.outOfRange) r.dutyPercent = 25.0 + (i % 3);
        plot.Add(r, 0.05 * i);
        stats.Add(r, 0.05 * i);
    }
    const cli::NominalCheck check{60.0, std::nullopt, std::nullopt};
    const std::string svg = "cli_plot_render.svg";
    std::ofstream(svg, std::ios::binary) << plot.Svg(stats.Summary(), check);
    const cli::PlotLayout layout = plot.Layout(stats.Summary(), check);
    Picture picture;
    Screenshot(svg, "cli_plot_render.png", layout, &picture);
    if (HasFatalFailure()) return;

    // The readings fill the first half of the time axis.
    for (const cli::PlotPanel panel : {cli::kFrequencyPanel, cli::kDutyPanel}) {
        SCOPED_TRACE(panel);
        const cli::PlotArea& a = layout.areas[panel];
        const Rgb colour = ColourOf(cli::DataColour(panel));
        const double middle = a.x + a.width / 2;
        EXPECT_GT(picture.Count(a.x, middle - 4, a.y, a.y + a.height, colour), 300);
        EXPECT_EQ(picture.Count(middle + 4, a.x + a.width, a.y, a.y + a.height, colour), 0);
    }
    const cli::PlotArea& f = layout.areas[cli::kFrequencyPanel];
    const Rgb red = ColourOf(cli::kOutOfRangeColour);
    EXPECT_GT(picture.Count(f.x + f.width / 2 + 4, f.x + f.width, f.y, f.y + f.height, red), 100);
    EXPECT_EQ(picture.Count(f.x, f.x + f.width / 2 - 4, f.y, f.y + f.height, red), 0);
    ExpectDrawn(picture, layout, {cli::kHistogramPanel, cli::kAllanPanel});
    std::remove(svg.c_str());
}

// ostrevan-cli on the simulated board: a 4 MHz signal drifting and with
// white frequency noise, counted in 100 Hz steps, no period and so no
// duty. The picture states the summary's offset and verdict word for
// word, bins in whole counts centred on a count's value, leaves out the
// duty's panel, and draws.
TEST(CliPlotRender, TheProgramsPictureOfASimulatedRun) {
    const std::string svg = "cli_plot_render_run.svg";
    std::remove(svg.c_str());
    const clitest::ChildResult run =
        clitest::RunChild(OSTREVAN_CLI,
                          {"--interval", "0", "--count", "200", "--stats", "--nominal", "4000000",
                           "--tolerance-ppm", "500", "--plot", svg},
                          "freq=4000000,drift_ppm_per_hour=36,white_fm_ppm=1,seed=3");
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const std::string text = ReadWhole(svg);
    const std::vector<clitest::Element> elements = clitest::ElementsOf(text);
    std::string expected;
    for (const char* start : {"offset from ", "limit test "}) {
        const std::size_t at = run.err.find(start);
        ASSERT_NE(at, std::string::npos) << run.err;
        expected += (expected.empty() ? "" : " ") + run.err.substr(at, run.err.find('\n', at) - at);
    }
    // The layout as the program's own picture has it: two notes' worth of
    // lines, and no duty.
    EXPECT_EQ(text.find("duty (%)"), std::string::npos);
    EXPECT_NE(text.find("no duty: no period was measured"), std::string::npos);
    std::size_t notes = 0;
    cli::PlotLayout layout;
    for (; notes < 6; ++notes) {
        layout = cli::LayoutOfPlot(notes, false);
        if (text.find("height=\"" + std::to_string(static_cast<int>(layout.height)) + ".0\"") !=
            std::string::npos)
            break;
    }
    ASSERT_LT(notes, 6u);
    const cli::PlotArea& f = layout.areas[cli::kFrequencyPanel];
    EXPECT_EQ(clitest::JoinedTexts(elements, f.x, 22, f.y - 9), expected);
    EXPECT_NE(expected.find(": PASS"), std::string::npos);
    // Bins of whole 100 Hz counts, each centred on a multiple of 100 Hz.
    EXPECT_NE(text.find("readings per bin of 100 Hz (1 x the count's 100 Hz), centred on a value"),
              std::string::npos);

    Picture picture;
    Screenshot(svg, "cli_plot_render_run.png", layout, &picture);
    if (HasFatalFailure()) return;
    ExpectDrawn(picture, layout, {cli::kFrequencyPanel, cli::kHistogramPanel});
    // Back to back, a busy machine may space the readings too unevenly for
    // an Allan deviation: the panel then draws none, as the summary gives
    // none.
    const cli::PlotArea& allan = layout.areas[cli::kAllanPanel];
    if (run.err.find("Allan deviation: not given") == std::string::npos)
        ExpectDrawn(picture, layout, {cli::kAllanPanel});
    else
        EXPECT_EQ(picture.Count(allan.x, allan.x + allan.width, allan.y, allan.y + allan.height,
                                ColourOf(cli::DataColour(cli::kAllanPanel))),
                  0)
            << run.err;
    std::remove(svg.c_str());
}

}  // namespace

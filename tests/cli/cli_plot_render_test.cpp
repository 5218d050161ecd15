/*
 * The run's picture as a browser draws it, natively: xmllint (Debian's
 * libxml2-utils) finds the file well-formed, Debian's headless Chromium
 * draws it to a PNG, and each panel shows its data colour where the run
 * had data and not where it had none. The run: in range for its first
 * half with a duty, out of range for the rest.
 */
#include <gtest/gtest.h>
#include <png.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "cli/plot.h"
#include "cli/stats.h"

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

TEST(CliPlotRender, ChromiumDrawsEveryPanelsData) {
    cli::RunPlot plot(0.0, 60.0);
    cli::RunStats stats;
    for (int i = 0; i < 2000; ++i) {
        measure::Reading r;
        r.outOfRange = i >= 1000;
        r.shownHz = 60.0 + 0.01 * std::sin(i * 0.05) + 0.002 * (i % 7);
        if (!r.outOfRange) r.dutyPercent = 25.0 + (i % 3);
        plot.Add(r, 0.05 * i);
        stats.Add(r, 0.05 * i);
    }
    const std::string svg = "cli_plot_render.svg", png = "cli_plot_render.png";
    std::ofstream(svg, std::ios::binary) << plot.Svg(stats.Summary());
    std::remove(png.c_str());

    ASSERT_EQ(std::system(("xmllint --noout " + svg).c_str()), 0);

    const cli::PlotLayout layout = cli::LayoutOfPlot();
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
    Picture picture;
    ASSERT_TRUE(ReadPng(png, &picture));
    ASSERT_GE(picture.width, static_cast<int>(layout.width));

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
    for (const cli::PlotPanel panel : {cli::kHistogramPanel, cli::kAllanPanel}) {
        SCOPED_TRACE(panel);
        const cli::PlotArea& a = layout.areas[panel];
        EXPECT_GT(picture.Count(a.x, a.x + a.width, a.y, a.y + a.height,
                                ColourOf(cli::DataColour(panel))),
                  100);
    }
    std::remove(svg.c_str());
    std::remove(png.c_str());
    std::error_code ignored;
    std::filesystem::remove_all("cli_plot_render_profile", ignored);
}

}  // namespace

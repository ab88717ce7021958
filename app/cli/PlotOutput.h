#pragma once
// What the list and plot commands share: the refusal to replace an output file, running on an
// inspected project, the picture size option and drawing a prepared plot as a picture.

#include "Commands.h"
#include "ProjectInspection.h"
#include "display/PlotData.h"
#include "display/PointListFile.h"
#include "model/ConsoleMessages.h"
#include "model/DisplayPrefs.h"

#include <filesystem>
#include <functional>
#include <iostream>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace varnek::cli {

inline constexpr const char* kUnitProblem = "--unit must be hz, kcpm or order";

/// "hz", "kcpm" or "order"; nothing for another word.
std::optional<XUnit> xUnitOption(const std::string& word);

/// The options the list and plot commands share.
struct CommonPlotOptions {
    std::filesystem::path base;
    long record = 0;
    std::vector<int> channels;
    int tach = 1;
    std::optional<int> revolutions; // 0 the whole block
    int filter = 0;
    std::filesystem::path out;
    int width = 1000;
    int height = 600;
};

/// The axes of a spectrum or time plot as the window's scale, log and zoom buttons set them.
struct AxisOptions {
    std::optional<ScaleMode> scale; // --scale instrument|auto|MIN:MAX
    AxisRange userY;                // the MIN:MAX of a user scale
    bool log = false;               // --log
    AxisRange x;                    // --xrange LO:HI; empty for the whole axis
};

/// Takes --scale or --xrange with its value: nothing when `option` is neither, else the problem text
/// (empty when the value is good).
std::optional<std::string> axisOption(const std::string& option, const std::string& value, AxisOptions& o);
/// Sets the window's scale mode, user range, log axis and x zoom as the options ask.
void applyAxisOptions(const AxisOptions& o, PlotWindow& window);

/// Takes one shared option with its value: nothing when `option` is not one of them (--png and --size
/// only for a picture), else the problem text (empty when the value is good).
std::optional<std::string> commonPlotOption(const std::string& option, const std::string& value, bool picture,
                                            CommonPlotOptions& o);

/// Why `name` cannot be the picture --png writes ("" when it ends in .png, in any case).
std::string pngNameProblem(const std::string& name);

/// BASE and, for a list, OUT from the words that are not options; returns a problem text.
std::string takeFiles(const std::vector<std::string>& positionals, bool picture, CommonPlotOptions& o);

/// Index of a revolution count in a plot window's revolution filter list (0 the whole block).
int revolutionIndex(int revolutions);

/// Prints the problem with a pointer to the help and returns the failure status.
int plotUsage(const std::string& problem);

/// True (with the message printed) when `file` exists: nothing is written then.
bool refuseExisting(const std::filesystem::path& file);

/// "WxH" from 200x150 to 8000x8000.
std::optional<std::pair<int, int>> pictureSize(const std::string& text);

/// Whether this build can draw pictures; without the window library the message is printed.
bool picturesAvailable();

/// Runs `draw` with the offscreen window system the plot canvases need; returns its status. Call only
/// when picturesAvailable().
int withOffscreenWindows(const std::function<int()>& draw);

/// Draws `data` offscreen and saves it as the PNG `file`; reports "Wrote" on `out`.
int savePicture(const PlotData& data, const PlotWindow& window, const DisplayPrefs& prefs,
                const std::filesystem::path& file, int width, int height, std::ostream& out);

/// Runs `body(station)` on the project read without changing it; every failure is reported with status 2.
template <typename Body> int onInspectedProject(const std::filesystem::path& base, Body body) {
    ConsoleMessages messages(std::cerr);
    try {
        ProjectInspection project(base, messages);
        return body(project.station());
    } catch (const std::exception&) {
        return reportFailure();
    }
}

/// A list or plot command: parses the arguments into a `Request` (`parse(args, picture, request)`
/// returns a problem text), refuses an existing OUT, prepares the plot on the inspected project
/// (`prepare(request, station)`), then writes `listText(prepared, station)` or draws the picture.
template <typename Request, typename Parse, typename Prepare, typename ListText>
int runPlotCommand(const std::vector<std::string>& args, bool picture, std::ostream& out, Parse parse,
                   Prepare prepare, ListText listText) {
    Request r;
    if (const std::string problem = parse(args, picture, r); !problem.empty())
        return plotUsage(problem);
    if (refuseExisting(r.out) || (picture && !picturesAvailable()))
        return kExitFailure;
    return onInspectedProject(r.base, [&](Station& st) {
        const auto p = prepare(r, st);
        if (picture)
            return savePicture(p.data, p.window, st.displayPrefs, r.out, r.width, r.height, out);
        writePointList(r.out, listText(p, st));
        out << "Wrote " << r.out.string() << '\n';
        return kExitOk;
    });
}

} // namespace varnek::cli

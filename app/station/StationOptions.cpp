/*
 * Turns the argument list into StationOptions, or into one error text when something does not fit.
 * The parser makes a single pass: it splits off a value, checks that the option's kind agrees with
 * having one, and then stores it in the matching field, with small helpers converting counts,
 * project paths and the key file. Rules between options are checked after the pass, so the order
 * of the arguments does not matter to them. An empty error string is the mark of success, and
 * after an error the options may be only partly filled.
 */
#include "StationOptions.h"

#include "network/NetworkSettings.h"

#include <algorithm>
#include <charconv>
#include <fstream>

namespace varnek {

namespace {

// Decides whether an option consumes a value. A new option with a value has to be listed here as
// well as in the parser's chain, because the chain dereferences the value without testing it.
bool isValueOption(const std::string& name) {
    return name == "--project" || name == "--home" || name == "--blocks" || name == "--snapshot-every" ||
           name == "--connect" || name == "--key-file" || name == "--port";
}

// Accepts a decimal number of at least 1 that fills the whole text. "12x" fails because parsing
// stops before the x, an empty text and an overflowing number fail through ec, and "0" and "-3"
// fail the range test. A leading plus sign is refused too, since from_chars does not take one.
std::optional<int64_t> positiveCount(const std::string& text) {
    int64_t n = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), n);
    if (ec != std::errc{} || end != text.data() + text.size() || n < 1)
        return std::nullopt;
    return n;
}

std::filesystem::path projectBase(const std::string& text) {
    const std::string suffix = ".vnk1";
    // The text must be longer than the suffix, so ".vnk1" alone stays as it is. "plant.vnk1" has
    // 10 characters, the comparison starts at 5, and "plant" is returned. One suffix is dropped,
    // not a repeated one.
    if (text.size() > suffix.size() && text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0)
        return text.substr(0, text.size() - suffix.size());
    return text;
}

/// The first line of `file` without its line end; empty when the file cannot be read.
std::string readStationKey(const std::string& file) {
    if (file.empty())
        return {};
    std::ifstream in(file, std::ios::binary);
    std::string line;
    if (!in || !std::getline(in, line))
        return {};
    // The file is read in binary mode, so a line ending in CR LF keeps its CR after getline. Left
    // in place it would become part of the key, which would then differ from the same key saved
    // with plain line ends.
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    return line;
}

/// The network options that cannot go together; empty when they can.
std::string networkConflict(const StationOptions& o) {
    if (o.serve && o.connect)
        return "--serve and --connect exclude each other.";
    // The two counts are tested for being present, not for their value; the parser has already
    // refused anything below 1.
    if (o.connect && (o.acquire || o.blocks || o.limitCheck || o.continuous || o.snapshotEvery))
        return "--connect runs without acquisition: leave out --acquire, --blocks, --limit-check, "
               "--continuous and --snapshot-every.";
    // Reached without a conflict between the two roles; a key or port alone would have no session
    // to apply to.
    if ((o.key || o.port) && !o.serve && !o.connect)
        return "--key-file and --port need --serve or --connect.";
    return {};
}

} // namespace

// Returns at the first error it meets, so one problem is reported at a time. A repeated option
// overwrites the earlier value. --help does not end the pass: a bad argument after it still
// produces an error.
OptionsParse parseStationOptions(const std::vector<std::string>& args) {
    OptionsParse out;
    StationOptions& o = out.options;
    for (std::size_t i = 0; i < args.size(); ++i) {
        std::string name = args[i];
        std::optional<std::string> value;
        // Splits at the first "=", so a value may contain more of them: "--home=/a=b" gives the
        // name "--home" and the value "/a=b". "--blocks=" gives an empty value rather than none,
        // so the next argument is not taken and the number check refuses it. Arguments that do not
        // begin with "--" stay whole.
        if (const auto eq = name.find('='); eq != std::string::npos && name.rfind("--", 0) == 0) {
            value = name.substr(eq + 1);
            name = name.substr(0, eq);
        }
        if (isValueOption(name) && !value) {
            if (i + 1 >= args.size()) {
                out.error = name + " needs a value.";
                return out;
            }
            // The increment steps over the value, so the loop does not read it again as an option.
            value = args[++i];
        } else if (!isValueOption(name) && value) {
            // Stops a switch written with a value, such as "--serve=yes", which would otherwise be
            // accepted with its value ignored.
            out.error = name + " takes no value.";
            return out;
        }

        if (name == "--help" || name == "-h") {
            o.help = true;
        } else if (name == "--acquire") {
            o.acquire = true;
        } else if (name == "--fast") {
            o.fast = true;
        } else if (name == "--limit-check") {
            o.limitCheck = true;
        } else if (name == "--continuous") {
            o.continuous = true;
        } else if (name == "--project") {
            // The value can be dereferenced in this and the other value branches because the check
            // above has returned when it was absent. It can still be empty, which is what this
            // tests.
            if (value->empty()) {
                out.error = "--project needs a project base path.";
                return out;
            }
            o.project = projectBase(*value);
        } else if (name == "--home") {
            if (value->empty()) {
                out.error = "--home needs a folder.";
                return out;
            }
            o.home = *value;
        } else if (name == "--blocks") {
            // The optional result goes straight into the field and doubles as the test for a bad
            // number.
            o.blocks = positiveCount(*value);
            if (!o.blocks) {
                out.error = "--blocks needs a whole number of at least 1, not \"" + *value + "\".";
                return out;
            }
        } else if (name == "--snapshot-every") {
            o.snapshotEvery = positiveCount(*value);
            if (!o.snapshotEvery) {
                out.error = "--snapshot-every needs a whole number of at least 1, not \"" + *value + "\".";
                return out;
            }
        } else if (name == "--serve") {
            o.serve = true;
        } else if (name == "--connect") {
            if (value->empty()) {
                out.error = "--connect needs a host name or address.";
                return out;
            }
            o.connect = *value;
        } else if (name == "--key-file") {
            // The key comes from a file so that it never shows in the process list.
            std::string key = readStationKey(*value);
            // An unreadable file and a blank first line both arrive as an empty key and are
            // refused, so a mistake here cannot end in a session without a key.
            if (key.empty()) {
                out.error = "--key-file needs a readable file whose first line is the station key, not \"" +
                            *value + "\".";
                return out;
            }
            o.key = std::move(key);
        } else if (name == "--port") {
            const auto port = positiveCount(*value);
            // The 64-bit number is clamped before it is narrowed to int. Without that, a value
            // such as 4294967297 could wrap to 1 and pass as a port; clamped, it becomes 65536,
            // which is above the range named in the message.
            if (!port || !validBasePort(static_cast<int>(std::min<int64_t>(*port, 65536)))) {
                out.error = "--port needs a port number from 1 to 65532, not \"" + *value + "\".";
                return out;
            }
            o.port = static_cast<uint16_t>(*port);
        } else {
            // Quotes the argument as it was typed. The index has not moved, since only value
            // options advance it.
            out.error = "Unknown argument \"" + args[i] + "\".";
            return out;
        }
    }
    out.error = networkConflict(o);
    return out;
}

// The options, defaults and exit statuses are written out by hand here, so a change to the parser
// or to the exit constants needs a matching change in this text.
std::string stationUsage() {
    return "Usage: varnek-station [options]\n"
           "\n"
           "Runs a monitoring station without a window on the built-in simulated front end (or the\n"
           "sound-file replay named in simulator.ini in the station folder).\n"
           "\n"
           "Options:\n"
           "  --home DIR      station folder (varnek.ini, simulator.ini, template project VARNEK);\n"
           "                  default $VARNEK_HOME, else $XDG_DATA_HOME/varnek, else\n"
           "                  ~/.local/share/varnek\n"
           "  --project BASE  open the project BASE (path without .vnk1; BASE.vnk1 must exist);\n"
           "                  default the newest recent project, else the template project\n"
           "  --acquire       switch acquisition on (remembered in varnek.ini like the switch);\n"
           "                  without it acquisition starts only when it was on at the last exit\n"
           "  --fast          run the built-in front end without pacing: blocks come as fast as\n"
           "                  they are processed, from block 1 on\n"
           "  --blocks N      switch acquisition off and exit after N processed blocks\n"
           "  --limit-check   switch limit checking on (remembered in varnek.ini like the switch):\n"
           "                  new crossings of the project's limits go to its alarm log, each\n"
           "                  stores its block and prints an \"alarm\" line\n"
           "  --continuous    start continuous storage with acquisition: every block inside the\n"
           "                  storage speed range is stored for the project's continuous-storage\n"
           "                  period, then it stops\n"
           "  --snapshot-every N\n"
           "                  store blocks N, 2N, 3N ... as operator snapshots\n"
           "  --serve         serve one network client (another station) while acquiring: the\n"
           "                  client mirrors the configuration and live values and may change\n"
           "                  them; listens on the base port and the one after it\n"
           "  --connect HOST  run as a network client of the station HOST (no acquisition here):\n"
           "                  prints the mirrored live values; ends when the server closes\n"
           "  --key-file FILE station key both stations must share (TLS with a pre-shared key),\n"
           "                  read from the first line of FILE;\n"
           "                  default the station setting network/key; without a key a server\n"
           "                  accepts clients from this computer only\n"
           "  --port N        base port; default the station setting network/port, else 7651\n"
           "  --help          show this text\n"
           "\n"
           "Blocks are stored in the project's history by its storage triggers (speed change, elapsed\n"
           "time, overall change, alarms) and by the two storage options above.\n"
           "\n"
           "Output: the front end's initialisation steps, then a status line for the first block and\n"
           "then at most one a second of wall-clock time (also with --fast): block number, speed of\n"
           "each tach and the overall value of each connected channel; a line for every alarm logged;\n"
           "when acquisition stops, the number of blocks and then the number of records stored and\n"
           "alarms logged. Messages for the operator go to the error stream, among them what the\n"
           "run should be told once: a replay file that does not replay as configured, an input\n"
           "that clips (with its peak), channels with implausible values (with their values).\n"
           "A replay set to play once (loop = no in simulator.ini) ends the run after its last\n"
           "block, and the station exits.\n"
           "\n"
           "With --serve: a line when a client connects, leaves or changes something, and a\n"
           "\"network:\" line for every refused connection or request. With --connect: a \"mirror\"\n"
           "line with each transfer of live values and a \"waveforms\" line when the time waveforms\n"
           "of a block have arrived.\n"
           "\n"
           "SIGINT and SIGTERM stop acquisition, end a network session and close the project's files.\n"
           "\n"
           "Exit status:\n"
           "  0  stopped after --blocks N, by a stop signal or at the end of a replay played once\n"
           "  1  acquisition failed after blocks had arrived (the front end failed while running);\n"
           "     the run stored nothing because every block to be stored held implausible values;\n"
           "     no connection came up with --connect; the ports could not be listened on with --serve\n"
           "  2  a bad argument, a project that cannot be opened, or a front end that cannot start: a\n"
           "     replay file that cannot be replayed (missing, not a sound file: the sound-file\n"
           "     library's reason is given), a capture device that is missing, busy or refuses the\n"
           "     project's rate or channels\n";
}

} // namespace varnek

#pragma once
// The command line of the example generators: at most one OUTPUT file (a
// word not starting with '-') and options "--NAME VALUE". "--help" or "-h"
// prints the usage on standard output (status 0); an unknown option, an
// option without its value, a value that is not a number of its range and
// a second output are refused with one line on standard error (status 2).
// Either way nothing is written.

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

namespace example_arguments {

// An option and what takes its value: false (with the reason in `why`)
// when the value is refused.
struct Option {
    std::string name;  // "--points"
    std::function<bool(const std::string& value, std::string& why)> take;
};

// A whole decimal number in min..max.
inline std::function<bool(const std::string&, std::string&)> wholeNumber(long long& out,
                                                                         long long min,
                                                                         long long max) {
    return [&out, min, max](const std::string& value, std::string& why) {
        char* end = nullptr;
        errno = 0;
        const long long v = std::strtoll(value.c_str(), &end, 10);
        if (value.empty() || *end != '\0' || errno == ERANGE || v < min || v > max) {
            why = "is not a whole number in " + std::to_string(min) + ".." + std::to_string(max);
            return false;
        }
        out = v;
        return true;
    };
}

// A finite decimal number of at least `min`.
inline std::function<bool(const std::string&, std::string&)> realNumber(double& out, double min,
                                                                        const char* range) {
    return [&out, min, range](const std::string& value, std::string& why) {
        char* end = nullptr;
        const double v = std::strtod(value.c_str(), &end);
        if (value.empty() || *end != '\0' || !std::isfinite(v) || v < min) {
            why = std::string("is not a number ") + range;
            return false;
        }
        out = v;
        return true;
    };
}

// One of the words given.
inline std::function<bool(const std::string&, std::string&)> oneOf(std::string& out,
                                                                   std::vector<std::string> words) {
    return [&out, words](const std::string& value, std::string& why) {
        for (const std::string& w : words) {
            if (w == value) {
                out = value;
                return true;
            }
        }
        why = "is not one of";
        for (size_t k = 0; k < words.size(); ++k)
            why += (k == 0 ? " " : ", ") + words[k];
        return false;
    };
}

// Reads the arguments into `output` and the options. Answers -1 to go on,
// else the status to exit with (the usage or the refusal printed).
// `usage` is the text --help prints, one or more whole lines.
inline int parse(int argc, char** argv, const char* program, const char* usage, std::string& output,
                 const std::vector<Option>& options) {
    auto refuse = [program](const std::string& what) {
        std::fprintf(stderr, "%s: %s (%s --help shows the usage)\n", program, what.c_str(),
                     program);
        return 2;
    };
    bool haveOutput = false;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "-h" || arg == "--help") {
            std::fputs(usage, stdout);
            return 0;
        }
        if (arg.empty() || arg[0] != '-') {
            if (haveOutput) return refuse("a second output '" + arg + "': one file is written");
            output = arg;
            haveOutput = true;
            continue;
        }
        const Option* option = nullptr;
        for (const Option& o : options)
            if (o.name == arg) option = &o;
        if (!option) return refuse("unknown option '" + arg + "'");
        if (i + 1 >= argc) return refuse(arg + " needs a value");
        const std::string value = argv[++i];
        std::string why;
        if (!option->take(value, why)) return refuse(arg + " '" + value + "' " + why);
    }
    return -1;
}

}  // namespace example_arguments

// Runs a program with arguments in a working folder and collects its standard
// output and exit code (the adapter's tests run each scenario in a fresh process:
// the adapter's slots and kit are process-wide).
#pragma once

#include <string>
#include <utility>
#include <vector>

struct ChildResult {
    bool started = false;
    bool finished = false;  // within the time limit
    unsigned long exitCode = 0;
    std::string output;     // standard output and error, UTF-8

    // Lines that start with `prefix` (without it).
    std::vector<std::string> Lines(const std::string& prefix) const;
    bool Contains(const std::string& text) const { return output.find(text) != std::string::npos; }
};

// Runs `arguments` of this test program in `folder` with the extra environment
// variables given; waits up to `seconds`.
ChildResult RunSelf(const std::wstring& arguments, const std::wstring& folder,
                    const std::vector<std::pair<std::string, std::string>>& environment = {}, int seconds = 180);

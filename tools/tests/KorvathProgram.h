// The korvath program run from a test as a user runs it: from a shell, in a folder of the
// test's own that is also its registry store, with what it printed and its exit code.
#pragma once

#include "platform/windows/TextConversion.h"
#include "tests/support/TemporaryFolder.h"
#include "tools/KorvaxFuncLoader.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>
#include <sys/wait.h>

namespace korvathtest {

/// The korvath program beside this test program.
inline std::string KorvathPath() {
    std::string folder = winplatform::WideToFileName(korvathtools::ProgramFolder());
    for (char& c : folder)
        if (c == '\\') c = '/';
    return folder + "korvath";
}

struct ProgramRun {
    /// The exit code; 124 when the run was stopped for taking too long, 128 + the signal when
    /// the program was killed by one.
    int exitCode = -1;
    std::string out;
    std::string err;
};

inline std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

/// A path quoted for the shell.
inline std::string Quoted(const std::filesystem::path& path) { return "'" + path.string() + "'"; }

/// The lines of text that hold holding.
inline std::vector<std::string> Lines(const std::string& text, const std::string& holding) {
    std::vector<std::string> lines;
    size_t at = 0;
    while (at < text.size()) {
        const size_t end = text.find('\n', at);
        const std::string line = text.substr(at, end == std::string::npos ? std::string::npos : end - at);
        if (line.find(holding) != std::string::npos) lines.push_back(line);
        if (end == std::string::npos) break;
        at = end + 1;
    }
    return lines;
}

/// The history lines of a run's output, without their numbers.
inline std::vector<std::string> HistoryLines(const std::string& out) {
    std::vector<std::string> lines;
    size_t at = 0;
    while (at < out.size()) {
        const size_t end = out.find('\n', at);
        const std::string line = out.substr(at, end == std::string::npos ? std::string::npos : end - at);
        const size_t dot = line.find(". ");
        if (line.rfind("  ", 0) == 0 && dot != std::string::npos) lines.push_back(line.substr(dot + 2));
        if (end == std::string::npos) break;
        at = end + 1;
    }
    return lines;
}

class KorvathProgramTest : public ::testing::Test {
protected:
    /// Runs the program (the one beside this test unless another is given) with the arguments,
    /// from the folder given (the current one when empty), with the environment assignments
    /// given before it. A run that hangs is stopped after two minutes.
    ProgramRun Korvath(const std::string& arguments, const std::string& program = KorvathPath(),
                       const std::filesystem::path& folder = {}, const std::string& environment = "") {
        const auto out = m_folder.file("out.txt");
        const auto err = m_folder.file("err.txt");
        std::string command = environment + " KORVATH_REGISTRY_DIR=" + Quoted(m_folder.path()) + " timeout 120 " +
                              Quoted(program) + " " + arguments + " >" + Quoted(out) + " 2>" + Quoted(err);
        if (!folder.empty()) command = "cd " + Quoted(folder) + " && " + command;
        const int status = std::system(command.c_str());
        ProgramRun run;
        run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        run.out = ReadFile(out);
        run.err = ReadFile(err);
        return run;
    }

    testsupport::TemporaryFolder m_folder;
};

}  // namespace korvathtest

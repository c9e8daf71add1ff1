#pragma once
// Starting a built program from a test and waiting for its end.
#include <map>
#include <string>
#include <vector>

namespace testsupport {

struct ProgramOutcome {
    /// The exit status, 128 + the signal when a signal ended it, -1 when it could not start.
    int exitCode = -1;
    std::string out, err;
};

/// Runs a program to its end with extra environment (an empty value removes the variable);
/// standard input is /dev/null, standard output and error go to stdout.txt and stderr.txt of
/// the folder and are read back.
ProgramOutcome runProgram(const std::string& program, const std::vector<std::string>& args, const std::string& folder,
                          const std::map<std::string, std::string>& env = {});

/// The game program: in RUDUVUZ_BINARY_DIR when that is set, else beside this test program
/// (both are built into the top of the build folder); empty when neither can be told.
std::string gameBinary();

}  // namespace testsupport

/*
 * Runs a child process synchronously and collects its exit code and output. The environment and
 * arguments are first built as strings, then exposed as the null-terminated pointer arrays that
 * posix_spawn takes. Output passes through files, so a talkative child cannot block on a full pipe
 * while the parent waits.
 */
#include "tests/support/RunProgram.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "tests/support/TempDir.h"

extern char** environ;

namespace testsupport {

ProgramOutcome runProgram(const std::string& program, const std::vector<std::string>& args, const std::string& folder,
                          const std::map<std::string, std::string>& env) {
    std::vector<std::string> envStrings;
    for (char** e = environ; *e; ++e) {
        std::string kv = *e;
        std::string key = kv.substr(0, kv.find('='));
        // Overridden names are left out here, so the loop below can add the new value without a
        // duplicate, or add nothing to remove the variable.
        if (!env.count(key)) envStrings.push_back(kv);
    }
    for (auto& [k, v] : env)
        if (!v.empty()) envStrings.push_back(k + "=" + v);
    std::vector<char*> envp;
    // These pointers refer into envStrings, which must not change until the spawn has returned.
    for (auto& s : envStrings) envp.push_back(s.data());
    envp.push_back(nullptr);
    // By convention the program's own path comes first, as argv[0].
    std::vector<std::string> argStrings = {program};
    argStrings.insert(argStrings.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (auto& s : argStrings) argv.push_back(s.data());
    argv.push_back(nullptr);

    std::string outPath = folder + "/stdout.txt", errPath = folder + "/stderr.txt";
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_addopen(&fa, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&fa, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&fa, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    pid_t pid = 0;
    ProgramOutcome o;
    // posix_spawn returns the error number itself, and it takes the path as given without
    // searching PATH.
    int rc = posix_spawn(&pid, program.c_str(), &fa, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&fa);
    if (rc != 0) {
        o.err = std::string("cannot start: ") + std::strerror(rc);
        return o;
    }
    int status = 0;
    // A signal handled by the test process can interrupt the wait, so it is retried.
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    // An exit with 3 gives 3; death by SIGKILL (9) gives 128 + 9 = 137.
    o.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    o.out = TempDir::read(outPath);
    o.err = TempDir::read(errPath);
    return o;
}

std::string gameBinary() {
    if (const char* dir = std::getenv("RUDUVUZ_BINARY_DIR"); dir && *dir) return std::string(dir) + "/ruduvuz";
    std::error_code ec;
    // On Linux this link names the running executable; the error code keeps a failure from
    // throwing.
    std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::string() : (self.parent_path() / "ruduvuz").string();
}

}  // namespace testsupport

#pragma once
// What the command-line tests share: a folder of the test's own, and the
// built program run on a standard input, its output, messages and status.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace prevod::testing {

struct CliRun {
    std::string out;
    std::string err;
    int status = -1;
};

class CliFixture : public ::testing::Test {
protected:
    // `prefix` names the test's folder under the system's temporary one.
    explicit CliFixture(std::string prefix)
        : prefix_(std::move(prefix))
    {
    }
    void SetUp() override
    {
        dir_ = std::filesystem::temp_directory_path() / (prefix_ + std::to_string(getpid()));
        std::filesystem::create_directories(dir_);
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }

    std::filesystem::path Write(const std::string& name, const std::string& bytes)
    {
        const std::filesystem::path path = dir_ / name;
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }

    static std::string Read(const std::filesystem::path& path)
    {
        std::ifstream file(path, std::ios::binary);
        std::stringstream text;
        text << file.rdbuf();
        return text.str();
    }

    // Runs the program with `arguments` and `input` on its standard input.
    CliRun Cli(const std::string& arguments, const std::string& input = "")
    {
        const std::filesystem::path in = Write("stdin.txt", input);
        const std::filesystem::path out = dir_ / "stdout.txt";
        const std::filesystem::path err = dir_ / "stderr.txt";
        const std::string command = std::string(PREVOD_CLI) + " " + arguments + " < " + in.string() + " > "
            + out.string() + " 2> " + err.string();
        const int raw = std::system(command.c_str());
        CliRun run;
        run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
        run.out = Read(out);
        run.err = Read(err);
        return run;
    }

    std::filesystem::path dir_;

private:
    std::string prefix_;
};

} // namespace prevod::testing

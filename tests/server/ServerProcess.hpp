// ServerProcess: the orvanta-server program as a child process of a test, its standard error
// collected, killed when the object goes.
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <regex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

// Starts the server binary with its standard error on a pipe, which a reader thread drains into a
// log guarded by one mutex. Callers wait for the listening line in that log, send signals and
// collect the exit status. wait() reaps the child and then joins the reader, so log() called
// afterwards returns everything that was read up to the end of the pipe.
extern char** environ;

namespace orvanta::server::testing {

using namespace std::chrono_literals;

class ServerProcess {
public:
    explicit ServerProcess(std::vector<std::string> args) {
        int pipeFds[2];
        if (::pipe2(pipeFds, O_CLOEXEC) != 0) throw std::runtime_error("pipe");
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        // The copy on descriptor 2 survives exec while O_CLOEXEC closes both original ends in the
        // child, so the child's exit can end the read loop once the parent's write end is closed.
        posix_spawn_file_actions_adddup2(&actions, pipeFds[1], 2);
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        args.insert(args.begin(), ORVANTA_SERVER_BINARY);
        std::vector<char*> argv;
        // These pointers go into the strings of args, so the program name has to be inserted
        // before they are taken.
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        if (posix_spawn(&pid_, ORVANTA_SERVER_BINARY, &actions, nullptr, argv.data(), environ) != 0)
            throw std::runtime_error("cannot start " ORVANTA_SERVER_BINARY);
        posix_spawn_file_actions_destroy(&actions);
        ::close(pipeFds[1]);
        reader_ = std::thread([this, fd = pipeFds[0]] {
            char buf[4096];
            ssize_t n;
            while ((n = ::read(fd, buf, sizeof buf)) > 0) {
                std::lock_guard lock(mutex_);
                log_.append(buf, static_cast<std::size_t>(n));
                changed_.notify_all();
            }
            ::close(fd);
            std::lock_guard lock(mutex_);
            eof_ = true;
            changed_.notify_all();
        });
    }
    ~ServerProcess() {
        // After wait() the pid is already reaped and may belong to another process, so it must not
        // be signalled again.
        if (pid_ > 0 && !exited_) {
            ::kill(pid_, SIGKILL);
            wait();
        }
        if (reader_.joinable()) reader_.join();
    }

    // The port from the "listening on" line, or 0 when the process ended first.
    std::uint16_t waitUntilListening() {
        static const std::regex listening(R"(listening on http://127\.0\.0\.1:(\d+)/api/)");
        std::unique_lock lock(mutex_);
        std::smatch m;
        // The text is searched before eof_ is looked at, so a line printed just before the exit
        // still counts. The match points into log_, so it is read under the lock. With no match
        // after 20 seconds the result is 0 as well.
        changed_.wait_for(lock, 20s, [&] { return std::regex_search(log_, m, listening) || eof_; });
        return m.empty() ? 0 : static_cast<std::uint16_t>(std::stoi(m[1]));
    }
    void signal(int sig) { ::kill(pid_, sig); }
    pid_t pid() const { return pid_; }
    // Exit code, or 128 + signal.
    int wait() {
        int status = 0;
        ::waitpid(pid_, &status, 0);
        exited_ = true;
        if (reader_.joinable()) reader_.join();
        // A child ended by SIGKILL (9) gives 137.
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }
    std::string log() {
        std::lock_guard lock(mutex_);
        return log_;
    }

private:
    pid_t pid_ = -1;
    bool exited_ = false;
    std::thread reader_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::string log_;
    bool eof_ = false;
};

}  // namespace orvanta::server::testing

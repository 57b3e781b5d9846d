// The two programs as a user runs them: command-line errors, a title run, and two MPI ranks
// reproducing a two-thread run.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace {

// What one shell command left behind. The code stays -1 when the pipe could not be opened or the
// process was ended by a signal, so neither case can match the exit codes 0, 1 and 2 that the
// tests expect.
struct Outcome {
    int code = -1;
    std::string out;
    std::string err;
};

Outcome runCommand(const std::string& command) {
    // popen hands back one stream only, so standard error takes a detour through a file. The
    // process id keeps test processes running side by side apart; calls inside one process reuse
    // the name, which works because they run one after another.
    const auto errPath = std::filesystem::temp_directory_path() / ("slotsim_err_" + std::to_string(::getpid()));
    Outcome o;
    FILE* pipe = ::popen((command + " 2>" + errPath.string()).c_str(), "r");
    if (!pipe) return o;
    std::array<char, 4096> buf{};
    size_t n;
    while ((n = std::fread(buf.data(), 1, buf.size(), pipe)) > 0) o.out.append(buf.data(), n);
    // pclose waits for the command to end, so the error file is complete before it is read below.
    const int status = ::pclose(pipe);
    o.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::ifstream err(errPath);
    std::stringstream ss;
    ss << err.rdbuf();
    o.err = ss.str();
    std::filesystem::remove(errPath);
    return o;
}

const std::string kSim = SLOTSIM_PATH;
const std::string kSmall = std::string(ORVANTA_TEST_FIXTURES_DIR) + "/sim/small";

// Counts newline characters, so a last line without its newline would not be counted.
int lines(const std::string& text) { return static_cast<int>(std::count(text.begin(), text.end(), '\n')); }

TEST(Slotsim, BadCommandLinesFailWithOneLineOnStandardError) {
    struct Case {
        std::string args;
        int code;
        const char* says;
    };
    // Code 2 goes with arguments refused as such, code 1 with a run that cannot start from
    // well-formed ones. In the last case a signed 64-bit total, about 9.2 x 10^18, is reached by a
    // bet of 10^12 after some 9.2 million games.
    const Case cases[] = {
        {"--folder " + kSmall + " --flag jadeCodexx", 2, "unknown flag \"jadeCodexx\""},
        {"--game Jade", 2, "unknown title \"Jade\""},
        {"--generations 10", 2, "give the sheets with --folder DIR or a title with --game TITLE"},
        {"--folder " + kSmall + " --threads 0", 2, "--threads"},
        {"--folder " + kSmall + " --bogus", 2, "--bogus"},
        {"--folder /nonexistent/folder", 1, "set-up failed: sheet \"Summary\""},
        {"--folder " + kSmall + " --flag jadeCodex --bet 1000000000000 --generations 1000m", 1,
         "more than the report's 64-bit totals hold"},
    };
    for (const auto& c : cases) {
        const auto o = runCommand(kSim + " " + c.args + " --no-progress-bar");
        EXPECT_EQ(o.code, c.code) << c.args;
        EXPECT_EQ(lines(o.err), 1) << c.args << ": " << o.err;
        EXPECT_NE(o.err.find(c.says), std::string::npos) << c.args << ": " << o.err;
    }
}

TEST(Slotsim, HelpListsTheOptions) {
    const auto o = runCommand(kSim + " --help");
    EXPECT_EQ(o.code, 0);
    for (const char* option : {"--folder", "--game", "--flag", "--generations", "--progress", "--bet", "--seed",
                               "--threads", "--exact", "--shuffle-stack", "--brute-force", "ZenithFlame27_2"}) {
        EXPECT_NE(o.out.find(option), std::string::npos) << option;
    }
}

TEST(Slotsim, PlaysATitleFromTheAssets) {
    const auto o = runCommand(kSim + " --game TwinEdge20 --generations 3k --progress x --seed 9 --threads 2 --no-progress-bar");
    ASSERT_EQ(o.code, 0) << o.err;
    EXPECT_NE(o.out.find("GameSettings/TwinEdgeCSV/Summary.csv"), std::string::npos);
    EXPECT_NE(o.out.find("Input file name: "), std::string::npos);
    EXPECT_NE(o.out.find("Total Number of Games:\t3000\n"), std::string::npos);
    EXPECT_NE(o.out.find("\nSeed:\t9\n"), std::string::npos);
    // The speed figure goes to standard error, which leaves standard output free of timings and
    // lets the MPI test compare it whole.
    EXPECT_NE(o.err.find("games/s"), std::string::npos);
}

TEST(SlotsimMpi, TwoRanksPrintTheReportOfTwoThreads) {
#if defined(SLOTSIM_MPI_PATH) && defined(MPIEXEC_PATH)
    const std::string mpirun = MPIEXEC_PATH;
    if (mpirun.empty() || !std::filesystem::exists(mpirun)) GTEST_SKIP() << "mpirun is not installed";
    const std::string args = " --folder " + kSmall + " --flag jadeCodex --generations 40k --progress 10k --seed 17 --exact --no-progress-bar";
    // Two ranks with one thread each must split the games as two streams do, hence the explicit
    // stream count on the other side. Oversubscribing lets both ranks start on a machine with a
    // single slot.
    const auto ranks = runCommand(mpirun + " --allow-run-as-root --oversubscribe --mca btl self,vader -np 2 " +
                                  SLOTSIM_MPI_PATH + args + " --threads 1");
    const auto threads = runCommand(kSim + args + " --threads 2 --streams 2");
    ASSERT_EQ(ranks.code, 0) << ranks.err;
    ASSERT_EQ(threads.code, 0) << threads.err;
    EXPECT_EQ(ranks.out, threads.out);
    EXPECT_NE(ranks.out.find("Exact Base Game RTP:\t"), std::string::npos);
#else
    GTEST_SKIP() << "slotsim-mpi is not built (Open MPI missing)";
#endif
}

}  // namespace

// The store the server tests run on. By default every test server opens a SQLite file in its
// own temporary folder; with ORVANTA_TEST_STORE=postgres (the "postgres" runs of the server test
// programs) it opens a fresh schema of a throwaway PostgreSQL cluster instead. The cluster is
// made with initdb in a temporary folder and started with pg_ctl once per test program, listens
// only on a Unix socket in that folder, and is stopped and removed when the program ends. When
// the program runs as root the cluster belongs to the `postgres` user (else `nobody`), as
// PostgreSQL refuses to run as root. Where PostgreSQL is not installed every test of the run is
// skipped with the reason.
#pragma once

#include <gtest/gtest.h>
#if __has_include(<libpq-fe.h>)
#include <libpq-fe.h>
#define ORVANTA_TEST_HAVE_LIBPQ 1
#endif
#include <fcntl.h>
#include <pwd.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

namespace orvanta::server::testing {

#if ORVANTA_TEST_HAVE_LIBPQ
inline bool onPostgres() {
    const char* store = std::getenv("ORVANTA_TEST_STORE");
    return store && std::string(store) == "postgres";
}

class PgCluster {
public:
    static PgCluster& instance() {
        static PgCluster cluster;
        return cluster;
    }
    bool available() const { return available_; }
    const std::string& reason() const { return reason_; }
    const std::filesystem::path& socketDir() const { return dir_; }

    // A connection string to a new, empty schema of the cluster's database.
    std::string freshDatabase() {
        static std::atomic<int> counter{0};
        const std::string schema = "t" + std::to_string(::getpid()) + "_" + std::to_string(counter++);
        admin("CREATE SCHEMA " + schema);
        return url() + "&options=-csearch_path%3D" + schema;
    }
    // The cluster's database, public schema.
    std::string url() const { return "postgresql://orvanta@/orvanta?host=" + dir_.string(); }
    // Runs SQL as the cluster's owner; throws on failure.
    void admin(const std::string& sql) {
        PGconn* c = PQconnectdb(("host=" + dir_.string() + " user=orvanta dbname=orvanta").c_str());
        PGresult* r = PQexec(c, sql.c_str());
        const bool ok = PQresultStatus(r) == PGRES_COMMAND_OK || PQresultStatus(r) == PGRES_TUPLES_OK;
        const std::string error = PQerrorMessage(c);
        PQclear(r);
        PQfinish(c);
        if (!ok) throw std::runtime_error(sql + ": " + error);
    }

    ~PgCluster() {
        if (!started_) return;
        run(pgctl_ + " -D " + (dir_ / "data").string() + " -m immediate stop >/dev/null 2>&1");
        std::filesystem::remove_all(dir_);
    }

private:
    PgCluster() {
        const std::string initdb = findInitdb();
        if (initdb.empty()) {
            reason_ = "PostgreSQL is not installed (no initdb on PATH or in /usr/lib/postgresql): install the "
                      "Debian package postgresql (./dev setup) to run the PostgreSQL store tests";
            return;
        }
        pgctl_ = (std::filesystem::path(initdb).parent_path() / "pg_ctl").string();
        char pattern[] = "/tmp/orv-pg-XXXXXX";
        if (!::mkdtemp(pattern)) {
            reason_ = "cannot make a temporary folder for the cluster";
            return;
        }
        dir_ = pattern;
        if (::geteuid() == 0) {
            const passwd* pw = ::getpwnam("postgres");
            if (!pw) pw = ::getpwnam("nobody");
            if (!pw || ::chown(dir_.c_str(), pw->pw_uid, pw->pw_gid) != 0) {
                reason_ = "running as root and no user to own the cluster";
                return;
            }
            as_ = std::string("runuser -u ") + pw->pw_name + " -- ";
        }
        const std::string data = (dir_ / "data").string();
        if (run(initdb + " -D " + data + " -A trust -U orvanta -E UTF8 --locale=C --no-sync >" +
                (dir_ / "initdb.log").string() + " 2>&1") != 0) {
            reason_ = "initdb failed: " + slurp(dir_ / "initdb.log");
            return;
        }
        const std::string options = "-k " + dir_.string() +
                                    " -c listen_addresses='' -c fsync=off -c synchronous_commit=off "
                                    "-c full_page_writes=off -c max_connections=300";
        if (run(pgctl_ + " -D " + data + " -l " + (dir_ / "server.log").string() + " -w -t 60 -o \"" + options +
                "\" start >/dev/null 2>&1") != 0) {
            reason_ = "pg_ctl could not start the cluster: " + slurp(dir_ / "server.log");
            return;
        }
        started_ = true;
        watchOver(data);
        PGconn* c = PQconnectdb(("host=" + dir_.string() + " user=orvanta dbname=postgres").c_str());
        PQclear(PQexec(c, "CREATE DATABASE orvanta"));
        PQfinish(c);
        available_ = true;
    }
    // A child that stops the cluster and removes its folder when this program ends in any way
    // (a crash or a kill included): it waits for the end of a pipe only this program holds.
    void watchOver(const std::string& data) {
        int fds[2];
        if (::pipe2(fds, O_CLOEXEC) != 0) return;
        const std::string command = as_ + pgctl_ + " -D " + data + " -m immediate stop >/dev/null 2>&1; rm -rf " +
                                    dir_.string();
        const pid_t pid = ::fork();
        if (pid == 0) {
            ::close(fds[1]);
            char byte;
            while (::read(fds[0], &byte, 1) > 0) {
            }
            ::execl("/bin/sh", "sh", "-c", command.c_str(), static_cast<char*>(nullptr));
            ::_exit(127);
        }
        ::close(fds[0]);
        if (pid < 0) ::close(fds[1]);  // the destructor still stops it on a normal end
    }
    int run(const std::string& command) const { return std::system((as_ + command).c_str()); }
    static std::string slurp(const std::filesystem::path& p) {
        std::ifstream in(p);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    static std::string findInitdb() {
        if (std::system("command -v initdb >/dev/null 2>&1") == 0) {
            std::unique_ptr<FILE, int (*)(FILE*)> pipe(::popen("command -v initdb", "r"), ::pclose);
            char buf[512] = {};
            if (pipe && std::fgets(buf, sizeof buf, pipe.get())) {
                std::string path(buf);
                while (!path.empty() && path.back() == '\n') path.pop_back();
                return std::filesystem::canonical(path).string();
            }
        }
        std::error_code ec;
        for (const auto& v : std::filesystem::directory_iterator("/usr/lib/postgresql", ec))
            if (std::filesystem::exists(v.path() / "bin/initdb")) return (v.path() / "bin/initdb").string();
        return {};
    }

    std::filesystem::path dir_;
    std::string pgctl_, as_, reason_;
    bool available_ = false, started_ = false;
};

// Starts the cluster before the first test of a postgres run, or skips every test.
class PgEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        if (!PgCluster::instance().available()) GTEST_SKIP() << PgCluster::instance().reason();
    }
};
inline const bool kPgEnvironment =
    onPostgres() && ::testing::AddGlobalTestEnvironment(new PgEnvironment) != nullptr;

#else
inline bool onPostgres() { return false; }
#endif

// The database a test server opens: `dir/name` on SQLite, a fresh schema on PostgreSQL.
inline std::string testDatabase(const std::filesystem::path& dir, const std::string& name = "server.db") {
#if ORVANTA_TEST_HAVE_LIBPQ
    if (onPostgres()) return PgCluster::instance().freshDatabase();
#endif
    return (dir / name).string();
}

}  // namespace orvanta::server::testing

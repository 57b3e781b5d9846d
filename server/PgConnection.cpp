#include "server/PgConnection.hpp"

#include "server/PgPipeline.hpp"

#include <libpq-fe.h>

#include <poll.h>

#include <cctype>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <cstring>
#include <vector>

namespace orvanta::server {

namespace {

constexpr Oid kInt8 = 20;
constexpr Oid kText = 25;
// Key of the advisory lock that serialises schema statements.
constexpr long long kSchemaLock = 0x4f52564e01LL;

std::string message(pg_conn* conn, const PGresult* res) {
    std::string m = res ? PQresultErrorMessage(res) : "";
    if (m.empty()) m = PQerrorMessage(conn);
    while (!m.empty() && (m.back() == '\n' || m.back() == ' ')) m.pop_back();
    return m;
}

// Throws for a result that is not a success; frees it in that case.
void check(pg_conn* conn, PGresult* res, const char* what) {
    const auto status = res ? PQresultStatus(res) : PGRES_FATAL_ERROR;
    if (status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK) return;
    const char* state = res ? PQresultErrorField(res, PG_DIAG_SQLSTATE) : nullptr;
    std::string text = std::string(what) + ": " + message(conn, res);
    PQclear(res);
    if (state && (std::strcmp(state, "40001") == 0 || std::strcmp(state, "40P01") == 0))
        throw SerializationFailure(text);
    throw DatabaseError(text);
}

bool wordChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

bool sameWord(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (std::toupper(static_cast<unsigned char>(a[i])) != b[i]) return false;
    return true;
}

bool isRead(std::string_view sql) {
    const auto p = sql.find_first_not_of(" \t\r\n(");
    return p != std::string_view::npos && sql.size() - p >= 6 && sameWord(sql.substr(p, 6), "SELECT");
}

class PgStatement : public Statement {
public:
    PgStatement(PgPipeline& pipe, std::string sql, int parameters, std::string name)
        : pipe_(pipe), sql_(std::move(sql)), name_(std::move(name)), read_(isRead(sql_)),
          values_(static_cast<std::size_t>(parameters)), bound_(static_cast<std::size_t>(parameters), 0) {}

    Statement& bind(int index, std::int64_t value) override {
        slot(index, kInt8) = std::to_string(value);
        return *this;
    }
    Statement& bind(int index, std::string_view text) override {
        slot(index, kText).assign(text.data(), text.size());
        return *this;
    }
    bool step() override {
        if (!reply_) reply_ = send();
        if (!reply_->ready) pipe_.sync();
        if (!reply_->result)
            throw DatabaseError("statement failed: an earlier statement of the transaction failed");
        return ++row_ < PQntuples(reply_->result);
    }
    void run() override {
        if (read_) {
            Statement::run();
        } else if (!reply_) {
            reply_ = send();  // answered with the next statement that waits
        }
    }
    void prefetch() override {
        if (read_ && !reply_) {
            std::string k = key();
            if (!pipe_.cached(k)) pipe_.remember(std::move(k), queue());
        }
    }
    std::int64_t int64(int column) const override {
        const char* v = PQgetvalue(reply_->result, row_, column);
        if (v[0] == 't' && v[1] == '\0') return 1;  // booleans read as 0 and 1
        std::int64_t out = 0;
        std::from_chars(v, v + std::strlen(v), out);
        return out;
    }
    std::string text(int column) const override {
        return std::string(PQgetvalue(reply_->result, row_, column),
                           static_cast<std::size_t>(PQgetlength(reply_->result, row_, column)));
    }
    bool isNull(int column) const override { return PQgetisnull(reply_->result, row_, column) != 0; }
    std::int64_t changes() const override {
        if (!reply_) return 0;
        if (!reply_->ready) pipe_.sync();
        const char* n = reply_->result ? PQcmdTuples(reply_->result) : nullptr;
        return n && *n ? std::atoll(n) : 0;
    }
    void reset() override {
        reply_.reset();
        row_ = -1;
        std::fill(bound_.begin(), bound_.end(), 0);
    }

private:
    std::string& slot(int index, Oid type) {
        if (index < 1 || index > static_cast<int>(values_.size()))
            throw DatabaseError("cannot bind: no parameter " + std::to_string(index) + " in " + sql_);
        const auto i = static_cast<std::size_t>(index - 1);
        bound_[i] = type;
        return values_[i];
    }
    // The statement and its bindings, as the pipeline keeps read answers.
    std::string key() const {
        std::string k = name_;
        for (std::size_t i = 0; i < values_.size(); ++i) {
            k += bound_[i] == kInt8 ? 'i' : bound_[i] == kText ? 't' : 'n';
            if (bound_[i]) k.append(std::to_string(values_[i].size())).append(1, ':').append(values_[i]);
        }
        return k;
    }
    // A read takes the answer the transaction already has for it, else is sent and remembered; a
    // write is sent and makes every remembered answer stale.
    PgPipeline::ReplyPtr send() {
        if (!read_) {
            pipe_.forgetReads();
            return queue();
        }
        std::string k = key();
        if (auto known = pipe_.cached(k)) return known;
        auto reply = queue();
        pipe_.remember(std::move(k), reply);
        return reply;
    }
    PgPipeline::ReplyPtr queue() {
        if (!prepared_) {
            // The types of the first bindings fix the parameters' types.
            prepared_ = true;
            pipe_.sendPrepare(name_, sql_, static_cast<int>(bound_.size()), bound_.data(), &prepared_);
        }
        std::vector<const char*> values(values_.size());
        for (std::size_t i = 0; i < values_.size(); ++i) values[i] = bound_[i] ? values_[i].c_str() : nullptr;
        return pipe_.sendPrepared(name_, static_cast<int>(values.size()), values.data());
    }

    PgPipeline& pipe_;
    std::string sql_, name_;
    bool read_;
    std::vector<std::string> values_;
    std::vector<Oid> bound_;  // 0 = unbound (NULL)
    bool prepared_ = false;
    PgPipeline::ReplyPtr reply_;
    int row_ = -1;
};

}  // namespace

std::string postgresSql(std::string_view in, int* parameters) {
    // SQLite's text clock, kept as the same text.
    std::string sql;
    for (std::size_t p = 0;;) {
        const auto q = in.find("datetime('now')", p);
        sql.append(in.substr(p, q == std::string_view::npos ? std::string_view::npos : q - p));
        if (q == std::string_view::npos) break;
        sql += "to_char(now() AT TIME ZONE 'UTC', 'YYYY-MM-DD HH24:MI:SS')";
        p = q + std::strlen("datetime('now')");
    }
    // Tokens: words, quoted texts and single characters.
    std::vector<std::string> tokens;
    for (std::size_t i = 0; i < sql.size();) {
        const char c = sql[i];
        std::size_t j = i + 1;
        if (c == '\'' || c == '"') {
            while (j < sql.size() && sql[j] != c) ++j;
            if (j < sql.size()) ++j;
        } else if (wordChar(c)) {
            while (j < sql.size() && wordChar(sql[j])) ++j;
        }
        tokens.emplace_back(sql.substr(i, j - i));
        i = j;
    }
    // Matches the words `pattern` from token `i` on (spaces between); returns the token after.
    auto match = [&](std::size_t i, std::initializer_list<std::string_view> pattern) -> std::size_t {
        if (!wordChar(tokens[i][0])) return 0;
        for (auto word : pattern) {
            while (i < tokens.size() && std::isspace(static_cast<unsigned char>(tokens[i][0]))) ++i;
            if (i >= tokens.size() || !sameWord(tokens[i], word)) return 0;
            ++i;
        }
        return i;
    };
    std::string out;
    int highest = 0;
    bool orIgnore = false;
    for (std::size_t i = 0; i < tokens.size();) {
        const std::string& t = tokens[i];
        if (t == "?" && i + 1 < tokens.size() && std::isdigit(static_cast<unsigned char>(tokens[i + 1][0]))) {
            out += '$';
            out += tokens[i + 1];
            highest = std::max(highest, std::atoi(tokens[i + 1].c_str()));
            i += 2;
        } else if (auto e = match(i, {"INTEGER", "PRIMARY", "KEY", "AUTOINCREMENT"})) {
            out += "BIGINT GENERATED BY DEFAULT AS IDENTITY PRIMARY KEY";
            i = e;
        } else if (auto e2 = match(i, {"INTEGER", "PRIMARY", "KEY"})) {
            out += "BIGINT GENERATED BY DEFAULT AS IDENTITY PRIMARY KEY";
            i = e2;
        } else if (sameWord(t, "INTEGER")) {
            out += "BIGINT";
            ++i;
        } else if (auto e3 = match(i, {"WITHOUT", "ROWID"})) {
            i = e3;
        } else if (auto e4 = match(i, {"INSERT", "OR", "IGNORE"})) {
            out += "INSERT";
            orIgnore = true;
            i = e4;
        } else {
            out += t;
            ++i;
        }
    }
    if (orIgnore) {
        while (!out.empty() && (std::isspace(static_cast<unsigned char>(out.back())) || out.back() == ';')) out.pop_back();
        out += " ON CONFLICT DO NOTHING";
    }
    if (parameters) *parameters = highest;
    return out;
}

PgConnection::PgConnection(const std::string& target, const std::string& described, Database::Sync sync)
    : described_(described), sync_(sync) {
    conn_ = PQconnectdb(target.c_str());
    if (!conn_ || PQstatus(conn_) != CONNECTION_OK) {
        std::string reason = conn_ ? message(conn_, nullptr) : "out of memory";
        PQfinish(conn_);
        conn_ = nullptr;
        throw DatabaseError("cannot open database " + described_ + ": " + reason);
    }
    // Notices (IF NOT EXISTS on an existing table) stay out of the log.
    PQsetNoticeProcessor(conn_, [](void*, const char*) {}, nullptr);
    pipe_ = std::make_unique<PgPipeline>(conn_);
    try {
        setUp();
    } catch (...) {
        PQfinish(conn_);
        conn_ = nullptr;
        throw;
    }
}

PgConnection::~PgConnection() {
    pipe_.reset();
    PQfinish(conn_);
}

void PgConnection::setUp() {
    if (PQpipelineStatus(conn_) != PQ_PIPELINE_OFF) PQexitPipelineMode(conn_);
    simple("SET client_encoding TO 'UTF8'");
    // Every statement is prepared once per connection and looks rows up by their keys, so the
    // one generic plan serves every binding; left to itself the database kept planning some of
    // the joined reads again for each binding (several percent of its CPU per spin).
    simple("SET plan_cache_mode TO force_generic_plan");
    if (sync_ == Database::Sync::Full) simple("SET synchronous_commit TO on");
    if (!PQenterPipelineMode(conn_))
        throw DatabaseError("cannot open database " + described_ + ": " + message(conn_, nullptr));
}

void PgConnection::simple(const char* sql) {
    PGresult* res = PQexec(conn_, sql);
    check(conn_, res, sql);
    PQclear(res);
}

std::unique_ptr<Statement> PgConnection::prepare(const char* sql) {
    int parameters = 0;
    std::string text = postgresSql(sql, &parameters);
    return std::make_unique<PgStatement>(*pipe_, std::move(text), parameters, "s" + std::to_string(++prepared_));
}

void PgConnection::execute(const char* sql) {
    // Schema statements are several commands in one text, which only the simple protocol takes.
    pipe_->sync();
    pipe_->forgetReads();
    PQexitPipelineMode(conn_);
    struct Back {
        pg_conn* conn;
        ~Back() { PQenterPipelineMode(conn); }
    } back{conn_};
    const std::string lock = "SELECT pg_advisory_xact_lock(" + std::to_string(kSchemaLock) + ")";
    simple(lock.c_str());
    const std::string text = postgresSql(sql);
    PGresult* res = PQexec(conn_, text.c_str());
    check(conn_, res, "statement failed");
    PQclear(res);
}

std::int64_t PgConnection::lastInsertId() {
    auto reply = control(lastval_, "lastval", "SELECT lastval()");
    pipe_->sync();
    if (!reply->result || PQntuples(reply->result) != 1) throw DatabaseError("no row inserted");
    return std::atoll(PQgetvalue(reply->result, 0, 0));
}

namespace {
class PgLease : public Lease {
public:
    explicit PgLease(pg_conn* conn) : conn_(conn) {}
    ~PgLease() override { PQfinish(conn_); }
    // A connection that stops answering (a stalled database, a network that drops packets
    // without closing) counts as lost once kLeaseAnswerTimeout has passed, so that the clock's
    // thread, which asks every second, is never held up for longer.
    bool healthy() override {
        if (PQstatus(conn_) != CONNECTION_OK || !PQsendQuery(conn_, "SELECT 1")) return false;
        const auto deadline = std::chrono::steady_clock::now() + PgConnection::kLeaseAnswerTimeout;
        bool ok = false;
        for (;;) {
            if (!PQconsumeInput(conn_)) return false;
            if (!PQisBusy(conn_)) {
                PGresult* res = PQgetResult(conn_);
                if (!res) break;
                ok = ok || PQresultStatus(res) == PGRES_TUPLES_OK;
                PQclear(res);
                continue;
            }
            const auto now = std::chrono::steady_clock::now();
            if (now >= deadline) return false;  // the answer is abandoned with the lease
            const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - now);
            pollfd p{PQsocket(conn_), POLLIN, 0};
            if (::poll(&p, 1, static_cast<int>(left.count())) < 0 && errno != EINTR) return false;
        }
        return ok && PQstatus(conn_) == CONNECTION_OK;
    }

private:
    pg_conn* conn_;
};
}  // namespace

std::unique_ptr<Lease> PgConnection::tryLease(const std::string& target, const std::string& described,
                                              std::int64_t key) {
    // The processes without the lease ask for it every second on the table's thread: a database
    // that does not answer must not hold that thread either. The target's own connect_timeout,
    // when it has one, comes later and wins.
    const std::string timeout = std::to_string(
        std::chrono::duration_cast<std::chrono::seconds>(kLeaseAnswerTimeout).count());
    const char* keywords[] = {"connect_timeout", "dbname", nullptr};
    const char* values[] = {timeout.c_str(), target.c_str(), nullptr};
    pg_conn* conn = PQconnectdbParams(keywords, values, /*expand_dbname=*/1);
    if (!conn || PQstatus(conn) != CONNECTION_OK) {
        std::string reason = conn ? message(conn, nullptr) : "out of memory";
        PQfinish(conn);
        throw DatabaseError("cannot open database " + described + ": " + reason);
    }
    const std::string sql = "SELECT pg_try_advisory_lock(" + std::to_string(key) + ")";
    PGresult* res = PQexec(conn, sql.c_str());
    const bool held = PQresultStatus(res) == PGRES_TUPLES_OK && PQgetvalue(res, 0, 0)[0] == 't';
    PQclear(res);
    if (!held) {
        PQfinish(conn);
        return nullptr;
    }
    return std::make_unique<PgLease>(conn);
}

std::shared_ptr<PgPipeline::Reply> PgConnection::control(bool& prepared, const char* name, const char* sql) {
    if (!prepared) {
        prepared = true;
        pipe_->sendPrepare(name, sql, 0, nullptr, &prepared);
    }
    return pipe_->sendPrepared(name, 0, nullptr);
}

void PgConnection::beginTransaction() {
    if (PQstatus(conn_) != CONNECTION_OK) {
        pipe_->drop();
        forgetStatements();
        prepared_ = 0;
        begin_ = commit_ = lastval_ = false;
        PQreset(conn_);
        if (PQstatus(conn_) != CONNECTION_OK)
            throw DatabaseError("lost the connection to " + described_ + ": " + message(conn_, nullptr));
        setUp();
    }
    pipe_->forgetReads();
    // Sent with the transaction's first statement.
    control(begin_, "begin", "BEGIN ISOLATION LEVEL REPEATABLE READ");
}

void PgConnection::commitTransaction() {
    // The writes not yet answered travel with the COMMIT; when one fails the database skips the
    // COMMIT, and the transaction is rolled back.
    control(commit_, "commit", "COMMIT");
    pipe_->forgetReads();
    pipe_->sync();
}

void PgConnection::rollbackTransaction() {
    pipe_->forgetReads();
    if (PQstatus(conn_) != CONNECTION_OK) {
        pipe_->drop();
        return;
    }
    // What is still queued is read first (its failure is the one being rolled back, or is of no
    // interest now): a ROLLBACK behind a failed command would be skipped with it.
    try {
        pipe_->sync();
    } catch (const DatabaseError&) {
    }
    try {
        pipe_->sendCommand("ROLLBACK");
        pipe_->sync();
    } catch (const DatabaseError&) {
        // A lost connection is opened again at the next transaction.
    }
}

}  // namespace orvanta::server

/*
 * Keeps analytics records in an SQLite database until they are uploaded. The constructor opens the
 * file and creates the tables; if that fails it leaves db_ null, and the record operations then
 * return zero, false or nothing. A record enters through Append with uploaded_at NULL, is handed
 * out by Waiting and leaves the waiting set through MarkUploaded, while CountAttempt leaves it
 * waiting. Waiting reserves nothing, so a batch has to be settled before the next one is asked
 * for, or the same records come back.
 */
#include "framework/analytics/EventQueue.h"

#include <sqlite3.h>

#include <filesystem>
#include <random>

#include "engine/log/Log.h"

namespace Kestrune::Analytics {

namespace {

// A NULL uploaded_at is what makes a record count as waiting, and the index on (uploaded_at, seq)
// lets the oldest of these be read in order without a sort. IF NOT EXISTS lets the script run on
// each open.
const char* kSchema = R"(
CREATE TABLE IF NOT EXISTS events(
  seq INTEGER PRIMARY KEY AUTOINCREMENT,
  service TEXT NOT NULL,
  kind TEXT NOT NULL,
  name TEXT NOT NULL,
  params TEXT NOT NULL,
  created_at TEXT NOT NULL DEFAULT (strftime('%Y-%m-%dT%H:%M:%fZ', 'now')),
  uploaded_at TEXT,
  attempts INTEGER NOT NULL DEFAULT 0);
CREATE INDEX IF NOT EXISTS events_waiting ON events(uploaded_at, seq);
CREATE TABLE IF NOT EXISTS meta(key TEXT PRIMARY KEY, value TEXT NOT NULL);
)";

// A prepared statement that finalises itself.
class Statement {
public:
    // A failed prepare leaves s_ null, which operator bool reports; finalising null does nothing.
    Statement(sqlite3* db, const char* sql) { sqlite3_prepare_v2(db, sql, -1, &s_, nullptr); }
    ~Statement() { sqlite3_finalize(s_); }
    sqlite3_stmt* get() const { return s_; }
    explicit operator bool() const { return s_ != nullptr; }
    // SQLITE_TRANSIENT makes SQLite copy the bytes, so v may go away before the step. Parameters
    // are numbered from 1, result columns from 0.
    void Text(int i, const std::string& v) {
        sqlite3_bind_text(s_, i, v.data(), static_cast<int>(v.size()), SQLITE_TRANSIENT);
    }
    std::string Column(int i) const {
        const unsigned char* t = sqlite3_column_text(s_, i);
        return t ? reinterpret_cast<const char*>(t) : "";
    }

private:
    sqlite3_stmt* s_ = nullptr;
};

}  // namespace

EventQueue::EventQueue(const std::string& path) : path_(path) {
    // An error here is not checked, because the open call below then fails and gives the reason.
    std::error_code ec;
    auto parent = std::filesystem::path(path).parent_path();
    if (!parent.empty()) std::filesystem::create_directories(parent, ec);
    if (sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) !=
        SQLITE_OK) {
        // SQLite normally hands back a handle even when opening fails, so the message is read
        // first and the handle still has to be closed.
        error_ = db_ ? sqlite3_errmsg(db_) : "out of memory";
        sqlite3_close(db_);
        db_ = nullptr;
        return;
    }
    sqlite3_busy_timeout(db_, 5000);
    // WAL: the uploader reads while the game writes; NORMAL sync keeps every committed
    // record through a killed process (only a power cut could take the last ones).
    if (!Exec("PRAGMA journal_mode=WAL;") || !Exec("PRAGMA synchronous=NORMAL;") ||
        !Exec(kSchema)) {
        sqlite3_close(db_);
        db_ = nullptr;
    }
}

EventQueue::~EventQueue() {
    sqlite3_close(db_);
}

bool EventQueue::Exec(const char* sql) {
    char* message = nullptr;
    if (sqlite3_exec(db_, sql, nullptr, nullptr, &message) == SQLITE_OK) return true;
    error_ = message ? message : sqlite3_errmsg(db_);
    sqlite3_free(message);
    return false;
}

// Two connections may both find no id. INSERT OR IGNORE keeps whichever row came first and the
// second read returns that row, so both callers end up with the same id.
std::string EventQueue::InstallId() {
    if (!db_) return {};
    {
        Statement q(db_, "SELECT value FROM meta WHERE key = 'install_id'");
        if (q && sqlite3_step(q.get()) == SQLITE_ROW) return q.Column(0);
    }
    std::random_device rd;
    std::string id;
    const char* hex = "0123456789abcdef";
    for (int i = 0; i < 32; ++i) id += hex[rd() % 16];
    Statement put(db_, "INSERT OR IGNORE INTO meta(key, value) VALUES('install_id', ?1)");
    put.Text(1, id);
    sqlite3_step(put.get());
    Statement again(db_, "SELECT value FROM meta WHERE key = 'install_id'");
    if (again && sqlite3_step(again.get()) == SQLITE_ROW) return again.Column(0);
    return id;
}

// No transaction is open here, so the INSERT commits on its own. AUTOINCREMENT numbers start at 1,
// which leaves 0 free to mean failure.
int64_t EventQueue::Append(const std::string& service, const std::string& kind,
                           const std::string& name, const std::string& params) {
    if (!db_) return 0;
    Statement s(db_, "INSERT INTO events(service, kind, name, params) VALUES(?1, ?2, ?3, ?4)");
    if (!s) return 0;
    s.Text(1, service);
    s.Text(2, kind);
    s.Text(3, name);
    s.Text(4, params);
    if (sqlite3_step(s.get()) != SQLITE_DONE) {
        Engine::Log::Error("analytics queue " + path_ + ": cannot record \"" + name +
                           "\": " + sqlite3_errmsg(db_));
        return 0;
    }
    // SQLite keeps this number per connection, so an insert made through another EventQueue cannot
    // change it.
    return sqlite3_last_insert_rowid(db_);
}

std::vector<QueuedRecord> EventQueue::Waiting(int limit) {
    std::vector<QueuedRecord> out;
    if (!db_) return out;
    Statement s(db_,
                "SELECT seq, service, kind, name, params, created_at FROM events "
                "WHERE uploaded_at IS NULL ORDER BY seq LIMIT ?1");
    if (!s) return out;
    sqlite3_bind_int(s.get(), 1, limit);
    while (sqlite3_step(s.get()) == SQLITE_ROW) {
        out.push_back({sqlite3_column_int64(s.get(), 0), s.Column(1), s.Column(2), s.Column(3),
                       s.Column(4), s.Column(5)});
    }
    return out;
}

int64_t EventQueue::WaitingCount() {
    if (!db_) return 0;
    Statement s(db_, "SELECT COUNT(*) FROM events WHERE uploaded_at IS NULL");
    return s && sqlite3_step(s.get()) == SQLITE_ROW ? sqlite3_column_int64(s.get(), 0) : 0;
}

// A failed step rolls the whole batch back, so its records stay waiting. A seq without a row
// changes nothing and does not count as a failure. The successful upload is counted as well: two
// failed attempts and then a success give attempts = 3.
bool EventQueue::MarkUploaded(const std::vector<int64_t>& seqs) {
    if (!db_ || seqs.empty()) return false;
    Exec("BEGIN");
    Statement s(db_,
                "UPDATE events SET uploaded_at = strftime('%Y-%m-%dT%H:%M:%fZ', 'now'), "
                "attempts = attempts + 1 WHERE seq = ?1");
    bool ok = static_cast<bool>(s);
    for (int64_t seq : seqs) {
        if (!ok) break;
        sqlite3_bind_int64(s.get(), 1, seq);
        ok = sqlite3_step(s.get()) == SQLITE_DONE;
        // A stepped statement must be reset before the next seq can be bound to it.
        sqlite3_reset(s.get());
    }
    Exec(ok ? "COMMIT" : "ROLLBACK");
    return ok;
}

// The result of each step is ignored, since the count is only informative here. The shared
// transaction makes a batch of 50 cost one commit instead of 50.
void EventQueue::CountAttempt(const std::vector<int64_t>& seqs) {
    if (!db_ || seqs.empty()) return;
    Exec("BEGIN");
    Statement s(db_, "UPDATE events SET attempts = attempts + 1 WHERE seq = ?1");
    for (int64_t seq : seqs) {
        if (!s) break;
        sqlite3_bind_int64(s.get(), 1, seq);
        sqlite3_step(s.get());
        sqlite3_reset(s.get());
    }
    Exec("COMMIT");
}

}  // namespace Kestrune::Analytics

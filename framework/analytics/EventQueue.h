// EventQueue: the offline queue of analytics records, one SQLite database in the data
// folder. Every record is committed the moment it is logged, so a quit, a crash or a dead
// network loses nothing; uploads mark records instead of deleting them, so a designer can
// open the file with sqlite3 and read what happened:
//
//   sqlite3 ~/.local/share/cragwatch/analytics.db
//     "SELECT seq, service, name, params, uploaded_at FROM events ORDER BY seq"  (one line)
//
// Records are numbered by seq (never reused); the install id plus seq names a record
// everywhere, which is what lets the collector keep each one exactly once.
// One EventQueue is one connection: use one per thread.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct sqlite3;

namespace Kestrune::Analytics {

struct QueuedRecord {
    int64_t seq = 0;
    std::string service;  // "analytics" or "attribution"
    std::string kind;     // "event", "ad_revenue", "start"
    std::string name;
    std::string params;  // a JSON object
    std::string createdAt;
};

class EventQueue {
public:
    // Opens (creating when missing) the database; Ok() tells whether that worked and
    // Error() why not.
    explicit EventQueue(const std::string& path);
    ~EventQueue();
    EventQueue(const EventQueue&) = delete;
    EventQueue& operator=(const EventQueue&) = delete;

    bool Ok() const { return db_ != nullptr; }
    const std::string& Error() const { return error_; }
    const std::string& Path() const { return path_; }
    // A random id made once per database.
    std::string InstallId();

    // Returns the new record's seq, or 0 when it could not be written (logged).
    int64_t Append(const std::string& service, const std::string& kind, const std::string& name,
                   const std::string& params);
    // The oldest records not yet uploaded, in seq order.
    std::vector<QueuedRecord> Waiting(int limit);
    int64_t WaitingCount();
    // Marks these records uploaded (one transaction).
    bool MarkUploaded(const std::vector<int64_t>& seqs);
    // Counts one failed upload attempt on each.
    void CountAttempt(const std::vector<int64_t>& seqs);

private:
    bool Exec(const char* sql);
    std::string path_;
    std::string error_;
    sqlite3* db_ = nullptr;
};

}  // namespace Kestrune::Analytics

#!/usr/bin/env python3
"""A small local analytics collector for development and tests.

It keeps every uploaded record exactly once (by install id and seq) in its own SQLite
database, in the order received, and can serve a remote-config document.

  POST /records   {"install": "...", "records": [{"seq": 1, "service": ..., ...}, ...]}
                  -> {"accepted": N, "duplicates": M}
  GET  /records   -> [{"install", "seq", "service", "kind", "name", "params", ...}, ...]
  GET  /config    -> the --config document as it is on disk (404 without one)
  GET  /health    -> "ok"

Options: --port 0 picks a free port; the chosen one is printed as
"collector listening on http://127.0.0.1:PORT" and written to --port-file.
--fail N answers 503 to the first N uploads; --drop N keeps the first N uploads but
closes the connection without answering (as a network cut after the server got them).
--delay S waits S seconds before answering GET /config.
"""

import argparse
import os
import json
import sqlite3
import sys
import threading
import time
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer

SCHEMA = """
CREATE TABLE IF NOT EXISTS received(
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  install TEXT NOT NULL,
  seq INTEGER NOT NULL,
  service TEXT NOT NULL,
  kind TEXT NOT NULL,
  name TEXT NOT NULL,
  params TEXT NOT NULL,
  created_at TEXT,
  received_at TEXT NOT NULL DEFAULT (strftime('%Y-%m-%dT%H:%M:%fZ', 'now')),
  UNIQUE(install, seq));
"""


class Store:
    def __init__(self, path):
        self.lock = threading.Lock()
        self.db = sqlite3.connect(path, check_same_thread=False)
        self.db.executescript(SCHEMA)
        self.db.commit()

    def add(self, install, records):
        accepted = duplicates = 0
        with self.lock:
            for r in records:
                cur = self.db.execute(
                    "INSERT OR IGNORE INTO received(install, seq, service, kind, name, params,"
                    " created_at) VALUES(?, ?, ?, ?, ?, ?, ?)",
                    (install, int(r["seq"]), str(r["service"]), str(r["kind"]), str(r["name"]),
                     json.dumps(r.get("params", {})), r.get("created_at")))
                if cur.rowcount:
                    accepted += 1
                else:
                    duplicates += 1
            self.db.commit()
        return accepted, duplicates

    def all(self):
        with self.lock:
            rows = self.db.execute(
                "SELECT install, seq, service, kind, name, params, created_at, received_at"
                " FROM received ORDER BY id").fetchall()
        keys = ("install", "seq", "service", "kind", "name", "params", "created_at",
                "received_at")
        out = []
        for row in rows:
            item = dict(zip(keys, row))
            item["params"] = json.loads(item["params"])
            out.append(item)
        return out


class Handler(BaseHTTPRequestHandler):
    server_version = "collector/1"

    def log_message(self, fmt, *args):
        if not self.server.quiet:
            sys.stderr.write("collector: " + (fmt % args) + "\n")

    def reply(self, status, body, content_type="application/json"):
        data = body if isinstance(body, bytes) else body.encode()
        self.send_response(status)
        self.send_header("Content-Type", content_type)
        self.send_header("Content-Length", str(len(data)))
        self.end_headers()
        self.wfile.write(data)

    def do_GET(self):
        if self.path == "/health":
            self.reply(200, "ok", "text/plain")
        elif self.path == "/records":
            self.reply(200, json.dumps(self.server.store.all()))
        elif self.path == "/config":
            if self.server.delay:
                time.sleep(self.server.delay)
            if not self.server.config:
                self.reply(404, '{"error": "no config document"}')
                return
            try:
                with open(self.server.config, "rb") as f:
                    self.reply(200, f.read())
            except OSError as e:
                self.reply(500, json.dumps({"error": str(e)}))
        else:
            self.reply(404, '{"error": "unknown path"}')

    def do_POST(self):
        if self.path != "/records":
            self.reply(404, '{"error": "unknown path"}')
            return
        length = int(self.headers.get("Content-Length", "0"))
        raw = self.rfile.read(length)
        with self.server.counter_lock:
            self.server.uploads += 1
            n = self.server.uploads
        if n <= self.server.fail:
            self.reply(503, '{"error": "not now"}')
            return
        try:
            body = json.loads(raw)
            install = str(body["install"])
            records = body["records"]
            if not isinstance(records, list):
                raise ValueError("records is not a list")
            accepted, duplicates = self.server.store.add(install, records)
        except (ValueError, KeyError, TypeError) as e:
            self.reply(400, json.dumps({"error": "bad upload: %s" % e}))
            return
        if n <= self.server.fail + self.server.drop:
            # Kept, but the answer never reaches the client.
            self.close_connection = True
            self.connection.shutdown(2)
            return
        self.reply(200, json.dumps({"accepted": accepted, "duplicates": duplicates}))


def main():
    p = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    p.add_argument("--host", default="127.0.0.1")
    p.add_argument("--port", type=int, default=8765)
    p.add_argument("--db", default="collector.db", help="where received records are kept")
    p.add_argument("--config", help="remote-config JSON document served at /config")
    p.add_argument("--port-file", help="write the chosen port here once listening")
    p.add_argument("--fail", type=int, default=0)
    p.add_argument("--drop", type=int, default=0)
    p.add_argument("--delay", type=float, default=0.0)
    p.add_argument("--quiet", action="store_true")
    a = p.parse_args()

    server = ThreadingHTTPServer((a.host, a.port), Handler)
    server.daemon_threads = True
    server.store = Store(a.db)
    server.config = a.config
    server.fail = a.fail
    server.drop = a.drop
    server.delay = a.delay
    server.quiet = a.quiet
    server.uploads = 0
    server.counter_lock = threading.Lock()
    port = server.server_address[1]
    if a.port_file:
        with open(a.port_file + ".tmp", "w") as f:
            f.write(str(port))
        os.replace(a.port_file + ".tmp", a.port_file)
    print("collector listening on http://%s:%d" % (a.host, port), flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass


if __name__ == "__main__":
    main()

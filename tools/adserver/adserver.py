#!/usr/bin/env python3
"""Local ad server for the desktop ad network SDK: serves ad fill (a creative image and a
revenue figure per format), records impressions, and serves generated pictures for the
mock ad screens. Standard library only.

    tools/adserver/adserver.py [--port 8765] [--fill-rate 1.0] [--latency 0] [--duration 2]

The first line on stdout is "listening on http://HOST:PORT" (with --port 0 the system picks
a free port). Endpoints:

    GET  /v1/init?key=K&user=U          {"ok": true}
    GET  /v1/fill?format=F&unit=U       {"fill": true, "adId", "revenue", "network",
                                         "placement", "creative", "duration"}
                                        or {"fill": false, "error": "no fill"}
    GET  /creative/<format>/<adId>.png  the ad's picture
    POST /v1/impression                 {"adId", "format", "unit", "user"} -> {"ok": true}
    GET  /v1/impressions                every impression recorded, in order
    POST /v1/control                    change fillRate, latency, duration, revenue at runtime
    GET  /image/<width>/<height>?seed=N a generated picture of that size
"""

import argparse
import json
import random
import struct
import sys
import threading
import time
import zlib
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer
from urllib.parse import parse_qs, urlparse

FORMATS = ("rewarded", "interstitial", "appopen", "banner")
# Revenue per impression in dollars, by format (a rough eCPM / 1000).
DEFAULT_REVENUE = {"rewarded": 0.012, "interstitial": 0.008, "appopen": 0.005, "banner": 0.0004}


def png(width, height, rows):
    """Encodes an RGB picture given as `height` rows of 3 * `width` bytes."""
    raw = b"".join(b"\x00" + row for row in rows)
    chunk = lambda tag, data: (struct.pack(">I", len(data)) + tag + data +
                               struct.pack(">I", zlib.crc32(tag + data) & 0xFFFFFFFF))
    header = struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) +
            chunk(b"IDAT", zlib.compress(raw, 6)) + chunk(b"IEND", b""))


def picture(width, height, seed):
    """A two-colour gradient with rings, different for every seed. Colours are worked out
    per 8x8 block and repeated, so a full-screen picture takes milliseconds."""
    rng = random.Random(seed)
    a = [rng.randint(30, 230) for _ in range(3)]
    b = [rng.randint(30, 230) for _ in range(3)]
    cx, cy = rng.uniform(0.2, 0.8) * width, rng.uniform(0.2, 0.8) * height
    ring = max(8.0, min(width, height) / rng.uniform(4, 9))
    block = 8
    rows = []
    for by in range(0, height, block):
        row = bytearray()
        for bx in range(0, width, block):
            x, y = bx + block / 2, by + block / 2
            t = min(1.0, (x / width + y / height) / 2)
            d = ((x - cx) ** 2 + (y - cy) ** 2) ** 0.5
            lift = 28 if int(d / ring) % 2 == 0 else 0
            colour = bytes(min(255, int(a[i] * (1 - t) + b[i] * t) + lift) for i in range(3))
            row += colour * min(block, width - bx)
        rows.extend([bytes(row)] * min(block, height - by))
    return png(width, height, rows)


class State:
    def __init__(self, fill_rate, latency, duration, seed):
        self.lock = threading.Lock()
        self.fill_rate = fill_rate
        self.latency = latency
        self.duration = duration
        self.revenue = dict(DEFAULT_REVENUE)
        self.rng = random.Random(seed)
        self.next_id = 0
        self.ads = {}  # adId -> served fill
        self.impressions = []


class Handler(BaseHTTPRequestHandler):
    server_version = "adserver/1"

    def log_message(self, fmt, *args):
        if self.server.verbose:
            sys.stderr.write("adserver: " + (fmt % args) + "\n")

    def send(self, status, body, content_type="application/json"):
        data = json.dumps(body).encode() if content_type == "application/json" else body
        self.send_response(status)
        self.send_header("Content-Type", content_type)
        self.send_header("Content-Length", str(len(data)))
        self.end_headers()
        self.wfile.write(data)

    def read_json(self):
        length = int(self.headers.get("Content-Length") or 0)
        try:
            body = json.loads(self.rfile.read(length) or b"{}")
            return body if isinstance(body, dict) else None
        except ValueError:
            return None

    def do_GET(self):
        url = urlparse(self.path)
        query = {k: v[-1] for k, v in parse_qs(url.query).items()}
        parts = [p for p in url.path.split("/") if p]
        state = self.server.state
        if url.path == "/v1/init":
            return self.send(200, {"ok": True})
        if url.path == "/v1/fill":
            fmt = query.get("format", "")
            if fmt not in FORMATS:
                return self.send(400, {"error": "unknown format " + repr(fmt)})
            with state.lock:
                latency, fill = state.latency, state.rng.random() < state.fill_rate
                if fill:
                    state.next_id += 1
                    ad_id = "%s-%d" % (fmt, state.next_id)
                    ad = {"fill": True, "adId": ad_id, "revenue": state.revenue[fmt],
                          "network": "local", "placement": "", "duration": state.duration,
                          "creative": "/creative/%s/%s.png" % (fmt, ad_id)}
                    state.ads[ad_id] = dict(ad, format=fmt, unit=query.get("unit", ""))
            if latency > 0:
                time.sleep(latency)
            return self.send(200, ad if fill else {"fill": False, "error": "no fill"})
        if url.path == "/v1/impressions":
            with state.lock:
                return self.send(200, list(state.impressions))
        if len(parts) == 3 and parts[0] == "creative":
            size = (320, 50) if parts[1] == "banner" else (360, 640)
            return self.send(200, picture(size[0], size[1], parts[2]), "image/png")
        if len(parts) == 3 and parts[0] == "image":
            try:
                w, h = int(parts[1]), int(parts[2])
            except ValueError:
                return self.send(400, {"error": "size must be two whole numbers"})
            if not (1 <= w <= 2048 and 1 <= h <= 2048):
                return self.send(400, {"error": "size out of range 1..2048"})
            return self.send(200, picture(w, h, query.get("seed", "0")), "image/png")
        return self.send(404, {"error": "not found"})

    def do_POST(self):
        url = urlparse(self.path)
        body = self.read_json()
        state = self.server.state
        if body is None:
            return self.send(400, {"error": "expected a JSON object"})
        if url.path == "/v1/impression":
            with state.lock:
                ad = state.ads.pop(str(body.get("adId", "")), None)
                if ad is None:
                    return self.send(409, {"error": "unknown or already shown ad"})
                record = {"adId": ad["adId"], "format": ad["format"], "unit": body.get("unit", ""),
                          "user": body.get("user", ""), "revenue": ad["revenue"],
                          "network": ad["network"], "time": time.time()}
                state.impressions.append(record)
            return self.send(200, {"ok": True, "revenue": record["revenue"]})
        if url.path == "/v1/control":
            with state.lock:
                state.fill_rate = float(body.get("fillRate", state.fill_rate))
                state.latency = float(body.get("latency", state.latency))
                state.duration = float(body.get("duration", state.duration))
                for fmt, value in (body.get("revenue") or {}).items():
                    if fmt in state.revenue:
                        state.revenue[fmt] = float(value)
            return self.send(200, {"ok": True})
        return self.send(404, {"error": "not found"})


def main():
    p = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    p.add_argument("--host", default="127.0.0.1")
    p.add_argument("--port", type=int, default=8765)
    p.add_argument("--fill-rate", type=float, default=1.0, help="chance that a request is filled")
    p.add_argument("--latency", type=float, default=0.0, help="seconds before a fill answers")
    p.add_argument("--duration", type=float, default=2.0, help="seconds a full-screen ad plays")
    p.add_argument("--seed", type=int, default=None, help="seed of the fill draws")
    p.add_argument("--verbose", action="store_true", help="log every request to stderr")
    args = p.parse_args()
    server = ThreadingHTTPServer((args.host, args.port), Handler)
    server.daemon_threads = True
    server.verbose = args.verbose
    server.state = State(args.fill_rate, args.latency, args.duration, args.seed)
    host, port = server.server_address[:2]
    print("listening on http://%s:%d" % (host, port), flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass


if __name__ == "__main__":
    main()

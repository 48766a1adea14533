#!/usr/bin/env python3
"""A music-search service whose songs arrive slowly, for pictures of the window mid-download.

Answers the search path with three songs for any keyword (or as many as the first argument says,
up to six); every address serves 8 MiB at about 256 KiB/s with its length stated. Prints the port
it listens on, then serves until killed.
Usage: scripts/slow_song_service.py [SONGS]
"""
import http.server
import json
import sys
import time

ALL_SONGS = [("晴天的信", "林沐川", "04:12"), ("纸飞机", "苏晚晴", "03:35"), ("山那边", "林沐川", "05:01"),
             ("北岸的灯", "林沐川", "03:21"), ("雨后", "苏晚晴", "04:05"), ("风筝", "顾南星", "03:48")]
SONGS = ALL_SONGS[:int(sys.argv[1]) if len(sys.argv) > 1 else 3]
SIZE = 8 * 1024 * 1024
CHUNK = 16 * 1024
PAUSE = CHUNK / (256 * 1024)


class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.0"

    def do_GET(self):
        if self.path.startswith("/music/search/wy/1"):
            host = self.headers.get("Host")
            records = []
            for number, (name, artist, length) in enumerate(SONGS):
                base = f"http://{host}/slow/{number}"
                records.append({"SongName": name, "Artist": artist, "Length": length,
                                "FlacUrl": base + "/flac", "SqUrl": base + "/sq",
                                "HqUrl": base + "/hq", "LqUrl": base + "/lq"})
            body = json.dumps({"code": 200, "data": records}, ensure_ascii=False, separators=(",", ":")).encode()
            self.send_response(200)
            self.send_header("Content-Type", "application/json")
            self.send_header("Content-Length", str(len(body)))
            self.end_headers()
            self.wfile.write(body)
            return
        self.send_response(200)
        self.send_header("Content-Type", "audio/mpeg")
        self.send_header("Content-Length", str(SIZE))
        self.end_headers()
        sent = 0
        try:
            while sent < SIZE:
                self.wfile.write(b"\0" * CHUNK)
                sent += CHUNK
                time.sleep(PAUSE)
        except (BrokenPipeError, ConnectionResetError):
            pass

    def log_message(self, *args):
        pass


server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
print(server.server_address[1], flush=True)
server.serve_forever()

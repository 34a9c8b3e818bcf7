#!/usr/bin/env python3
"""A loopback HTTP server for the remote-config tests.

Serves the files of the folder given as its argument, and two special paths:
/status/N answers with HTTP status N and no document, /silent accepts the
request and never answers. Binds 127.0.0.1 on a free port and prints the port
on its first line of output; runs until it is terminated.
"""
import http.server
import os
import sys
import threading


class Handler(http.server.SimpleHTTPRequestHandler):
    def do_GET(self):
        if self.path.startswith("/status/"):
            self.send_error(int(self.path.split("/")[2]))
        elif self.path == "/silent":
            threading.Event().wait()
        else:
            super().do_GET()

    def log_message(self, *args):
        pass


def main():
    os.chdir(sys.argv[1])
    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
    server.daemon_threads = True
    print(server.server_address[1], flush=True)
    server.serve_forever()


if __name__ == "__main__":
    main()

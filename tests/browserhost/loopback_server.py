#!/usr/bin/env python3
"""A small web server on 127.0.0.1 for the host's tests: it serves a folder and a few faulty answers.

usage: loopback_server.py FOLDER [--tls CERT KEY] [--log FILE] [--silent]
Prints the port it listens on as the first line of its output, then serves until killed. With --log, the
path of every GET is appended to FILE, one a line, as it arrives. With --silent it serves nothing: it accepts
every connection and never reads from it nor answers (with --log, "connection" is noted for each).
  /missing          404
  /cut.wrl          announces 1000 bytes, sends 10 and closes
  /to-file          302 to file:///etc/hostname
  /to-ftp           302 to ftp://127.0.0.1/x.wrl
  /to-controls      302 to a URL holding control bytes: http://127.0.0.1/x\x01y\x1b[31m.wrl
  /hop/N/PATH       N redirects, then PATH of the folder
  /slow.wrl         answers after 30 seconds
  /huge.wrl         announces 300 MiB, sends 10 bytes and closes
  /auth             "welcome" for the user "ann" with the password "secret", else 401 asking for them
  /slow             a chunked body of 4 chunks of 1000 bytes ("s"), 0.2 s apart
  /gated/PATH       PATH of the folder with its length announced: the first half at once, the rest once the
                    file PATH.go exists in the folder
  /gated-chunked/PATH  the same in chunks, its length not announced
  /wait/MS/PATH     PATH of the folder after MS milliseconds (a server that takes its time over each answer)
  /trickle/PATH     PATH of the folder with its length announced, one byte every half second
  /drip/RATE/PATH   PATH of the folder with its length announced, at RATE bytes a second
  /headers-only/PATH  the headers of PATH (200, its length announced), then nothing
  /to-silent/PATH   302 to PATH on 127.0.0.2 at the server's port, where a server accepts every connection and
                    never answers (with --log, "connection" is noted for each)
"""
import base64
import http.server
import os
import socket
import ssl
import sys
import threading
import time


class Handler(http.server.SimpleHTTPRequestHandler):
    def log_message(self, *args):
        pass

    def redirect(self, where):
        self.send_response(302)
        self.send_header("Location", where)
        self.send_header("Content-Length", "0")
        self.end_headers()

    def body_of(self, name):
        """The bytes of the folder's file `name`, or None after a 404."""
        try:
            with open(name, "rb") as f:
                return f.read()
        except OSError:
            self.send_error(404)
            return None

    def gated(self, chunked, name):
        body = self.body_of(name)
        if body is None:
            return
        half = len(body) // 2
        self.protocol_version = "HTTP/1.1"
        self.send_response(200)
        if chunked:
            self.send_header("Transfer-Encoding", "chunked")
        else:
            self.send_header("Content-Length", str(len(body)))
        self.send_header("Connection", "close")
        self.end_headers()
        self.close_connection = True

        def send(part):
            if chunked and part:
                self.wfile.write(b"%x\r\n" % len(part) + part + b"\r\n")
            elif part:
                self.wfile.write(part)
            self.wfile.flush()

        try:
            send(body[:half])
            # The gate is the test's to open; the limit only keeps a forgotten one from holding the server.
            for _ in range(12000):
                if os.path.exists(name + ".go"):
                    break
                time.sleep(0.05)
            send(body[half:])
            if chunked:
                self.wfile.write(b"0\r\n\r\n")
                self.wfile.flush()
        except (BrokenPipeError, ConnectionResetError):
            pass  # the client gave up on it

    def answer_with_length(self, name):
        """Sends the headers of a 200 answer announcing the file's whole length: its body, or None (a 404 was sent)."""
        body = self.body_of(name)
        if body is None:
            return None
        self.send_response(200)
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.close_connection = True
        return body

    def trickle(self, name):
        body = self.answer_with_length(name)
        if body is None:
            return
        try:
            for i in range(len(body)):
                self.wfile.write(body[i:i + 1])
                self.wfile.flush()
                time.sleep(0.5)
        except (BrokenPipeError, ConnectionResetError):
            pass  # the client gave up on it

    def drip(self, rate, name):
        body = self.answer_with_length(name)
        if body is None:
            return
        start = time.monotonic()
        sent = 0
        try:
            while sent < len(body):
                due = min(len(body), int((time.monotonic() - start) * rate))
                if due > sent:
                    self.wfile.write(body[sent:due])
                    self.wfile.flush()
                    sent = due
                time.sleep(0.05)
        except (BrokenPipeError, ConnectionResetError):
            pass  # the client gave up on it

    def headers_only(self, name):
        if self.answer_with_length(name) is None:
            return
        self.wfile.flush()
        # The body never comes; the client gives up, or the server is killed.
        self.rfile.read(1)

    def do_GET(self):
        if LOG:
            with open(LOG, "a") as log:
                log.write(self.path + "\n")
        if self.path in ("/cut.wrl", "/huge.wrl"):
            self.send_response(200)
            self.send_header("Content-Length", "1000" if self.path == "/cut.wrl" else str(300 << 20))
            self.end_headers()
            self.wfile.write(b"#VRML V1.0")
            self.wfile.flush()
            self.close_connection = True
            return
        if self.path == "/slow.wrl":
            time.sleep(30)
            self.send_error(404)
            return
        if self.path == "/auth":
            if self.headers.get("Authorization") == "Basic " + base64.b64encode(b"ann:secret").decode():
                self.send_response(200)
                self.send_header("Content-Length", "7")
                self.end_headers()
                self.wfile.write(b"welcome")
                return
            self.send_response(401)
            self.send_header("WWW-Authenticate", 'Basic realm="tazel"')
            self.send_header("Content-Length", "0")
            self.end_headers()
            return
        if self.path == "/slow":
            self.protocol_version = "HTTP/1.1"
            self.send_response(200)
            self.send_header("Transfer-Encoding", "chunked")
            self.send_header("Connection", "close")
            self.end_headers()
            self.close_connection = True
            try:
                for _ in range(4):
                    self.wfile.write(b"3e8\r\n" + b"s" * 1000 + b"\r\n")
                    self.wfile.flush()
                    time.sleep(0.2)
                self.wfile.write(b"0\r\n\r\n")
            except (BrokenPipeError, ConnectionResetError):
                pass  # the client gave up on it
            return
        if self.path.startswith(("/gated/", "/gated-chunked/")):
            self.gated(self.path.startswith("/gated-chunked/"), self.path.split("/", 2)[2])
            return
        if self.path.startswith("/trickle/"):
            self.trickle(self.path.split("/", 2)[2])
            return
        if self.path.startswith("/drip/"):
            parts = self.path.split("/", 3)
            self.drip(int(parts[2]), parts[3])
            return
        if self.path.startswith("/headers-only/"):
            self.headers_only(self.path.split("/", 2)[2])
            return
        if self.path.startswith("/to-silent/"):
            self.redirect("http://127.0.0.2:%d/%s" % (self.server.server_address[1], self.path.split("/", 2)[2]))
            return
        if self.path.startswith("/wait/"):
            parts = self.path.split("/", 3)
            time.sleep(int(parts[2]) / 1000.0)
            self.path = "/" + (parts[3] if len(parts) > 3 else "")
        if self.path == "/missing":
            self.send_error(404)
            return
        if self.path == "/to-file":
            self.redirect("file:///etc/hostname")
            return
        if self.path == "/to-ftp":
            self.redirect("ftp://127.0.0.1/x.wrl")
            return
        if self.path == "/to-controls":
            self.redirect("http://127.0.0.1/x\x01y\x1b[31m.wrl")
            return
        if self.path.startswith("/hop/"):
            parts = self.path.split("/", 3)
            count = int(parts[2])
            rest = parts[3] if len(parts) > 3 else ""
            self.redirect("/" + rest if count <= 1 else "/hop/%d/%s" % (count - 1, rest))
            return
        super().do_GET()


LOG = None


def hold_connections(listener):
    """Accepts every connection on `listener` and never reads from it nor answers."""
    held = []
    while True:
        connection, _ = listener.accept()
        held.append(connection)  # open and unanswered until the server is killed
        if LOG:
            with open(LOG, "a") as log:
                log.write("connection\n")


def serve_silently():
    listener = socket.socket()
    listener.bind(("127.0.0.1", 0))
    listener.listen(64)
    print(listener.getsockname()[1], flush=True)
    hold_connections(listener)


def main():
    global LOG
    folder = sys.argv[1]
    if "--log" in sys.argv[2:]:
        LOG = os.path.abspath(sys.argv[sys.argv.index("--log") + 1])
    os.chdir(folder)
    if "--silent" in sys.argv[2:]:
        serve_silently()
        return
    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
    if len(sys.argv) >= 5 and sys.argv[2] == "--tls":
        context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
        context.load_cert_chain(sys.argv[3], sys.argv[4])
        server.socket = context.wrap_socket(server.socket, server_side=True)
    # The server /to-silent/ leads to: the same port on another loopback address.
    silent = socket.socket()
    try:
        silent.bind(("127.0.0.2", server.server_address[1]))
        silent.listen(64)
        threading.Thread(target=hold_connections, args=(silent,), daemon=True).start()
    except OSError:
        pass  # taken: /to-silent/ then leads to a refused connection, which its tests tell

    print(server.server_address[1], flush=True)
    server.serve_forever()


if __name__ == "__main__":
    main()

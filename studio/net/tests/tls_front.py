#!/usr/bin/env python3
"""TLS front of the network tests.

Wine's Schannel speaks TLS only as a client, so the HTTPS side of the tests' loopback
server runs here, on the host: connections to the TLS port on 127.0.0.1 are
decrypted and relayed to the plain test server whose port the test names on the
control port ("backend <port>" answered "ok").

    tls_front.py <openssl> -- <command...>

Makes a throw-away certificate for "localhost" in the working folder (tls-ca.pem;
the key is loaded and deleted at once) and a second, unrelated one
(tls-other-ca.pem) that a client must not accept for this server. Runs the command
with STUDIO_TLS_FRONT="<tls port> <control port>" and exits with its exit code.
"""
import os
import select
import socket
import ssl
import subprocess
import sys
import threading

backend_port = None


def make_certificate(openssl, cert, key):
    subprocess.run([openssl, "req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "2",
                    "-subj", "/CN=localhost", "-addext", "subjectAltName=DNS:localhost",
                    "-keyout", key, "-out", cert],
                   check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)


def relay(context, raw):
    # One thread per connection does every TLS call: an SSL object must not be
    # read and written from two threads at once.
    try:
        raw.settimeout(30)
        tls = context.wrap_socket(raw, server_side=True)
        plain = socket.create_connection(("127.0.0.1", backend_port), timeout=30)
    except (OSError, ssl.SSLError):
        raw.close()
        return
    try:
        while True:
            readable = [tls] if tls.pending() else select.select([tls, plain], [], [], 60)[0]
            if not readable:
                break
            if tls in readable:
                data = tls.recv(65536)
                if not data:
                    break
                plain.sendall(data)
            if plain in readable:
                data = plain.recv(65536)
                if not data:
                    tls.settimeout(2)
                    tls.unwrap()
                    break
                tls.sendall(data)
    except (OSError, ssl.SSLError, ValueError):
        pass
    for s in (tls, plain):
        try:
            s.close()
        except OSError:
            pass


def serve_tls(context, listener):
    while True:
        raw, _ = listener.accept()
        threading.Thread(target=relay, args=(context, raw), daemon=True).start()


def serve_control(listener):
    global backend_port
    while True:
        conn, _ = listener.accept()
        with conn, conn.makefile("rw", newline="\n") as f:
            for line in f:
                parts = line.split()
                if len(parts) == 2 and parts[0] == "backend":
                    backend_port = int(parts[1])
                    f.write("ok\n")
                    f.flush()


def listen():
    s = socket.socket()
    s.bind(("127.0.0.1", 0))
    s.listen(64)
    return s


def main():
    if len(sys.argv) < 4 or sys.argv[2] != "--":
        sys.exit("usage: tls_front.py <openssl> -- <command...>")
    openssl, command = sys.argv[1], sys.argv[3:]
    make_certificate(openssl, "tls-ca.pem", "tls-key.pem")
    make_certificate(openssl, "tls-other-ca.pem", "tls-other-key.pem")
    os.remove("tls-other-key.pem")
    context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    context.load_cert_chain("tls-ca.pem", "tls-key.pem")
    os.remove("tls-key.pem")

    tls_listener, control_listener = listen(), listen()
    threading.Thread(target=serve_tls, args=(context, tls_listener), daemon=True).start()
    threading.Thread(target=serve_control, args=(control_listener,), daemon=True).start()
    env = dict(os.environ)
    env["STUDIO_TLS_FRONT"] = "%d %d" % (tls_listener.getsockname()[1], control_listener.getsockname()[1])
    sys.stdout.flush()
    sys.exit(subprocess.call(command, env=env))


if __name__ == "__main__":
    main()

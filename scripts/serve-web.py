#!/usr/bin/env python3
"""Serves the web build (build/web/site) on http://127.0.0.1:8080/.

--https also serves it on this machine's network address over https, with a self-signed
certificate made by openssl, so a phone on the same network gets a secure origin (the camera
and the wake lock need one). --lan serves plain http there instead (no camera, no wake lock).
"""
import argparse
import functools
import gzip
import io
import http.server
import ipaddress
import os
import socket
import ssl
import subprocess
import sys
import threading

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))

TYPES = {
    '.wasm': 'application/wasm',
    '.js': 'text/javascript',
    '.mjs': 'text/javascript',
    '.webmanifest': 'application/manifest+json',
    '.json': 'application/json',
    '.html': 'text/html; charset=utf-8',
    '.css': 'text/css',
    '.svg': 'image/svg+xml',
    '.png': 'image/png',
    '.jpg': 'image/jpeg',
    '.mp3': 'audio/mpeg',
    '.ttf': 'font/ttf',
    '.otf': 'font/otf',
    '.txt': 'text/plain; charset=utf-8',
    '.xml': 'application/xml',
    '.his': 'text/plain; charset=utf-8',
}


# Sent gzipped to a browser that takes it: the app's code and text (pictures and sounds are packed already).
COMPRESSED = {'.wasm', '.js', '.mjs', '.html', '.css', '.json', '.webmanifest', '.svg', '.txt', '.xml', '.ttf', '.otf', '.ttc'}
_gzipped = {}  # path -> (mtime, size, bytes)
_gzipped_lock = threading.Lock()


def gzipped(path):
    stat = os.stat(path)
    with _gzipped_lock:
        hit = _gzipped.get(path)
        if hit and hit[0] == stat.st_mtime_ns and hit[1] == stat.st_size:
            return hit[2]
    with open(path, 'rb') as f:
        data = gzip.compress(f.read(), compresslevel=6, mtime=0)
    with _gzipped_lock:
        _gzipped[path] = (stat.st_mtime_ns, stat.st_size, data)
    return data


class Handler(http.server.SimpleHTTPRequestHandler):
    extensions_map = dict(http.server.SimpleHTTPRequestHandler.extensions_map, **TYPES)
    quiet = False

    def send_head(self):
        path = self.translate_path(self.path)
        if os.path.isdir(path):
            path = os.path.join(path, 'index.html')
        accepts = 'gzip' in self.headers.get('Accept-Encoding', '')
        if not (accepts and os.path.splitext(path)[1] in COMPRESSED and os.path.isfile(path)):
            return super().send_head()
        if not self.path.split('?', 1)[0].endswith('/') and os.path.isdir(self.translate_path(self.path)):
            return super().send_head()  # the redirect to the folder's address
        try:
            data = gzipped(path)
        except OSError:
            return super().send_head()
        self.send_response(200)
        self.send_header('Content-Type', self.guess_type(path))
        self.send_header('Content-Encoding', 'gzip')
        self.send_header('Content-Length', str(len(data)))
        self.send_header('Vary', 'Accept-Encoding')
        self.end_headers()
        return io.BytesIO(data)

    def end_headers(self):
        # Revalidate every time: a rebuilt file is seen at once, an unchanged one costs a 304.
        self.send_header('Cache-Control', 'no-cache')
        # Cross-origin isolation, for SharedArrayBuffer should the app use threads.
        self.send_header('Cross-Origin-Opener-Policy', 'same-origin')
        self.send_header('Cross-Origin-Embedder-Policy', 'require-corp')
        self.send_header('X-Content-Type-Options', 'nosniff')
        super().end_headers()

    def log_message(self, fmt, *args):
        if not self.quiet:
            super().log_message(fmt, *args)


def lan_address():
    """The address other machines reach this one at; a UDP connect picks the route, sending nothing."""
    with socket.socket(socket.AF_INET, socket.SOCK_DGRAM) as s:
        try:
            s.connect(('192.0.2.1', 9))
            address = s.getsockname()[0]
        except OSError:
            return None
    return None if ipaddress.ip_address(address).is_loopback else address


def certificate(folder, address):
    """A self-signed certificate for the LAN address, made again when the address changes."""
    os.makedirs(folder, exist_ok=True)
    cert, key, stamp = (os.path.join(folder, n) for n in ('cert.pem', 'key.pem', 'address.txt'))
    made_for = open(stamp).read().strip() if os.path.exists(stamp) else None
    if not (os.path.exists(cert) and os.path.exists(key) and made_for == address):
        subprocess.run(['openssl', 'req', '-x509', '-newkey', 'rsa:2048', '-nodes', '-sha256', '-days', '825',
                        '-keyout', key, '-out', cert, '-subj', '/CN=Tapdown on ' + address,
                        '-addext', 'subjectAltName=IP:%s,DNS:localhost' % address,
                        '-addext', 'extendedKeyUsage=serverAuth'],
                       check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.chmod(key, 0o600)
        with open(stamp, 'w') as f:
            f.write(address + '\n')
    fingerprint = subprocess.run(['openssl', 'x509', '-in', cert, '-noout', '-fingerprint', '-sha256'],
                                 check=True, capture_output=True, text=True).stdout.strip().split('=', 1)[-1]
    return cert, key, fingerprint


def serve(server):
    threading.Thread(target=server.serve_forever, daemon=True).start()


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument('--site', default=os.path.join(ROOT, 'build', 'web', 'site'), help='folder to serve')
    parser.add_argument('--port', type=int, default=8080, help='http port on 127.0.0.1 (default 8080)')
    parser.add_argument('--https', action='store_true', help='also serve https on the LAN address (self-signed)')
    parser.add_argument('--https-port', type=int, default=8443, help='its port (default 8443)')
    parser.add_argument('--lan', action='store_true', help='also serve plain http on the LAN address')
    parser.add_argument('--quiet', action='store_true', help='no request log')
    options = parser.parse_args()

    if not os.path.isfile(os.path.join(options.site, 'index.html')):
        sys.exit('serve-web: %s holds no index.html; build the web target first (./scripts/run.sh --web)'
                 % options.site)
    Handler.quiet = options.quiet
    handler = functools.partial(Handler, directory=options.site)
    http.server.ThreadingHTTPServer.allow_reuse_address = True
    try:
        local = http.server.ThreadingHTTPServer(('127.0.0.1', options.port), handler)
    except OSError as e:
        sys.exit('serve-web: cannot listen on 127.0.0.1:%d: %s' % (options.port, e.strerror))
    print('Tapdown: http://127.0.0.1:%d/' % local.server_address[1], flush=True)

    address = lan_address()
    if options.https or options.lan:
        if not address:
            sys.exit('serve-web: this machine has no network address a phone could reach')
        if options.lan:
            lan = http.server.ThreadingHTTPServer((address, options.port), handler)
            serve(lan)
            print('On a phone on the same network: http://%s:%d/ (no camera or wake lock over plain http)'
                  % (address, options.port), flush=True)
        if options.https:
            cert, key, fingerprint = certificate(os.path.join(os.path.dirname(options.site), 'cert'), address)
            secure = http.server.ThreadingHTTPServer((address, options.https_port), handler)
            context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
            context.load_cert_chain(cert, key)
            secure.socket = context.wrap_socket(secure.socket, server_side=True)
            serve(secure)
            print('On a phone on the same network: https://%s:%d/' % (address, options.https_port))
            print('  The certificate is self-signed: accept the browser\'s warning once, after checking')
            print('  that its SHA-256 fingerprint is %s' % fingerprint, flush=True)
    elif address:
        print('A phone on the same network: ./scripts/run.sh --web --https (then https://%s:%d/)'
              % (address, options.https_port), flush=True)
    try:
        local.serve_forever()
    except KeyboardInterrupt:
        pass


if __name__ == '__main__':
    main()

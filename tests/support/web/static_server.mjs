// A static file server on 127.0.0.1 for the browser test: the folder the web build made, with
// the types a browser insists on (application/wasm for streaming compilation).
import { createServer } from 'node:http';
import { readFile } from 'node:fs/promises';
import { extname, join, normalize } from 'node:path';

const kTypes = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.css': 'text/css; charset=utf-8',
  '.wasm': 'application/wasm',
  '.png': 'image/png',
  '.webmanifest': 'application/manifest+json',
};

// Resolves to { server, url, bytesServed(), setReachable(yes) } once listening on a free port.
// prefix: the folder's path on the server ('/game/': at http://127.0.0.1:PORT/game/). While not
// reachable the server drops every connection unanswered, as a network that is gone would.
export function serveFolder(folder, { prefix = '/' } = {}) {
  let bytes = 0;
  let reachable = true;
  const server = createServer(async (request, response) => {
    if (!reachable) {
      request.socket.destroy();
      return;
    }
    const full = decodeURIComponent(new URL(request.url, 'http://localhost').pathname);
    if (!full.startsWith(prefix)) {
      response.writeHead(404, { 'Content-Type': 'text/plain' });
      response.end('not found');
      return;
    }
    const path = full.slice(prefix.length - 1);
    const relative = normalize(path === '/' ? '/index.html' : path).replace(/^(\.\.[/\\])+/, '');
    try {
      const body = await readFile(join(folder, relative));
      bytes += body.length;
      response.writeHead(200, { 'Content-Type': kTypes[extname(relative)] || 'application/octet-stream',
                                'Cache-Control': 'no-store' });
      response.end(body);
    } catch {
      response.writeHead(404, { 'Content-Type': 'text/plain' });
      response.end('not found');
    }
  });
  return new Promise((resolve) => {
    server.listen(0, '127.0.0.1', () => {
      resolve({
        server,
        url: `http://127.0.0.1:${server.address().port}${prefix}`,
        bytesServed: () => bytes,
        setReachable: (yes) => {
          reachable = yes;
          if (!yes) {
            server.closeIdleConnections();
          }
        },
      });
    });
  });
}

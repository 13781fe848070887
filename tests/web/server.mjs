// A static server for the web build on 127.0.0.1, with the routes a test adds (the promotion server's
// answers, the run scripts), and a log of what was asked.
import http from 'node:http';
import fs from 'node:fs';
import path from 'node:path';

const types = {
  '.html': 'text/html; charset=utf-8', '.js': 'text/javascript', '.mjs': 'text/javascript',
  '.wasm': 'application/wasm', '.data': 'application/octet-stream', '.png': 'image/png',
  '.json': 'application/json', '.script': 'text/plain; charset=utf-8', '.txt': 'text/plain',
};

// routes: { '/path': (request, response, url) => void } answered before files under root; a key that
// ends with '*' answers every path that starts with what comes before it.
export function startServer(root, routes = {}) {
  const asked = [];
  const server = http.createServer((req, res) => {
    const url = new URL(req.url, 'http://127.0.0.1');
    asked.push(url.pathname);
    const prefix = Object.keys(routes).find((k) => k.endsWith('*') && url.pathname.startsWith(k.slice(0, -1)));
    const route = routes[url.pathname] || routes[prefix];
    if (route) return route(req, res, url);
    const file = path.normalize(path.join(root, decodeURIComponent(url.pathname === '/' ? '/index.html' : url.pathname)));
    if (!file.startsWith(path.normalize(root + path.sep))) {
      res.writeHead(403).end();
      return;
    }
    fs.readFile(file, (error, bytes) => {
      if (error) {
        res.writeHead(404, { 'Content-Type': 'text/plain' }).end('not found');
        return;
      }
      res.writeHead(200, { 'Content-Type': types[path.extname(file)] || 'application/octet-stream',
                           'Cache-Control': 'no-store' });
      res.end(bytes);
    });
  });
  return new Promise((resolve) => {
    server.listen(0, '127.0.0.1', () => {
      const origin = `http://127.0.0.1:${server.address().port}`;
      resolve({ origin, asked, close: () => new Promise((r) => server.close(r)) });
    });
  });
}

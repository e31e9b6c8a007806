// Serves the browser build (build/web) on the loopback address with the types a browser needs
// to stream-compile the game (application/wasm) and the encodings a real host would use: each
// file is compressed once, brotli or gzip by what the browser accepts, so what the phone
// downloads is what the tests measure.
//
//   node tests/web/serve.mjs [--root DIR] [--port N]     (port 0 picks a free one)
import { createServer } from 'node:http';
import { readFileSync, statSync, realpathSync } from 'node:fs';
import { extname, join, resolve, sep } from 'node:path';
import { brotliCompressSync, gzipSync, constants as zlib } from 'node:zlib';
import { fileURLToPath } from 'node:url';

const types = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.mjs': 'text/javascript; charset=utf-8',
  '.wasm': 'application/wasm',
  '.json': 'application/json; charset=utf-8',
  '.css': 'text/css; charset=utf-8',
  '.data': 'application/octet-stream',
  '.png': 'image/png',
  '.svg': 'image/svg+xml',
  '.ico': 'image/x-icon',
  '.ogg': 'audio/ogg',
  '.wav': 'audio/wav',
  '.txt': 'text/plain; charset=utf-8',
  '.webmanifest': 'application/manifest+json',
};
// Pictures and Ogg sound are compressed already; a second pass only costs time.
const precompressed = new Set(['.png', '.ogg', '.ico']);

// Compressed bodies, kept while the file's size and time stay the same.
const cache = new Map();

function encoded(file, stat, encoding) {
  const key = `${file}\0${encoding}`;
  const hit = cache.get(key);
  if (hit && hit.mtimeMs === stat.mtimeMs && hit.size === stat.size) return hit.body;
  const raw = readFileSync(file);
  const body =
    encoding === 'br'
      ? brotliCompressSync(raw, {
          params: { [zlib.BROTLI_PARAM_QUALITY]: 9, [zlib.BROTLI_PARAM_SIZE_HINT]: raw.length },
        })
      : encoding === 'gzip'
        ? gzipSync(raw, { level: 9 })
        : raw;
  cache.set(key, { mtimeMs: stat.mtimeMs, size: stat.size, body });
  return body;
}

function pickEncoding(header, ext) {
  if (precompressed.has(ext) || !types[ext]) return 'identity';
  const accepted = String(header || '')
    .split(',')
    .map((s) => s.trim().split(';')[0]);
  if (accepted.includes('br')) return 'br';
  if (accepted.includes('gzip')) return 'gzip';
  return 'identity';
}

// The file a request names, or null when it lies outside the root (.. or a link out of it).
function resolveInside(root, urlPath) {
  let path;
  try {
    path = decodeURIComponent(urlPath.split('?')[0]);
  } catch {
    return null;
  }
  if (path.includes('\0')) return null;
  let file = resolve(root, '.' + path);
  try {
    if (statSync(file).isDirectory()) file = join(file, 'index.html');
    file = realpathSync(file);
  } catch {
    return null;
  }
  return file === root || file.startsWith(root + sep) ? file : null;
}

export function startServer({ root, port = 0, host = '127.0.0.1', quiet = true } = {}) {
  const base = realpathSync(resolve(root));
  const server = createServer((req, res) => {
    if (req.method !== 'GET' && req.method !== 'HEAD') {
      res.writeHead(405, { Allow: 'GET, HEAD' }).end();
      return;
    }
    const file = resolveInside(base, new URL(req.url, 'http://x').pathname);
    const stat = file && statSync(file, { throwIfNoEntry: false });
    if (!stat || !stat.isFile()) {
      res.writeHead(404, { 'Content-Type': 'text/plain; charset=utf-8' }).end('not found\n');
      if (!quiet) console.log(`404 ${req.url}`);
      return;
    }
    const ext = extname(file).toLowerCase();
    const encoding = pickEncoding(req.headers['accept-encoding'], ext);
    const body = encoded(file, stat, encoding);
    const headers = {
      'Content-Type': types[ext] || 'application/octet-stream',
      'Content-Length': body.length,
      'Cache-Control': 'no-cache',
      'X-Content-Type-Options': 'nosniff',
      Vary: 'Accept-Encoding',
    };
    if (encoding !== 'identity') headers['Content-Encoding'] = encoding;
    res.writeHead(200, headers);
    res.end(req.method === 'HEAD' ? undefined : body);
    if (!quiet) console.log(`200 ${req.url} ${body.length} bytes${encoding === 'identity' ? '' : ' ' + encoding}`);
  });
  return new Promise((done, fail) => {
    server.once('error', fail);
    server.listen(port, host, () => {
      const { port: actual } = server.address();
      done({ url: `http://${host}:${actual}/`, close: () =>
          new Promise((r) => {
            server.close(r);
            server.closeAllConnections();
          }), server });
    });
  });
}

// Compresses every servable file ahead of the first visit, so a page load measures the network
// and the game, not this server.
export function warm(root, files) {
  for (const name of files) {
    const file = resolve(root, name);
    const stat = statSync(file, { throwIfNoEntry: false });
    if (!stat || !stat.isFile()) continue;
    const ext = extname(file).toLowerCase();
    for (const encoding of ['br', 'gzip']) if (pickEncoding(encoding, ext) === encoding) encoded(file, stat, encoding);
  }
}

if (process.argv[1] && resolve(process.argv[1]) === fileURLToPath(import.meta.url)) {
  const args = process.argv.slice(2);
  const option = (name, fallback) => {
    const i = args.indexOf(name);
    return i >= 0 && i + 1 < args.length ? args[i + 1] : fallback;
  };
  const here = fileURLToPath(new URL('.', import.meta.url));
  const root = resolve(option('--root', join(here, '..', '..', 'build', 'web')));
  const port = Number(option('--port', '8080'));
  if (!Number.isInteger(port) || port < 0 || port > 65535) {
    console.error(`serve: --port takes a number from 0 to 65535, not "${option('--port')}"`);
    process.exit(2);
  }
  if (!statSync(join(root, 'index.html'), { throwIfNoEntry: false })) {
    console.error(`serve: ${join(root, 'index.html')} does not exist; build the web preset first`);
    process.exit(1);
  }
  const { readdirSync } = await import('node:fs');
  warm(root, readdirSync(root));
  try {
    const { url } = await startServer({ root, port, quiet: false });
    console.log(`Busline is served at ${url} (Ctrl-C stops it)`);
  } catch (e) {
    console.error(`serve: cannot listen on 127.0.0.1:${port}: ${e.message}`);
    process.exit(1);
  }
}

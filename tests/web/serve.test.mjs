// The page's server: the types and encodings a browser needs, and nothing outside its folder.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { mkdtempSync, mkdirSync, writeFileSync, symlinkSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { request } from 'node:http';
import { brotliDecompressSync, gunzipSync } from 'node:zlib';
import { startServer } from './serve.mjs';

function get(url, path, headers = {}) {
  return new Promise((done, fail) => {
    const u = new URL(url);
    // A raw path, so that ".." reaches the server as a client could send it.
    const r = request({ host: u.hostname, port: u.port, path, headers }, (res) => {
      const parts = [];
      res.on('data', (d) => parts.push(d));
      res.on('end', () => done({ status: res.statusCode, headers: res.headers, body: Buffer.concat(parts) }));
    });
    r.on('error', fail);
    r.end();
  });
}

const wasm = Buffer.concat([Buffer.from([0, 0x61, 0x73, 0x6d, 1, 0, 0, 0]), Buffer.alloc(4000, 7)]);

async function withSite(body) {
  const outside = mkdtempSync(join(tmpdir(), 'busline-outside-'));
  const root = mkdtempSync(join(tmpdir(), 'busline-site-'));
  writeFileSync(join(outside, 'secret.txt'), 'not for the page');
  writeFileSync(join(root, 'index.html'), '<!doctype html><title>Busline</title>');
  writeFileSync(join(root, 'busline.wasm'), wasm);
  writeFileSync(join(root, 'busline.data'), Buffer.alloc(20000, 1));
  mkdirSync(join(root, 'icons'));
  writeFileSync(join(root, 'icons', 'bus.png'), Buffer.from([0x89, 0x50, 0x4e, 0x47]));
  symlinkSync(join(outside, 'secret.txt'), join(root, 'link.txt'));
  const server = await startServer({ root });
  try {
    await body(server.url);
  } finally {
    await server.close();
    rmSync(root, { recursive: true, force: true });
    rmSync(outside, { recursive: true, force: true });
  }
}

test('each file comes with its type, compressed as the browser accepts', () =>
  withSite(async (url) => {
    const cases = [
      { path: '/', accept: 'gzip, deflate, br', type: 'text/html; charset=utf-8', encoding: 'br' },
      { path: '/busline.wasm', accept: 'gzip', type: 'application/wasm', encoding: 'gzip' },
      { path: '/busline.wasm', accept: '', type: 'application/wasm', encoding: undefined },
      { path: '/busline.data', accept: 'br', type: 'application/octet-stream', encoding: 'br' },
      { path: '/icons/bus.png', accept: 'br', type: 'image/png', encoding: undefined },
    ];
    for (const c of cases) {
      const r = await get(url, c.path, c.accept ? { 'accept-encoding': c.accept } : {});
      assert.equal(r.status, 200, c.path);
      assert.equal(r.headers['content-type'], c.type, c.path);
      assert.equal(r.headers['content-encoding'], c.encoding, `${c.path} with "${c.accept}"`);
      assert.equal(Number(r.headers['content-length']), r.body.length, c.path);
      const plain = c.encoding === 'br' ? brotliDecompressSync(r.body) : c.encoding === 'gzip' ? gunzipSync(r.body) : r.body;
      if (c.path === '/busline.wasm') assert.deepEqual(plain, wasm, 'the module arrives whole');
    }
  }));

test('nothing outside the folder is served, however the path is spelt', () =>
  withSite(async (url) => {
    for (const path of ['/../secret.txt', '/%2e%2e/secret.txt', '/icons/..%2f..%2fsecret.txt', '/link.txt', '/%00', '/%E0%A4%A', '/missing.js']) {
      const r = await get(url, path);
      assert.equal(r.status, 404, path);
      assert.ok(!r.body.toString().includes('not for the page'), path);
    }
    const post = await new Promise((done) => {
      const u = new URL(url);
      const r = request({ host: u.hostname, port: u.port, path: '/', method: 'POST' }, (res) => done(res.statusCode));
      r.end('x');
    });
    assert.equal(post, 405);
  }));

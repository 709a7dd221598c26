// The static server (serve.mjs) on a small site of its own: compressed copies by Accept-Encoding,
// cache headers and validators, and the requests it must refuse, each followed by one it must still
// answer. Raw sockets, so that a malformed request reaches the server exactly as sent.
import { test, before, after } from "node:test";
import assert from "node:assert/strict";
import fs from "node:fs";
import net from "node:net";
import os from "node:os";
import path from "node:path";
import zlib from "node:zlib";
import { serve, IMMUTABLE, REVALIDATED } from "./serve.mjs";

let dir, outside, site;
before(async () => {
  dir = fs.mkdtempSync(path.join(os.tmpdir(), "kerbside-serve-"));
  outside = fs.mkdtempSync(path.join(os.tmpdir(), "kerbside-outside-"));
  const root = path.join(dir, "site");
  fs.mkdirSync(path.join(root, "sub"), { recursive: true });
  fs.writeFileSync(path.join(root, "index.html"), "<!doctype html><title>page</title>\n");
  const js = Buffer.from("console.log('kerbside');\n".repeat(200));
  fs.writeFileSync(path.join(root, "app.0123456789.js"), js);
  fs.writeFileSync(path.join(root, "app.0123456789.js.br"), zlib.brotliCompressSync(js));
  fs.writeFileSync(path.join(root, "app.0123456789.js.gz"), zlib.gzipSync(js));
  fs.writeFileSync(path.join(root, "sub", "inside.txt"), "inside\n");
  fs.writeFileSync(path.join(outside, "secret.txt"), "secret\n");
  fs.writeFileSync(path.join(dir, "beside.txt"), "beside the site\n");
  // Links out of the folder, to a file and to a folder; and one that stays inside.
  fs.symlinkSync(path.join(outside, "secret.txt"), path.join(root, "secret.txt"));
  fs.symlinkSync(outside, path.join(root, "out"));
  fs.symlinkSync(path.join(root, "sub", "inside.txt"), path.join(root, "alias.txt"));
  site = await serve(root, 0);
});
after(async () => {
  await new Promise((r) => site?.server.close(r));
  fs.rmSync(dir, { recursive: true, force: true });
  fs.rmSync(outside, { recursive: true, force: true });
});

// One raw request; resolves to { status, headers, body } (body as a Buffer).
function raw(text) {
  return new Promise((resolve, reject) => {
    const socket = net.connect(site.server.address().port, "127.0.0.1");
    const chunks = [];
    socket.on("data", (c) => chunks.push(c));
    socket.on("error", reject);
    socket.on("close", () => {
      const all = Buffer.concat(chunks);
      const split = all.indexOf("\r\n\r\n");
      const head = all.subarray(0, split < 0 ? all.length : split).toString("latin1").split("\r\n");
      const status = Number((head[0].match(/^HTTP\/1\.1 (\d{3})/) || [])[1] || 0);
      const headers = {};
      for (const line of head.slice(1)) {
        const at = line.indexOf(":");
        if (at > 0) headers[line.slice(0, at).toLowerCase()] = line.slice(at + 1).trim();
      }
      resolve({ status, headers, body: split < 0 ? Buffer.alloc(0) : all.subarray(split + 4) });
    });
    socket.write(text);
    socket.setTimeout(10000, () => socket.destroy());
  });
}
const get = (target, extra = "") => raw(`GET ${target} HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n${extra}\r\n`);

test("sends the brotli or gzip copy the request accepts, with the cache headers for each kind of file", async () => {
  const br = await get("/app.0123456789.js", "Accept-Encoding: gzip, deflate, br\r\n");
  assert.equal(br.status, 200);
  assert.equal(br.headers["content-encoding"], "br");
  assert.equal(br.headers["cache-control"], IMMUTABLE);
  assert.match(br.headers["vary"] || "", /Accept-Encoding/i);
  assert.match(br.headers["content-type"], /javascript/);
  assert.equal(zlib.brotliDecompressSync(br.body).toString(), "console.log('kerbside');\n".repeat(200));

  const gz = await get("/app.0123456789.js", "Accept-Encoding: gzip\r\n");
  assert.equal(gz.headers["content-encoding"], "gzip");
  assert.equal(zlib.gunzipSync(gz.body).length, 25 * 200);

  const plain = await get("/app.0123456789.js");
  assert.equal(plain.headers["content-encoding"], undefined);
  assert.equal(plain.body.length, 25 * 200);

  // The page is revalidated, and a validator answers 304 with no body.
  const page = await get("/");
  assert.equal(page.status, 200);
  assert.equal(page.headers["cache-control"], REVALIDATED);
  assert.ok(page.headers["etag"], "the page has an ETag");
  const again = await get("/", `If-None-Match: ${page.headers["etag"]}\r\n`);
  assert.equal(again.status, 304);
  assert.equal(again.body.length, 0);
});

test("refuses malformed paths, escapes and symbolic links out of the folder, and keeps serving", async () => {
  const refused = [
    ["/%00", 400],
    ["/index.html%00.js", 400],
    ["/%", 400],
    ["/%E0%A4%A", 400],
    ["/..%2fbeside.txt", 400],
    ["/sub/../../beside.txt", 400],
    ["/%2e%2e/beside.txt", 400],
    ["/sub%5c..%5c..%5cbeside.txt", 400],
    ["/secret.txt", 403],
    ["/out/secret.txt", 403],
    ["/missing.js", 404],
  ];
  for (const [target, status] of refused) {
    const r = await get(target);
    assert.equal(r.status, status, `${target} answered ${r.status}`);
    assert.ok(!r.body.toString().includes("secret") && !r.body.toString().includes("beside the site"), target);
    // The server is still there, and still right.
    const ok = await get("/sub/inside.txt");
    assert.equal(ok.status, 200, `after ${target}`);
    assert.equal(ok.body.toString(), "inside\n");
  }
  // A link that stays inside the folder is an ordinary file.
  assert.equal((await get("/alias.txt")).body.toString(), "inside\n");
});

test("survives requests that are not HTTP, and methods it does not serve", async () => {
  for (const text of ["\x00\x01\x02garbage\r\n\r\n", "GET\r\n\r\n", "GET / HTTP/1.1\r\nHost: x\r\nBad Header\r\n\r\n",
    `GET /${"a".repeat(20000)} HTTP/1.1\r\nHost: x\r\n\r\n`]) {
    const r = await raw(text);
    assert.ok(r.status === 0 || (r.status >= 400 && r.status < 500), `${JSON.stringify(text.slice(0, 30))} answered ${r.status}`);
  }
  const post = await raw("POST / HTTP/1.1\r\nHost: x\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
  assert.equal(post.status, 405);
  assert.equal((await get("/")).status, 200);
  assert.ok(site.bytesSent() > 0, "the byte count grows");
});

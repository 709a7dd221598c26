// Serves the browser build's site (build-web/site/ by default) on 127.0.0.1, for a person or the tests,
// through sirv (pinned in package-lock.json): the brotli or gzip copy the build wrote beside each file,
// by the request's Accept-Encoding; validators (ETag, Last-Modified) and 304s; and the cache headers
// docs/web.md gives a production host: a year, immutable, for the content-hashed files, revalidation
// for the page and the service worker. In front of it, the few rules a static server must hold
// whatever the library does: only GET and HEAD; a path that does not decode, holds a NUL or a
// backslash, or climbs out of the folder is refused with 400; a file that is (or lies under) a
// symbolic link leading out of the folder is refused with 403. No request can stop the server.
//   node tests/web/serve.mjs [DIR] [PORT]      (PORT 0 picks a free one; the address is printed)
import http from "node:http";
import fs from "node:fs";
import path from "node:path";
import { fileURLToPath } from "node:url";
import sirv from "sirv";

// Names that must be asked again each time: everything else carries a content hash.
const REVALIDATE = new Set(["/", "/index.html", "/sw.js"]);
export const IMMUTABLE = "public, max-age=31536000, immutable";
export const REVALIDATED = "no-cache";

function refuse(res, code, text) {
  if (res.headersSent) return res.destroy();
  res.writeHead(code, { "Content-Type": "text/plain; charset=utf-8", "Cache-Control": "no-store" });
  res.end(text + "\n");
}

// The request's path, decoded and checked; null when it must be refused.
function checkedPath(url) {
  const raw = (url || "/").split("?")[0].split("#")[0];
  if (!raw.startsWith("/")) return null;
  let name;
  try {
    name = decodeURIComponent(raw);
  } catch {
    return null;
  }
  if (name.includes("\0") || name.includes("\\")) return null;
  if (name.split("/").some((part) => part === "..")) return null;
  return name;
}

// Starts the server; resolves to { server, url, bytesSent() }: bytesSent counts every byte the
// server has written to its sockets so far (headers and bodies, as on the wire).
export async function serve(root, port = 0) {
  const base = fs.realpathSync(path.resolve(root));
  const files = sirv(base, {
    etag: true,
    gzip: true,
    brotli: true,
    dotfiles: false,
    extensions: ["html"],
    setHeaders(res, pathname) {
      if (pathname.endsWith(".data")) res.setHeader("Content-Type", "application/octet-stream");
      res.setHeader("Cache-Control", REVALIDATE.has(pathname) ? REVALIDATED : IMMUTABLE);
      res.setHeader("X-Content-Type-Options", "nosniff");
      if (pathname === "/sw.js") res.setHeader("Service-Worker-Allowed", "/");
    },
  });
  let closedBytes = 0;
  const sockets = new Set();

  const server = http.createServer((req, res) => {
    try {
      if (req.method !== "GET" && req.method !== "HEAD") {
        res.setHeader("Allow", "GET, HEAD");
        return refuse(res, 405, "method not allowed");
      }
      const name = checkedPath(req.url);
      if (name === null) return refuse(res, 400, "bad path");
      // A symbolic link inside the folder must not lead outside it.
      const file = path.join(base, name === "/" ? "index.html" : name);
      let real;
      try {
        real = fs.realpathSync(file);
      } catch {
        return refuse(res, 404, "not found");
      }
      if (real !== base && !real.startsWith(base + path.sep)) return refuse(res, 403, "outside the site");
      files(req, res, () => refuse(res, 404, "not found"));
    } catch (e) {
      refuse(res, 500, "server error");
      console.error(`serve: ${req.method} ${JSON.stringify(req.url)}: ${e && e.message}`);
    }
  });
  // A malformed request line or header gets 400 from node and never reaches the handler.
  server.on("clientError", (err, socket) => {
    if (socket.writable) socket.end("HTTP/1.1 400 Bad Request\r\nConnection: close\r\n\r\n");
    else socket.destroy();
  });
  server.on("connection", (socket) => {
    sockets.add(socket);
    socket.on("close", () => {
      closedBytes += socket.bytesWritten;
      sockets.delete(socket);
    });
  });
  const bytesSent = () => {
    let n = closedBytes;
    for (const s of sockets) n += s.bytesWritten;
    return n;
  };
  await new Promise((resolve, reject) => {
    server.once("error", reject);
    server.listen(port, "127.0.0.1", resolve);
  });
  return { server, url: `http://127.0.0.1:${server.address().port}/`, bytesSent };
}

if (process.argv[1] === fileURLToPath(import.meta.url)) {
  const here = path.dirname(fileURLToPath(import.meta.url));
  const root = process.argv[2] || path.join(here, "../../build-web/site");
  const port = Number(process.argv[3] ?? 8080);
  if (!fs.existsSync(path.join(root, "index.html"))) {
    console.error(`serve: ${root} has no index.html (run make web)`);
    process.exit(1);
  }
  const { url } = await serve(root, port);
  console.log(`Kerbside is at ${url}  (Ctrl-C stops it)`);
}

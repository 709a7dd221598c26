// Lays out the browser build's site: every file the page loads under a content-hashed name (so that a
// host can cache it for a year and a new build is never mixed with an old one), each compressible
// file beside a brotli and a gzip copy for the server to send as they are, the web app manifest and
// its icons, and the service worker that keeps all of them for offline play. Run by the web build
// after linking:
//   node scripts/web_site.mjs BUILD_DIR WEB_DIR OUT_DIR
// BUILD_DIR holds kerbside.js, kerbside.wasm and kerbside.data; WEB_DIR the page's sources (web/).
// OUT_DIR is made anew. Only index.html and sw.js keep fixed names: a host must revalidate them.
import crypto from "node:crypto";
import fs from "node:fs";
import path from "node:path";
import zlib from "node:zlib";

const [buildDir, webDir, outDir] = process.argv.slice(2);
if (!buildDir || !webDir || !outDir) {
  console.error("usage: node scripts/web_site.mjs BUILD_DIR WEB_DIR OUT_DIR");
  process.exit(2);
}

const COMPRESSIBLE = new Set([".js", ".wasm", ".data", ".css", ".html", ".webmanifest", ".json", ".svg"]);
const files = {}; // logical name -> hashed name
const sizes = {}; // logical name -> bytes (before compression)
const written = []; // the hashed names, for the service worker

fs.rmSync(outDir, { recursive: true, force: true });
fs.mkdirSync(outDir, { recursive: true });

function read(file) {
  try {
    return fs.readFileSync(file);
  } catch (e) {
    console.error(`web_site: cannot read ${file}: ${e.message}`);
    process.exit(1);
  }
}

// Writes `bytes` as OUT/name, with .br and .gz beside it when the type compresses.
function emit(name, bytes) {
  const file = path.join(outDir, name);
  fs.writeFileSync(file, bytes);
  if (!COMPRESSIBLE.has(path.extname(name))) return;
  const br = zlib.brotliCompressSync(bytes, {
    params: {
      [zlib.constants.BROTLI_PARAM_QUALITY]: 11,
      [zlib.constants.BROTLI_PARAM_SIZE_HINT]: bytes.length,
      [zlib.constants.BROTLI_PARAM_LGWIN]: 24,
    },
  });
  fs.writeFileSync(file + ".br", br);
  fs.writeFileSync(file + ".gz", zlib.gzipSync(bytes, { level: 9 }));
}

// NAME.EXT as NAME.HASH.EXT, the hash the first 10 hex digits of the content's SHA-256.
function hashed(logical, bytes) {
  const ext = path.extname(logical);
  const digest = crypto.createHash("sha256").update(bytes).digest("hex").slice(0, 10);
  const name = `${path.basename(logical, ext)}.${digest}${ext}`;
  emit(name, bytes);
  files[logical] = name;
  sizes[logical] = bytes.length;
  written.push(name);
  return name;
}

for (const f of ["kerbside.js", "kerbside.wasm", "kerbside.data"]) hashed(f, read(path.join(buildDir, f)));
const pageJs = hashed("kerbside-page.js", read(path.join(webDir, "kerbside-page.js")));
const pageCss = hashed("kerbside-page.css", read(path.join(webDir, "kerbside-page.css")));
const icons = {};
for (const f of ["icon-192.png", "icon-512.png", "icon-maskable-512.png"])
  icons[f] = hashed(f, read(path.join(webDir, "icons", f)));

const manifest = {
  id: "./",
  name: "Kerbside",
  short_name: "Kerbside",
  description: "Drive to the parking bay without touching the cones: a 3D driving and parking game.",
  start_url: "./",
  scope: "./",
  display: "fullscreen",
  orientation: "landscape",
  background_color: "#0b132b",
  theme_color: "#0b132b",
  categories: ["games"],
  icons: [
    { src: icons["icon-192.png"], sizes: "192x192", type: "image/png", purpose: "any" },
    { src: icons["icon-512.png"], sizes: "512x512", type: "image/png", purpose: "any" },
    { src: icons["icon-maskable-512.png"], sizes: "512x512", type: "image/png", purpose: "maskable" },
  ],
};
const manifestName = hashed("manifest.webmanifest", Buffer.from(JSON.stringify(manifest, null, 1) + "\n"));

// The service worker: its version is the list of what it keeps, so a new build is a new worker.
const keep = ["./", ...written];
const version = crypto.createHash("sha256").update(keep.join("\n")).digest("hex").slice(0, 12);
const worker = read(path.join(webDir, "sw.js"))
  .toString()
  .replace("self.KS_VERSION", JSON.stringify(version))
  .replace("self.KS_FILES", JSON.stringify(keep, null, 1));
emit("sw.js", Buffer.from(worker));

const siteInfo = { files, sizes, serviceWorker: "sw.js", version };
const html = read(path.join(webDir, "index.html"))
  .toString()
  .replace("{{manifest}}", manifestName)
  .replaceAll("{{icon}}", icons["icon-192.png"])
  .replace("{{css}}", pageCss)
  .replace("{{js}}", pageJs)
  .replace("{{site}}", JSON.stringify(siteInfo));
if (/\{\{\w+\}\}/.test(html)) {
  console.error(`web_site: ${path.join(webDir, "index.html")} has a placeholder this script does not fill`);
  process.exit(1);
}
emit("index.html", Buffer.from(html));

let raw = 0, br = 0;
for (const name of fs.readdirSync(outDir)) {
  if (name.endsWith(".gz")) continue;
  const st = fs.statSync(path.join(outDir, name));
  if (name.endsWith(".br")) br += st.size;
  else if (!fs.existsSync(path.join(outDir, name + ".br"))) {
    raw += st.size;
    br += st.size;
  } else raw += st.size;
}
console.log(`web_site: ${outDir}: ${(raw / 1e6).toFixed(2)} MB, ${(br / 1e6).toFixed(2)} MB with brotli`);

// Makes the browser page from its shell (page.html), the page's own script
// (its modules in page/, made into one by page_script.mjs) and the program as
// emscripten builds it (its script and its WebAssembly):
//
// - the one-file page, which opens from a file or any web page with
//   everything inside it;
// - the folder a web server serves: the same page as index.html, with its
//   web app manifest, its icons (made beside it by the build) and a service
//   worker that keeps them, so that the page installs and opens offline.
//
// The WebAssembly goes into the page in base64, for the page to decode
// itself; the page's script and the program's go in whole. The content
// security policy names each inline script and the style by its hash, so
// that nothing else runs; the served page may also load from its own origin.
//
//   node make_page.mjs --shell page.html --script page/main.mjs --program vireldon-program.js
//        --wasm vireldon-program.wasm --version 2.2.0 --page vireldon.html
//        --served DIR --manifest manifest.webmanifest --worker service_worker.js
//        --icon icon-192.png --icon ... (files already in DIR)
import crypto from 'node:crypto';
import fs from 'node:fs';
import path from 'node:path';
import process from 'node:process';
import { parseArgs } from 'node:util';
import vm from 'node:vm';
import { pageScript } from './page_script.mjs';

const { values: options } = parseArgs({
  options: {
    shell: { type: 'string' },
    script: { type: 'string' },
    program: { type: 'string' },
    wasm: { type: 'string' },
    version: { type: 'string' },
    page: { type: 'string' },
    served: { type: 'string' },
    manifest: { type: 'string' },
    worker: { type: 'string' },
    icon: { type: 'string', multiple: true, default: [] },
  },
});
for (const name of ['shell', 'script', 'program', 'wasm', 'version', 'page', 'served', 'manifest',
                    'worker']) {
  if (!options[name]) {
    console.error(`make_page.mjs: --${name} is missing`);
    process.exit(2);
  }
}

// Puts a text in the place of a placeholder, exactly as it stands.
function fill(text, placeholder, value) {
  const parts = text.split(placeholder);
  if (parts.length !== 2) throw new Error(`${placeholder} must be in the page once`);
  return parts.join(value);
}

// The page's script is compiled here once, so that a fault in a module
// stops the build rather than the page.
const script = pageScript(options.script);
new vm.Script(script, { filename: options.script });
if (/<\/script/i.test(script)) throw new Error('the page\'s script holds "</script"');
const program = fs.readFileSync(options.program, 'utf8');
if (/<\/script/i.test(program)) throw new Error('the program\'s script holds "</script"');
const wasm = fs.readFileSync(options.wasm).toString('base64');

let page = fs.readFileSync(options.shell, 'utf8');
page = fill(page, '{{{ WASM }}}', wasm);
page = fill(page, '{{{ PAGE_SCRIPT }}}', `<script>\n${script}</script>`);
page = fill(page, '{{{ SCRIPT }}}', `<script>\n${program}\n</script>`);

// The hashes of the inline scripts that run and of the style.
const hash = text => `'sha256-${crypto.createHash('sha256').update(text, 'utf8').digest('base64')}'`;
const scripts = [...page.matchAll(/<script>([\s\S]*?)<\/script>/g)].map(match => hash(match[1]));
const styles = [...page.matchAll(/<style>([\s\S]*?)<\/style>/g)].map(match => hash(match[1]));
const policy = origin => [
  `default-src ${origin}`,
  `script-src ${origin === "'self'" ? "'self' " : ''}${scripts.join(' ')} 'wasm-unsafe-eval'`,
  `style-src ${styles.join(' ')}`,
  "base-uri 'none'",
  "form-action 'none'",
].join('; ');

function write(file, text) {
  fs.mkdirSync(path.dirname(file), { recursive: true });
  fs.writeFileSync(file, text);
}

const oneFile = fill(fill(page, '{{{ POLICY }}}', policy("'none'")), '{{{ SERVED_HEAD }}}', '');
write(options.page, oneFile);

const servedHead = [
  '<link rel="manifest" href="manifest.webmanifest">',
  '<link rel="icon" href="icon-192.png" sizes="192x192" type="image/png">',
  '<link rel="apple-touch-icon" href="apple-touch-icon.png">',
].join('\n');
const served = fill(fill(page, '{{{ POLICY }}}', policy("'self'")), '{{{ SERVED_HEAD }}}', servedHead);
write(path.join(options.served, 'index.html'), served);
fs.copyFileSync(options.manifest, path.join(options.served, 'manifest.webmanifest'));

// The service worker's cache is named for the version and for what it keeps,
// so that any change to the page, the manifest or an icon is a new cache.
const kept = ['index.html', 'manifest.webmanifest', ...options.icon.map(icon => path.basename(icon))];
const digest = crypto.createHash('sha256');
for (const file of kept) digest.update(fs.readFileSync(path.join(options.served, file)));
const cache = `vireldon-${options.version}-${digest.digest('hex').slice(0, 12)}`;
let worker = fs.readFileSync(options.worker, 'utf8');
worker = fill(worker, '{{{ CACHE }}}', cache);
worker = fill(worker, '{{{ FILES }}}', JSON.stringify(['./', ...kept]));
write(path.join(options.served, 'service-worker.js'), worker);

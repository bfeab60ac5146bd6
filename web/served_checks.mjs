// The folder to serve (build-web/served/), served from 127.0.0.1 by Python's
// own web server, as any static web server would serve it.
//
// In every engine the served page runs a key script, each screen as the
// program shows it. In Chromium, which can say so, the page is also
// installable (a manifest with its names, colours and icons, one of them
// maskable, and a service worker), the service worker comes to control it, a
// reload with the network gone shows the main menu and takes keys, and a new
// build served (a service worker of another cache name) replaces the cache.
//
// browser_test.mjs calls checkServedFolder with its own helpers: openPage,
// playStep, compareState, fail, scriptNamed, supports, the engine's name, and
// the project's version.
import { spawn } from 'node:child_process';
import fs from 'node:fs';
import net from 'node:net';
import os from 'node:os';
import path from 'node:path';

import { freePort } from './engines.mjs';

const kServerTimeoutMs = 10000;

function answers(port) {
  return new Promise(resolve => {
    const socket = net.connect(port, '127.0.0.1');
    socket.once('connect', () => { socket.end(); resolve(true); });
    socket.once('error', () => resolve(false));
  });
}

// Serves the folder on a port of its own, once the server answers.
async function serve(folder) {
  const port = await freePort();
  const server = spawn('python3', ['-m', 'http.server', String(port), '--bind', '127.0.0.1',
                                   '--directory', folder], { stdio: 'ignore' });
  const ended = new Promise(resolve => server.once('exit', resolve));
  const started = Date.now();
  while (!await answers(port)) {
    if (server.exitCode !== null || Date.now() - started > kServerTimeoutMs) {
      server.kill();
      throw new Error(`the web server on port ${port} did not answer`);
    }
    await new Promise(resolve => setTimeout(resolve, 20));
  }
  return {
    url: `http://127.0.0.1:${port}/`,
    async stop() {
      server.kill();
      await ended;
    },
  };
}

// The served page takes a key script as the one-file page does.
async function playServed(ctx, page, at) {
  const script = ctx.scriptNamed('standard flow rate by volume');
  await ctx.compareState(page, script.states[0], `${at}, at the start`);
  for (let k = 0; k < script.steps.length; k++) {
    await ctx.playStep(page, script.steps[k]);
    await ctx.compareState(page, script.states[k + 1], `${at}, step ${k + 1}`);
  }
}

// The manifest as Chromium reads it, and whether it can install the page.
async function checkInstallable(ctx, page, at) {
  const cdp = await page.createCDPSession();
  const { installabilityErrors: errors } = await cdp.send('Page.getInstallabilityErrors');
  if (errors.length > 0) ctx.fail(at, `not installable: ${JSON.stringify(errors)}`);
  const { url, data } = await cdp.send('Page.getAppManifest');
  const manifest = JSON.parse(data ?? '{}');
  for (const field of ['name', 'short_name', 'start_url', 'theme_color', 'background_color']) {
    if (!manifest[field]) ctx.fail(at, `the manifest has no ${field}`);
  }
  if (manifest.display !== 'standalone') ctx.fail(at, `the manifest's display is ${manifest.display}`);
  // Each icon is a PNG of the size it says.
  const icons = await page.evaluate(async (icons, base) => Promise.all(icons.map(async icon => {
    const image = await createImageBitmap(await (await fetch(new URL(icon.src, base))).blob());
    return { ...icon, width: image.width, height: image.height };
  })), manifest.icons ?? [], url);
  for (const size of [192, 512]) {
    if (!icons.some(icon => icon.sizes === `${size}x${size}`)) ctx.fail(at, `no icon of ${size} pixels`);
  }
  if (!icons.some(icon => (icon.purpose ?? '').split(' ').includes('maskable'))) {
    ctx.fail(at, 'no maskable icon');
  }
  for (const icon of icons) {
    if (icon.sizes !== `${icon.width}x${icon.height}`) {
      ctx.fail(at, `the icon ${icon.src} is ${icon.width}x${icon.height}, not ${icon.sizes}`);
    }
  }
  const touchIcon = await page.evaluate(async () => {
    const link = document.querySelector('link[rel="apple-touch-icon"]');
    if (!link) return null;
    const image = await createImageBitmap(await (await fetch(link.href)).blob());
    return `${image.width}x${image.height}`;
  });
  if (touchIcon === null) ctx.fail(at, 'no apple-touch-icon');
  console.log(`ok ${at}: installable, ${icons.length} icons in the manifest, a touch icon of ${touchIcon}`);
}

// The service worker takes the page over, and keeps it for a reload with no
// network; a new build served replaces its cache.
async function checkOffline(ctx, page, server, folder, at) {
  const controlled = await page.waitForFunction(async () => {
    await navigator.serviceWorker.ready;
    return navigator.serviceWorker.controller !== null;
  }, { timeout: kServerTimeoutMs, polling: 50 }).then(() => true, () => false);
  if (!controlled) {
    ctx.fail(at, 'the service worker never controls the page');
    return;
  }
  const caches = () => page.evaluate(() => window.caches.keys());
  const first = await caches();
  if (first.length !== 1 || !first[0].startsWith(`vireldon-${ctx.version}-`)) {
    ctx.fail(at, `the caches are ${JSON.stringify(first)}`);
  }
  // A new build: its service worker keeps its files in a cache of another
  // name, and once it takes over, the old cache is gone.
  // (Written later than the first: a web server may answer a request for a
  // file not changed since a given second with "not modified".)
  const worker = path.join(folder, 'service-worker.js');
  const built = fs.statSync(worker).mtime;
  fs.writeFileSync(worker, fs.readFileSync(worker, 'utf8').replace(/(vireldon-[^']*)/, '$1-next'));
  const later = new Date(built.getTime() + 60000);
  fs.utimesSync(worker, later, later);
  await page.evaluate(async () => (await navigator.serviceWorker.ready).update());
  const replaced = await page.waitForFunction(async name => {
    const names = await window.caches.keys();
    return names.length === 1 && names[0] === name;
  }, { timeout: kServerTimeoutMs, polling: 50 }, `${first[0]}-next`).then(() => true, () => false);
  if (!replaced) {
    const workers = await page.evaluate(async () => {
      const registration = await navigator.serviceWorker.getRegistration();
      const text = await (await fetch('service-worker.js', { cache: 'no-store' })).text();
      return { installing: registration?.installing?.state ?? null,
               waiting: registration?.waiting?.state ?? null,
               active: registration?.active?.state ?? null,
               served: text.match(/kCache = '([^']*)'/)?.[1] };
    });
    ctx.fail(at, `after an update the caches are ${JSON.stringify(await caches())}, the workers ` +
                 `${JSON.stringify(workers)}`);
  }
  // With no network (and no server), a reload shows the main menu, from the
  // cache, and the page takes keys.
  await server.stop();
  await page.setOfflineMode(true);
  await page.reload();
  await page.waitForFunction(() => window.vireldon?.running() && window.vireldon.idle(),
                             { timeout: kServerTimeoutMs, polling: 10 });
  await playServed(ctx, page, `${at}, reloaded offline`);
  await page.setOfflineMode(false);
  console.log(`ok ${at}: controlled by its service worker, its cache ${first[0]} replaced on ` +
              'update, reloaded offline');
}

export async function checkServedFolder(ctx, browser, servedFolder) {
  // A copy of its own, which the update above may change.
  const folder = fs.mkdtempSync(path.join(os.tmpdir(), 'vireldon-served-'));
  fs.cpSync(servedFolder, folder, { recursive: true });
  const server = await serve(folder);
  ctx.servedOrigin = new URL(server.url).origin;
  try {
    const at = `the served folder in ${ctx.engineName}`;
    // (A port of its own: no service worker and no cache there yet. A
    // private browser context would install nothing.)
    const page = await ctx.openPage(browser, { width: 1000, height: 560 }, null, server.url);
    const policy = await page.evaluate(() =>
      document.querySelector('meta[http-equiv="Content-Security-Policy"]')?.content ?? '');
    if (!/default-src 'self'/.test(policy) || /unsafe-inline/.test(policy)) {
      ctx.fail(at, `its content security policy is ${JSON.stringify(policy)}`);
    }
    await playServed(ctx, page, at);
    const violations = await page.evaluate(() => window.policyViolations ?? []);
    if (violations.length > 0) ctx.fail(at, `the policy refused ${violations.join(', ')}`);
    if (ctx.supports.cdp) {
      await checkInstallable(ctx, page, at);
      await checkOffline(ctx, page, server, folder, at);
    } else {
      console.log(`ok ${at}: the page served from ${server.url} runs a key script`);
    }
    await page.close();
  } finally {
    await server.stop();
    fs.rmSync(folder, { recursive: true, force: true });
  }
}

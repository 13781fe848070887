// Figures of the web build in headless chromium (WebGL on SwiftShader, the CPU's rasteriser): the sizes
// of what the page downloads, the time from asking for the page to its first frame and to the home
// screen (a warm browser: the median of five loads), the home screen's frame interval at the phone's
// pixels, and every scene's frame interval there (the browser paces frames, 60 a second at most).
//
//   node bench/web/measure.mjs --web build-web --modules build/tests/web/node_modules [--chromium PATH]
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import zlib from 'node:zlib';
import { fileURLToPath } from 'node:url';

import { startServer } from '../../tests/web/server.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));
const options = {};
for (let i = 2; i < process.argv.length; i += 2) options[process.argv[i].replace(/^--/, '')] = process.argv[i + 1];
const webDir = path.resolve(options.web || 'build-web');
const modules = path.resolve(options.modules || path.join(here, '../../tests/web/node_modules'));
const { default: puppeteer } = await import(path.join(modules, 'puppeteer-core/lib/esm/puppeteer/puppeteer-core.js'));

console.log('file          bytes   gzip -9');
for (const f of ['index.html', 'zirvalo.js', 'zirvalo.wasm', 'zirvalo.data']) {
  const bytes = fs.readFileSync(path.join(webDir, f));
  console.log(`${f.padEnd(13)} ${String(bytes.length).padStart(8)} ${String(zlib.gzipSync(bytes, { level: 9 }).length).padStart(8)}`);
}

const server = await startServer(webDir);
const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'zirvalo-web-bench-'));
const args = ['--headless', '--use-gl=angle', '--use-angle=swiftshader', '--enable-unsafe-swiftshader',
  '--disable-background-networking', '--disable-component-update', '--disable-sync', '--no-first-run',
  '--disable-quic', `--user-data-dir=${profile}`];
if (process.getuid?.() === 0) args.push('--no-sandbox');
const browser = await puppeteer.launch({ executablePath: options.chromium || '/usr/bin/chromium', args, userDataDir: profile });
const page = await browser.newPage();
await page.emulate({ viewport: { width: 412, height: 915, deviceScaleFactor: 2.625, isMobile: true, hasTouch: true } });
const waitFor = async (test, ms) => {
  const end = Date.now() + ms;
  for (;;) {
    const v = await page.evaluate(test);
    if (v) return v;
    if (Date.now() > end) throw new Error('timed out');
    await new Promise((r) => setTimeout(r, 20));
  }
};
const median = (v) => [...v].sort((a, b) => a - b)[Math.floor(v.length / 2)];

const first = [], home = [];
for (let i = 0; i < 6; ++i) {
  await page.goto(`${server.origin}/index.html?trace&frame-times`);
  first.push(await waitFor(() => window.Module && Module.zirvaloFirstFrameMs, 20000));
  const at = await waitFor(() => {
    const s = window.Module && Module.zirvaloSceneFrames.find((e) => e[1] === 'HelloWorld');
    return s && performance.now();
  }, 30000);
  if (i > 0) home.push(at); // the first load fills the browser's caches
}
first.shift();
// The home screen at the phone's own pixels (1081 x 2401), one frame an animation frame.
await new Promise((r) => setTimeout(r, 3000));
const paced = await page.evaluate(() => {
  const t = Module.zirvaloFrameTimes, last = t.filter((v) => v > t.at(-1) - 2000);
  return (last.at(-1) - last[0]) / (last.length - 1);
});
console.log(`home screen at 1081 x 2401, paced by the browser: ${paced.toFixed(1)} ms a frame (${(1000 / paced).toFixed(0)} a second)`);
console.log(`first frame ${median(first).toFixed(0)} ms after the page was asked for (of ${first.map((v) => v.toFixed(0))})`);
console.log(`home screen ${median(home).toFixed(0)} ms (of ${home.map((v) => v.toFixed(0))}); the loading screen counts 7 s`);

// Every scene at the phone's pixels, opened through the loading screen as --start-level does, then its
// frames as the browser paces them (60 a second at most) for 3 s.
console.log('scene (start level)   ms a frame   slowest ms');
for (let level = 0; level <= 7; ++level) {
  await page.goto(`${server.origin}/index.html?trace&frame-times&start-level=${level}`);
  const name = await waitFor(() => {
    const s = window.Module && Module.zirvaloSceneFrames;
    return s && s.length > 1 && s[1][1];
  }, 40000);
  await new Promise((r) => setTimeout(r, 1500)); // past the fade in
  const from = await page.evaluate(() => Module.zirvaloFrameTimes.length);
  await new Promise((r) => setTimeout(r, 3000));
  const t = await page.evaluate((f) => Module.zirvaloFrameTimes.slice(f), from);
  const d = t.slice(1).map((v, k) => v - t[k]);
  console.log(`${(name + ' (' + level + ')').padEnd(21)} ${(d.reduce((a, b) => a + b, 0) / d.length).toFixed(1).padStart(10)} ${Math.max(...d).toFixed(1).padStart(12)}`);
}
await browser.close();
await server.close();
fs.rmSync(profile, { recursive: true, force: true });

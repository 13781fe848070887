// The web build in a real browser: Debian's chromium, headless, driven by puppeteer-core, with a phone's
// viewport (412 x 915 at device scale 2.625, touch) and WebGL on SwiftShader, against build-web/ served
// on 127.0.0.1. Each row of the table is one behaviour; the rows run in order in one browser and the
// last line says how many passed.
//
//   node tests/web/web_test.mjs --web BUILD-WEB --desktop ZIRVALO --source REPOSITORY [--chromium PATH]
//        [--modules NODE_MODULES] [--only WORDS]
//
// Chromium is the one on PATH unless --chromium or ZIRVALO_CHROMIUM names another; puppeteer-core is
// taken from --modules (default: tests/web/node_modules, where `npm ci` in tests/web puts it).
import { spawn, execFileSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

import { decodePng, difference, encodePng } from './png.mjs';
import { startServer } from './server.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));
const options = {};
for (let i = 2; i < process.argv.length; i += 2) options[process.argv[i].replace(/^--/, '')] = process.argv[i + 1];
const modules = path.resolve(options.modules || path.join(here, 'node_modules'));
const { default: puppeteer } = await import(path.join(modules, 'puppeteer-core/lib/esm/puppeteer/puppeteer-core.js'));
const webDir = path.resolve(options.web || 'build-web');
const desktopGame = options.desktop && path.resolve(options.desktop);
const sourceDir = path.resolve(options.source || path.join(here, '../..'));
const chromium = options.chromium || process.env.ZIRVALO_CHROMIUM || findOnPath(['chromium', 'chromium-browser']);
if (!fs.existsSync(path.join(webDir, 'zirvalo.wasm'))) fail(`no web build in ${webDir} (tools/build-web.sh makes it)`);
if (!chromium) fail('no chromium on PATH (tools/install-deps.sh web installs it; --chromium PATH names another)');
if (!desktopGame || !fs.existsSync(desktopGame)) fail('--desktop names the desktop game, to compare with');

const kPhone = { width: 412, height: 915, deviceScaleFactor: 2.625, isMobile: true, hasTouch: true };
const kWholeGame = 'tests/levels/whole_game/play_whole_game.script';
const kSeed = 3;
// The haldi level's script, cut short: a shot once some paste is rubbed on, a wait with the bowl held
// (where the context-loss row loses the context), and a shot further on.
const kHaldi = 'tests/levels/haldi/play_to_level_3.script';
function haldiWithAPause() {
  const lines = fs.readFileSync(path.join(sourceDir, kHaldi), 'utf8').split('\n');
  const at = (text) => lines.findIndex((l) => l.includes(text));
  const painted = at('# checkpoint 80 '), later = at('# checkpoint 165 ');
  if (painted < 0 || later < painted) fail(`${kHaldi} has no checkpoints 80 and 165`);
  return [...lines.slice(0, painted + 1), 'wait 0.1', 'shot painted.png', 'wait 5  # the context goes here',
    ...lines.slice(painted + 1, later + 1), 'wait 0.1', 'shot later.png', 'quit', ''].join('\n');
}
// After the whole game's last shot: the camera, then share, at the final scene's places (its own script's).
const kPhotoAndShare = 'tap 155 153.6\nwait 1.2\ntap 620.8 807.7\nwait 0.5\nquit\n';

function fail(message) {
  console.error(`web_test: ${message}`);
  process.exit(1);
}
function findOnPath(names) {
  for (const dir of (process.env.PATH || '').split(':'))
    for (const name of names) if (fs.existsSync(path.join(dir, name))) return path.join(dir, name);
  return null;
}
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));
async function until(what, test, timeoutMs) {
  const end = Date.now() + timeoutMs;
  for (;;) {
    const value = await test();
    if (value) return value;
    if (Date.now() > end) throw new Error(`timed out after ${timeoutMs} ms waiting for ${what}`);
    await sleep(50);
  }
}
function check(condition, message) {
  if (!condition) throw new Error(message);
}

// Design units (768 x 1024, origin bottom left, every scene squashed to 0.8 about its centre) to the
// page's pixels of a canvas that fills the viewport.
function designToPage(x, y, view = kPhone) {
  const windowY = 1024 - (512 + (y - 512) * 0.8);
  return { x: (x * view.width) / 768, y: (windowY * view.height) / 1024 };
}

// --- The test server: the build, the run scripts, the promotion server and the store ----------------
const icon = encodePng(64, 64, [0, 255, 0, 255]);
let promotionAnswer = null; // the promotion query's answer; null: 404
let refusing = null; // the refusal case the promotion query answers with, instead
const kPromotionQuery = '/kivgame/index.php/json/get_assigned_game_ads';
const server = await startServer(webDir, {
  // The whole game, then a photo of the final scene, shared.
  '/scripts/whole_game.script': (req, res) => res.end(fs.readFileSync(path.join(sourceDir, kWholeGame), 'utf8')
    .replace(/^quit\s*$/m, kPhotoAndShare)),
  '/scripts/haldi_with_a_pause.script': (req, res) => res.end(haldiWithAPause()),
  [kPromotionQuery]: (req, res) => {
    if (refusing) return refusals[refusing](res);
    if (!promotionAnswer) return res.writeHead(404).end();
    res.writeHead(200, { 'Content-Type': 'application/json' }).end(promotionAnswer);
  },
  '/promo/icon.png': (req, res) => res.writeHead(200, { 'Content-Type': 'image/png' }).end(icon),
  '/probe': (req, res) => res.writeHead(200, { 'Content-Type': 'text/plain' }).end('ok'),
  '/store': (req, res) => res.writeHead(200, { 'Content-Type': 'text/html' }).end('<title>store</title>'),
  '/more-games': (req, res) => res.writeHead(200, { 'Content-Type': 'text/html' }).end('<title>more</title>'),
});
const origin = server.origin;
// Answers the HTTP client must refuse: the promotion then shows no icon and asks for nothing more.
const promotionOf = (iconUrl) => JSON.stringify({ status: 1, data: [{ app_url: `${origin}/store`, app_icon: iconUrl, id: '7' }] });
const refusals = {
  // over the answer's 64 KiB cap, with its length declared, then without (chunked)
  declared: (res) => res.writeHead(200, { 'Content-Type': 'application/json' }).end(promotionOf(`${origin}/promo/icon.png`) + ' '.repeat(70000)),
  chunked: (res) => {
    res.writeHead(200, { 'Content-Type': 'application/json' });
    res.write(promotionOf(`${origin}/promo/icon.png`));
    for (let i = 0; i < 10; ++i) res.write(' '.repeat(8000));
    res.end();
  },
  // an icon the browser would fetch happily, from a data: address
  scheme: (res) => res.writeHead(200, { 'Content-Type': 'application/json' })
    .end(promotionOf(`data:image/png;base64,${icon.toString('base64')}`)),
};
const settingsQuery = `store-link=${encodeURIComponent(origin + '/store')}` +
  `&more-games-link=${encodeURIComponent(origin + '/more-games')}` +
  `&probe-url=${encodeURIComponent(origin + '/probe')}`;

// --- The desktop's run of the whole game, alongside ---------------------------------------------------
const desktopDir = fs.mkdtempSync(path.join(os.tmpdir(), 'zirvalo-web-desktop-'));
const desktopRun = new Promise((resolve) => {
  const child = spawn(desktopGame, ['--headless', '--fixed-step', '--size', '768x1024', '--seed', String(kSeed),
    '--writable-dir', path.join(desktopDir, 'data'), '--script', path.join(sourceDir, kWholeGame),
    '--trace', 'trace.jsonl'], { cwd: desktopDir, stdio: ['ignore', 'ignore', 'pipe'] });
  let errors = '';
  child.stderr.on('data', (d) => { errors += d; });
  child.on('exit', (code) => resolve({ code, errors }));
});

// --- The browser --------------------------------------------------------------------------------------
const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'zirvalo-web-profile-'));
const args = ['--headless', '--use-gl=angle', '--use-angle=swiftshader', '--enable-unsafe-swiftshader',
  '--disable-background-networking', '--disable-component-update', '--disable-sync', '--no-first-run',
  '--disable-quic', '--autoplay-policy=user-gesture-required', `--user-data-dir=${profile}`];
if (process.getuid?.() === 0) args.push('--no-sandbox');
const browser = await puppeteer.launch({ executablePath: chromium, args, userDataDir: profile, headless: true });

// Every destination an audio node is connected to also feeds an analyser, so that the test can hear it.
// Audio contexts start suspended, as a phone's browser makes them until the page is touched (headless
// chromium counts the page as touched from the start).
function listenToAudio() {
  const connect = AudioNode.prototype.connect;
  window.zirvaloAudio = { contexts: [], analysers: [] };
  const Context = window.AudioContext;
  window.AudioContext = window.webkitAudioContext = class extends Context {
    constructor(...a) {
      super(...a);
      if (!window.zirvaloTouched) this.suspend();
    }
  };
  window.addEventListener('touchstart', () => { window.zirvaloTouched = true; }, { capture: true });
  AudioNode.prototype.connect = function (target, ...rest) {
    if (target instanceof AudioDestinationNode && !target.zirvaloTapped) {
      const analyser = this.context.createAnalyser();
      analyser.fftSize = 2048;
      connect.call(this, analyser);
      window.zirvaloAudio.analysers.push(analyser);
      window.zirvaloAudio.contexts.push(this.context);
    }
    return connect.call(this, target, ...rest);
  };
}

// A page of the game; its console lines are kept, the trace's parsed, each with its time since the
// page was asked for.
async function openGame(query) {
  const page = await browser.newPage();
  await page.emulate({ viewport: kPhone, userAgent: 'Mozilla/5.0 (Linux; Android 14; Phone) Mobile Safari/537.36' });
  await page.evaluateOnNewDocument(listenToAudio);
  const game = { page, lines: [], trace: [], errors: [], started: Date.now() };
  page.on('console', (m) => {
    const text = m.text(), at = Date.now() - game.started;
    game.lines.push({ at, text });
    if (text.startsWith('{"t":')) {
      try { game.trace.push({ at, ...JSON.parse(text) }); } catch { /* not a trace line */ }
    }
  });
  page.on('pageerror', (e) => game.errors.push(e.message));
  await page.goto(`${origin}/index.html?${query}`);
  return game;
}
const scenes = (game) => game.trace.filter((e) => e.ev === 'scene').map((e) => e.name);
// Waits for a scene; a game that stopped with an error says so.
const sceneShown = (game, name) => until(`the ${name} scene`, () => game.trace.find((e) => e.ev === 'scene' && e.name === name), 30000)
  .catch((e) => {
    const said = game.lines.filter((l) => l.text.startsWith('zirvalo: error')).map((l) => l.text);
    throw new Error(said.length ? `${e.message}; the game said: ${said.join('; ')}` : e.message);
  });
const ended = (game, ms) => until('the end of the run', () => game.lines.find((l) => l.text.startsWith('zirvalo: ended')), ms);
async function readFile(page, file) {
  const base64 = await page.evaluate((f) => {
    const bytes = FS.readFile(f);
    let s = '';
    for (let i = 0; i < bytes.length; i += 8192) s += String.fromCharCode.apply(null, bytes.subarray(i, i + 8192));
    return btoa(s);
  }, file);
  return Buffer.from(base64, 'base64');
}
async function loudness(page) {
  return page.evaluate(() => {
    let most = 0;
    for (const a of window.zirvaloAudio.analysers) {
      const samples = new Float32Array(a.fftSize);
      a.getFloatTimeDomainData(samples);
      for (const v of samples) most = Math.max(most, Math.abs(v));
    }
    return most;
  });
}
const audioStates = (page) => page.evaluate(() => window.zirvaloAudio.contexts.map((c) => c.state));
// The share of a screenshot region (page pixels) whose colour is near `rgb`.
async function shareNear(page, region, rgb) {
  const shot = decodePng(await page.screenshot({ clip: region }));
  let near = 0;
  for (let i = 0; i < shot.width * shot.height; ++i) {
    const d = Math.max(...[0, 1, 2].map((k) => Math.abs(shot.rgba[i * 4 + k] - rgb[k])));
    if (d < 40) ++near;
  }
  return near / (shot.width * shot.height);
}

const figures = {};
let home = null; // the page the first rows play on
let whole = null; // the whole game's page
const cases = [
  ['the first frame comes, fills the phone screen, then the home screen', async () => {
    promotionAnswer = JSON.stringify({ status: 1, data: [{ app_url: `${origin}/store`, app_icon: `${origin}/promo/icon.png`, id: '7' }] });
    home = await openGame(`trace&${settingsQuery}&promo-endpoint=${encodeURIComponent(origin)}`);
    const first = await until('the first frame', () => home.page.evaluate(() => window.Module && Module.zirvaloFirstFrameMs), 20000);
    figures.firstFrameMs = first;
    const shot = decodePng(await home.page.screenshot());
    check(shot.width === Math.round(kPhone.width * kPhone.deviceScaleFactor) || shot.width === Math.floor(kPhone.width * kPhone.deviceScaleFactor),
      `screenshot ${shot.width} wide`);
    const canvas = await home.page.evaluate(() => { const c = document.getElementById('canvas'); return [c.width, c.height]; });
    check(canvas[0] === Math.floor(kPhone.width * kPhone.deviceScaleFactor) && canvas[1] === Math.floor(kPhone.height * kPhone.deviceScaleFactor),
      `the canvas has ${canvas} pixels, not the screen's`);
    let lit = 0;
    for (let i = 0; i < shot.width * shot.height; ++i) if (shot.rgba[i * 4] + shot.rgba[i * 4 + 1] + shot.rgba[i * 4 + 2] > 60) ++lit;
    check(lit > shot.width * shot.height * 0.01, 'the first frame is black');
    const hello = await sceneShown(home, 'HelloWorld');
    figures.homeScreenMs = hello.at;
    check(scenes(home)[0] === 'LoadingScreen', `scenes ${scenes(home)}`);
    check(home.errors.length === 0, home.errors.join('; '));
  }],
  ['the promotion icon comes from a same-origin server', async () => {
    await until('the promotion icon', async () => (await shareNear(home.page, (() => {
      const p = designToPage(650, 50);
      return { x: p.x - 50, y: p.y - 50, width: 100, height: 100 };
    })(), [0, 255, 0])) > 0.005, 15000).catch((e) => { throw new Error(`${e.message}; the server was asked for ${server.asked.slice(-6)}`); });
    const asked = server.asked.filter((p) => p.startsWith('/kivgame') || p === '/promo/icon.png' || p === '/probe');
    check(asked.join(' ') === '/kivgame/index.php/json/get_assigned_game_ads /promo/icon.png /probe', `asked ${asked}`);
  }],
  ['the HTTP client refuses a body over its cap (declared or not) and an address neither http nor https', async () => {
    for (const kind of Object.keys(refusals)) {
      const before = server.asked.length;
      refusing = kind;
      const game = await openGame(`trace&${settingsQuery}&promo-endpoint=${encodeURIComponent(origin)}`);
      await sceneShown(game, 'HelloWorld');
      await until(`the ${kind} answer`, () => server.asked.slice(before).includes(kPromotionQuery), 10000);
      await sleep(1500);
      const after = server.asked.slice(before).filter((p) => p === '/promo/icon.png' || p === '/probe');
      await game.page.close();
      refusing = null;
      check(after.length === 0, `after the ${kind} answer the game asked for ${after}`);
    }
    await home.page.bringToFront();
  }],
  ['the browser\'s back is the game\'s back key: on the home screen it leaves the page', async () => {
    const game = await openGame(`trace&${settingsQuery}`);
    await sceneShown(game, 'HelloWorld');
    await game.page.goBack({ timeout: 2000 }).catch(() => {}); // caught: the page stays
    await until('the host told to end', () => game.trace.find((e) => e.ev === 'host' && e.call === 'exitByBackKey'), 5000);
    await until('the page left', () => game.page.url() === 'about:blank', 5000);
    await game.page.close();
    await home.page.bringToFront();
  }],
  ['audio waits for the first tap, then is heard', async () => {
    const before = await audioStates(home.page);
    check(before.length > 0 && before.every((s) => s === 'suspended'), `before any tap the audio is ${before}`);
    const sound = designToPage(78, 51);
    home.volumesBeforeTaps = home.trace.filter((e) => e.ev === 'volume').length;
    await home.page.touchscreen.tap(sound.x, sound.y); // sound off
    await home.page.touchscreen.tap(sound.x, sound.y); // and on again
    await until('running audio', async () => (await audioStates(home.page)).every((s) => s === 'running'), 5000);
    const loud = await until('a sound', async () => { const l = await loudness(home.page); return l > 0.01 && l; }, 5000);
    figures.loudness = loud;
  }],
  ['a tap counts once (SDL also makes a mouse click of each touch)', async () => {
    await sleep(300);
    const volumes = home.trace.filter((e) => e.ev === 'volume').slice(home.volumesBeforeTaps).map((e) => e.value);
    check(volumes.length === 2 && volumes[0] === 0 && volumes[1] > 0, `two taps of the sound button gave volumes ${volumes}`);
  }],
  ['more games opens its link in a new tab', async () => {
    const more = designToPage(236, 231);
    const opened = browser.waitForTarget((t) => t.url() === `${origin}/more-games`, { timeout: 10000 });
    // The tab opens in front as the finger goes down; the game's page gets the finger's lifting once it
    // is in front again.
    const tapped = home.page.touchscreen.tap(more.x, more.y);
    const tab = await (await opened).page();
    check(tab && tab !== home.page, 'the link replaced the game');
    await tab.close();
    await home.page.bringToFront();
    await tapped;
    check(!home.page.isClosed(), 'the game is gone');
  }],
  ['a hidden tab is an app in the background: silent until shown again, then it plays on', async () => {
    const other = await browser.newPage();
    await other.bringToFront();
    await until('the game hidden', () => home.page.evaluate(() => document.visibilityState === 'hidden'), 5000);
    await sleep(500);
    const frames = await home.page.evaluate(() => Module.zirvaloFrames);
    const hidden = await loudness(home.page);
    await other.close();
    await home.page.bringToFront();
    await until('the game shown', () => home.page.evaluate(() => document.visibilityState === 'visible'), 5000);
    check(hidden === 0, `the hidden game was heard (${hidden})`);
    await until('sound again', async () => (await loudness(home.page)) > 0.01, 5000);
    await until('frames again', async () => (await home.page.evaluate(() => Module.zirvaloFrames)) > frames, 5000);
  }],
  ['a resized viewport is the frame, and taps land through it', async () => {
    // A wider phone at another density, then the first one again: each time the canvas takes the new
    // screen pixels and the sound button (110 units square about (78, 51)) answers a tap near its far
    // corner where it is drawn now, which a mapping through the old size would miss.
    const wider = { ...kPhone, width: 540, height: 960, deviceScaleFactor: 2 };
    for (const view of [wider, kPhone]) {
      await home.page.setViewport(view);
      const want = [Math.floor(view.width * view.deviceScaleFactor), Math.floor(view.height * view.deviceScaleFactor)];
      await until(`a canvas of ${want}`, async () => (await home.page.evaluate(() => {
        const c = document.getElementById('canvas');
        return [c.width, c.height];
      })).join() === want.join(), 5000);
      await sleep(100); // a frame of the new size
      const volumes = home.trace.filter((e) => e.ev === 'volume').length;
      const sound = designToPage(124, 92, view);
      await home.page.touchscreen.tap(sound.x, sound.y);
      await until(`the sound button tapped at ${view.width} x ${view.height}`,
        () => home.trace.filter((e) => e.ev === 'volume').length > volumes, 3000);
    }
  }],
  ['taps reach the play button and the level screen', async () => {
    const play = designToPage(137, 421);
    await home.page.touchscreen.tap(play.x, play.y);
    await sceneShown(home, 'LevelScreen');
    await sleep(2500); // the first button unfolds
    const level1 = designToPage(384, 456); // level button 1, hung from (384, 716)
    await home.page.touchscreen.tap(level1.x, level1.y);
    await sceneShown(home, 'SpaView');
    check(home.errors.length === 0, home.errors.join('; '));
  }],
  ['the whole-game script reaches the final scene with the chosen look, as the desktop draws it', async () => {
    await home.page.close();
    whole = await openGame(`script=${encodeURIComponent('/scripts/whole_game.script')}&fixed-step&seed=${kSeed}&size=768x1024`);
    const end = await ended(whole, 600000);
    figures.wholeGameSeconds = end.at / 1000;
    check(end.text === 'zirvalo: ended 0', end.text);
    const desktop = await desktopRun;
    check(desktop.code === 0, `the desktop run failed: ${desktop.errors}`);
    const desktopScenes = fs.readFileSync(path.join(desktopDir, 'trace.jsonl'), 'utf8').split('\n')
      .filter((l) => l.includes('"ev":"scene"')).map((l) => JSON.parse(l).name);
    check(scenes(whole).join(' ') === desktopScenes.join(' '), `scenes ${scenes(whole)} on the web, ${desktopScenes} on the desktop`);
    check(scenes(whole).at(-1) === 'ReadyView', 'not the final scene at the end');
    const web = decodePng(await readFile(whole.page, '/whole_game_final_scene.png'));
    const desk = decodePng(fs.readFileSync(path.join(desktopDir, 'whole_game_final_scene.png')));
    const d = difference(web, desk);
    figures.finalSceneDifference = d;
    if (!(d.mean < 1 && d.farShare < 0.002)) {
      const kept = fs.mkdtempSync(path.join(os.tmpdir(), 'zirvalo-web-final-'));
      fs.writeFileSync(path.join(kept, 'web.png'), await readFile(whole.page, '/whole_game_final_scene.png'));
      fs.copyFileSync(path.join(desktopDir, 'whole_game_final_scene.png'), path.join(kept, 'desktop.png'));
      throw new Error(`the final scene differs from the desktop's: mean ${d.mean.toFixed(2)}, ` +
        `${(d.farShare * 100).toFixed(2)} % of the pixels far apart (both in ${kept})`);
    }
  }],
  ['share offers the photo, and the photo survives a reload', async () => {
    const saved = await whole.page.evaluate(() => FS.readdir('/save').filter((f) => f.endsWith('.png')));
    check(saved.length > 0, 'the run saved no photo');
    const bytes = await readFile(whole.page, `/save/${saved[0]}`);
    check(whole.lines.some((l) => l.text === `zirvalo: share ${saved[0]}` || l.text === `zirvalo: download ${saved[0]}`),
      `share did not offer ${saved[0]}`);
    await until('the photo kept', () => whole.page.evaluate(() => Module.zirvaloPersisted > 0 && !Module.zirvaloSyncing), 10000);
    await whole.page.goto(`${origin}/index.html?${settingsQuery}`);
    await until('the game again', () => whole.page.evaluate(() => window.Module && Module.zirvaloFirstFrameMs), 20000);
    const again = await readFile(whole.page, `/save/${saved[0]}`);
    check(Buffer.compare(bytes, again) === 0, 'the photo after the reload is not the one saved');
  }],
  ['a WebGL context lost mid-level with no warning comes back with what was painted, and play goes on as without the loss', async () => {
    const query = `script=${encodeURIComponent('/scripts/haldi_with_a_pause.script')}&fixed-step&seed=7&size=768x1024`;
    const shots = async (game) => ({ painted: await readFile(game.page, '/painted.png'), later: await readFile(game.page, '/later.png') });
    const reference = await openGame(query);
    check((await ended(reference, 300000)).text === 'zirvalo: ended 0', 'the run without the loss failed');
    const want = await shots(reference);
    await reference.page.close();

    const game = await openGame(query);
    await until('the painted shot', () => game.page.evaluate(() => typeof FS === 'object' && FS.analyzePath('/painted.png').exists), 120000);
    // Between two frames, as a browser takes the context: no background, no warning.
    const framesAtLoss = await game.page.evaluate(() => {
      window.zirvaloLoser = Module.ctx.getExtension('WEBGL_lose_context');
      window.zirvaloLoser.loseContext();
      return Module.zirvaloFrames;
    });
    await sleep(500);
    const lost = await game.page.evaluate(() => ({ frames: Module.zirvaloFrames, later: FS.analyzePath('/later.png').exists }));
    check(lost.frames === framesAtLoss, `${lost.frames - framesAtLoss} frames were drawn without a context`);
    check(!lost.later, 'the run passed the later shot before the loss: the wait is too short');
    await game.page.evaluate(() => window.zirvaloLoser.restoreContext());
    await until('the context made again', () => game.trace.find((e) => e.ev === 'gl-context'), 20000);
    // WebGL 1 enables an extension only when asked, and a restored context has none: through
    // emscripten's GL the old extension's calls do nothing (the game's own drawing needs none).
    check(await game.page.evaluate(() => {
      const gl = Module.ctx, vao = gl.createVertexArray();
      gl.bindVertexArray(vao);
      const works = gl.isVertexArray(vao);
      gl.bindVertexArray(null);
      gl.deleteVertexArray(vao);
      return works;
    }), 'vertex array objects do not work after the restore');
    check((await ended(game, 300000)).text === 'zirvalo: ended 0', 'the run with the loss failed');
    const warned = game.lines.filter((l) => l.text.includes('lost with the GL context'));
    check(warned.length === 0, warned.map((l) => l.text).join('; '));
    const got = await shots(game);
    check(Buffer.compare(got.painted, want.painted) === 0, 'the runs differ before the loss already');
    if (Buffer.compare(got.later, want.later) !== 0) {
      const d = difference(decodePng(got.later), decodePng(want.later));
      const kept = fs.mkdtempSync(path.join(os.tmpdir(), 'zirvalo-web-loss-'));
      fs.writeFileSync(path.join(kept, 'with-loss.png'), got.later);
      fs.writeFileSync(path.join(kept, 'without.png'), want.later);
      throw new Error(`after the loss the level draws otherwise: mean ${d.mean.toFixed(2)}, ` +
        `${(d.farShare * 100).toFixed(2)} % of the pixels far apart (both in ${kept})`);
    }
  }],
];

let passed = 0, failed = 0;
for (const [name, run] of cases) {
  // --only WORDS: the first row (the page the next ones play on) and the rows whose names hold WORDS.
  if (options.only && name !== cases[0][0] && !name.includes(options.only)) continue;
  const start = Date.now();
  try {
    await run();
    ++passed;
    console.log(`ok   ${name} (${((Date.now() - start) / 1000).toFixed(1)} s)`);
  } catch (e) {
    ++failed;
    console.log(`FAIL ${name}: ${e.message}`);
  }
}
console.log(`figures: ${JSON.stringify(figures)}`);
await browser.close();
await server.close();
fs.rmSync(profile, { recursive: true, force: true });
fs.rmSync(desktopDir, { recursive: true, force: true });
console.log(`${passed} passed, ${failed} failed`);
process.exit(failed ? 1 : 0);

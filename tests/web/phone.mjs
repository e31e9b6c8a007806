// The browser build on a phone: headless Chromium with a phone's screen (844 x 390 at three
// device pixels a point, touch, mobile) loads the served page and
//   1. reaches the main menu, measuring the bytes downloaded and the time to its first frame;
//   2. plays career level 1 with touch alone: the engine key, the gas pedal held while a second
//      finger turns the wheel, the door buttons, to the LEVEL COMPLETE panel, checking the coins
//      (and the frame rate while driving);
//   3. reloads the page and finds the coins and the completed level kept;
//   4. turned to portrait (390 x 844), shows the "turn your phone" overlay;
//   5. opens the city on fresh pages of other shapes (844 x 390 at one device pixel a point, a
//      wide small one, a 4:3 tablet) and finds the road drawn under the bus, and on the phone
//      and the tablet drives the first stretch for their frame rates;
//   6. opens the city with ?scale=0.3, below what the game draws at: brought into range, noted;
//   7. finds no warning or error in any page's console but that note;
// with a screenshot of every step in the output folder, checked for known colours at the places
// the game's own layout gives. Taps go where the game says its widgets are drawn (the page's
// Module.buslineProbe), never to fixed pixels.
//
//   node tests/web/phone.mjs --root build/web [--out DIR] [--chromium PATH]
// Exit 0 when every step held, 1 when one failed, 77 (skipped) without Chromium or the build.
import { existsSync, mkdirSync, writeFileSync, readdirSync, rmSync } from 'node:fs';
import { delimiter, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';
import { decodePng } from './png.mjs';
import { startServer, warm } from './serve.mjs';

const here = fileURLToPath(new URL('.', import.meta.url));
const SKIP = 77;
const args = process.argv.slice(2);
const option = (name, fallback) => {
  const i = args.indexOf(name);
  return i >= 0 && i + 1 < args.length ? args[i + 1] : fallback;
};
const root = resolve(option('--root', join(here, '..', '..', 'build', 'web')));
const out = resolve(option('--out', join(here, '..', '..', 'build', 'web-phone')));

// Budgets (the design's): only the download size is a hard check; times are reported.
const DOWNLOAD_BUDGET = 2.5 * 1024 * 1024;
const MENU_BUDGET_MS = 2000;
const FPS_BUDGET = 50;

const landscape = { width: 844, height: 390 };
const portrait = { width: 390, height: 844 };

function findChromium() {
  const named = option('--chromium', process.env.BUSLINE_CHROMIUM || '');
  if (named) return existsSync(named) ? named : null;
  for (const dir of (process.env.PATH || '').split(delimiter))
    for (const name of ['chromium', 'chromium-browser'])
      if (dir && existsSync(join(dir, name))) return join(dir, name);
  return null;
}

function skip(why) {
  console.log(`web phone tests skipped: ${why}`);
  process.exit(SKIP);
}

const chromiumPath = findChromium();
if (!chromiumPath) skip('Chromium is not installed (Debian: apt-get install chromium; or set BUSLINE_CHROMIUM)');
if (!existsSync(join(root, 'index.html')))
  skip(`${root}/index.html is not built (the browser build needs emscripten; bash tools/web --build makes it)`);
let chromium;
try {
  ({ chromium } = await import('playwright-core'));
} catch {
  console.log('The test driver playwright-core is missing: run `npm ci` in tests/web (bash tools/web --build does).');
  process.exit(1);
}

// ---- reporting -------------------------------------------------------------------------------

const results = [];
const figures = [];
let failures = [];

function expect(ok, what) {
  if (!ok) failures.push(what);
  return ok;
}

function figure(text) {
  figures.push(text);
  console.log(`  figure: ${text}`);
}

// ---- the page --------------------------------------------------------------------------------

const game = {};

// The first frame drawn with the main menu, on the page's own clock (0 = navigation start).
const menuWatch = () => {
  window.__buslineMenuFrameAt = null;
  const tick = () => {
    const probe = window.Module && window.Module.buslineProbe;
    if (probe) {
      try {
        if (probe('scene').scene === 'MainMenu') {
          window.__buslineMenuFrameAt = performance.now();
          return;
        }
      } catch {
        // the runtime is not up yet
      }
    }
    requestAnimationFrame(tick);
  };
  requestAnimationFrame(tick);
};

async function ask(query) {
  return game.page.evaluate((q) => {
    const probe = window.Module && window.Module.buslineProbe;
    return probe ? probe(q) : null;
  }, query);
}

async function waitFor(what, poll, timeoutMs, everyMs = 50) {
  const end = Date.now() + timeoutMs;
  for (;;) {
    const v = await poll();
    if (v) return v;
    if (Date.now() > end) throw new Error(`${what}: not within ${timeoutMs / 1000} s`);
    await sleep(everyMs);
  }
}

const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

// The canvas's place on the page and the game's screen size, to turn the game's pixels (origin
// at the bottom left) into the page's points (origin at the top left).
async function screenGeometry() {
  const [scene, box] = await Promise.all([
    ask('scene'),
    game.page.evaluate(() => {
      const c = document.querySelector('canvas');
      if (!c) return null;
      const r = c.getBoundingClientRect();
      return { left: r.left, top: r.top, width: r.width, height: r.height };
    }),
  ]);
  if (!scene || !box) throw new Error('the page has no game canvas or no probe');
  return { screen: scene.screen, box };
}

// A widget's rectangle in page points, or null when it is not shown.
async function widget(path) {
  const r = await ask(`rect ${path}`);
  if (!r || !r.found) throw new Error(`the game has no object ${path}`);
  if (!r.shown) return null;
  const { screen, box } = await screenGeometry();
  const sx = box.width / screen[0],
    sy = box.height / screen[1];
  return {
    left: box.left + r.x * sx,
    top: box.top + (screen[1] - r.y - r.h) * sy,
    width: r.w * sx,
    height: r.h * sy,
    target: r.target,
    cx: box.left + (r.x + r.w / 2) * sx,
    cy: box.top + (screen[1] - r.y - r.h / 2) * sy,
  };
}

async function shown(path) {
  return (await widget(path)) !== null;
}

// Fingers on the touch screen, each its own touch point (CDP: Input.dispatchTouchEvent).
class Fingers {
  constructor(cdp) {
    this.cdp = cdp;
    this.down = new Map();
  }
  point(id) {
    const p = this.down.get(id);
    return { x: p.x, y: p.y, id, radiusX: 6, radiusY: 6, force: 1 };
  }
  all() {
    return [...this.down.keys()].map((id) => this.point(id));
  }
  async press(id, x, y) {
    this.down.set(id, { x, y });
    await this.cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: this.all() });
  }
  async move(id, x, y) {
    this.down.set(id, { x, y });
    await this.cdp.send('Input.dispatchTouchEvent', { type: 'touchMove', touchPoints: this.all() });
  }
  async lift(id) {
    if (!this.down.has(id)) return;
    const p = this.point(id);
    this.down.delete(id);
    await this.cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [p] });
  }
  async liftAll() {
    this.down.clear();
    await this.cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
  }
}

// A tap at the widget's centre, after checking that the tap reaches that widget and no panel
// lies over it.
async function tap(path, finger = 9) {
  const w = await waitFor(`${path} to show`, () => widget(path), 15000);
  if (w.target !== path && !(w.target || '').startsWith(path + '/'))
    throw new Error(`a tap on ${path} would reach ${w.target ?? 'nothing'}: something covers it`);
  const inside = w.cx >= 0 && w.cy >= 0 && w.cx < game.viewport.width && w.cy < game.viewport.height;
  if (!inside) throw new Error(`${path} is drawn off the screen (centre at ${w.cx}, ${w.cy})`);
  await game.fingers.press(finger, w.cx, w.cy);
  await sleep(80);
  await game.fingers.lift(finger);
  await sleep(80);
}

// ---- screenshots and colours -------------------------------------------------------------------

async function screenshot(name) {
  const file = join(out, `${name}.png`);
  const bytes = await game.page.screenshot({ path: file });
  console.log(`  screenshot: ${file}`);
  return decodePng(bytes);
}

function near(c, want, tolerance) {
  return c.every((v, i) => Math.abs(v - want[i]) <= tolerance);
}

// The share of a rectangle (page points) whose pixels lie within `tolerance` of a colour.
function shareOf(image, rect, colour, tolerance) {
  const k = image.width / game.viewport.width;
  let hits = 0,
    total = 0;
  const x0 = Math.max(0, rect.left * k),
    x1 = Math.min(image.width - 1, (rect.left + rect.width) * k);
  const y0 = Math.max(0, rect.top * k),
    y1 = Math.min(image.height - 1, (rect.top + rect.height) * k);
  const step = Math.max(1, Math.floor(Math.min(x1 - x0, y1 - y0) / 24));
  for (let y = y0; y <= y1; y += step)
    for (let x = x0; x <= x1; x += step) {
      ++total;
      if (near(image.at(x, y), colour, tolerance)) ++hits;
    }
  return total ? hits / total : 0;
}

// The share of a rectangle (page points) whose pixels pass a test.
function shareWhere(image, rect, test) {
  const k = image.width / game.viewport.width;
  let hits = 0,
    total = 0;
  for (let y = rect.top * k; y < (rect.top + rect.height) * k && y < image.height; y += 3)
    for (let x = rect.left * k; x < (rect.left + rect.width) * k && x < image.width; x += 3) {
      ++total;
      if (test(image.at(x, y))) ++hits;
    }
  return total ? hits / total : 0;
}

// Asphalt: a grey, neither the lawn's green nor a missing texture's white.
const asphalt = ([r, g, b]) => Math.abs(r - g) < 24 && Math.abs(g - b) < 24 && r > 40 && r < 170;

// Checks that a widget is drawn in its colour: at least `share` of its rectangle.
async function expectColour(image, path, colour, { tolerance = 24, share = 0.35, what = path } = {}) {
  const w = await widget(path);
  if (!expect(w, `${what} (${path}) is not shown`)) return;
  const got = shareOf(image, w, colour, tolerance);
  expect(
    got >= share,
    `${what} (${path}): ${Math.round(got * 100)}% of it is near rgb(${colour}), expected ${Math.round(share * 100)}% or more`,
  );
}

// A rectangle of the screen given in fractions of the viewport.
function area(fx0, fy0, fx1, fy1) {
  const v = game.viewport;
  return { left: fx0 * v.width, top: fy0 * v.height, width: (fx1 - fx0) * v.width, height: (fy1 - fy0) * v.height };
}

// How many distinct colours (4 bits a channel) a screenshot has: a blank or failed frame has few.
function distinctColours(image) {
  const seen = new Set();
  for (let y = 0; y < image.height; y += 9)
    for (let x = 0; x < image.width; x += 9) {
      const [r, g, b] = image.at(x, y);
      seen.add(((r >> 4) << 8) | ((g >> 4) << 4) | (b >> 4));
    }
  return seen.size;
}

// ---- steps -------------------------------------------------------------------------------------

async function step(name, body) {
  failures = [];
  const started = Date.now();
  console.log(`\n== ${name}`);
  let thrown = null;
  try {
    await body();
  } catch (e) {
    thrown = e;
  }
  if (thrown) failures.push(thrown.message);
  const ok = failures.length === 0;
  for (const f of failures) console.log(`  FAILED: ${f}`);
  if (!ok && game.page) await screenshot(`failed-${results.length + 1}`).catch(() => {});
  console.log(`${ok ? 'ok' : 'FAILED'}: ${name} (${((Date.now() - started) / 1000).toFixed(1)} s)`);
  results.push({ name, ok });
  if (thrown) throw thrown;
  return ok;
}

async function openMainMenu(what) {
  await waitFor(`${what}: the main menu's first frame`, () => game.page.evaluate(() => window.__buslineMenuFrameAt), 30000);
}

// Step 1: the page loads and shows the main menu.
async function loadsTheMainMenu() {
  const network = new Map();
  game.cdp.on('Network.responseReceived', (e) =>
    network.set(e.requestId, {
      url: e.response.url,
      mime: e.response.mimeType,
      encoding: (e.response.headers['content-encoding'] || e.response.headers['Content-Encoding'] || '').trim(),
      bytes: 0,
      done: false,
    }),
  );
  game.cdp.on('Network.loadingFinished', (e) => {
    const r = network.get(e.requestId);
    if (r) Object.assign(r, { bytes: e.encodedDataLength, done: true });
  });
  await game.cdp.send('Network.enable');
  await game.cdp.send('Network.setCacheDisabled', { cacheDisabled: true });

  await game.page.goto(game.url, { waitUntil: 'commit' });
  await openMainMenu('first visit');
  const menuAt = await game.page.evaluate(() => window.__buslineMenuFrameAt);
  const requests = [...network.values()].filter((r) => r.done);
  const total = requests.reduce((s, r) => s + r.bytes, 0);
  for (const r of requests)
    console.log(`  downloaded ${r.url.replace(game.url, '/')}: ${r.bytes} bytes${r.encoding ? ' ' + r.encoding : ''} (${r.mime})`);
  figure(`downloaded before the main menu: ${(total / 1024 / 1024).toFixed(2)} MB as served in ${requests.length} files (budget 2.5 MB)`);
  figure(`page load to the first main-menu frame: ${Math.round(menuAt)} ms (budget ${MENU_BUDGET_MS} ms)`);
  game.figures.download = total;
  game.figures.menuMs = menuAt;
  expect(total <= DOWNLOAD_BUDGET, `${total} bytes downloaded before the main menu: over the 2.5 MB budget`);
  const wasm = requests.find((r) => r.url.endsWith('.wasm'));
  if (expect(wasm, 'no .wasm file was downloaded'))
    expect(wasm.mime === 'application/wasm', `the .wasm file came as ${wasm.mime}, not application/wasm`);

  const shot = await screenshot('1-main-menu');
  expect(distinctColours(shot) > 40, 'the main menu screenshot is nearly flat: nothing drawn?');
  // A fresh store opens the company editor over the menu by itself.
  await waitFor('the company editor', () => shown('Canvas/EditProfile'), 5000);
  await expectColour(shot, 'Canvas/EditProfile/Save', [91, 184, 96], { share: 0.3, what: 'the green Save button' });
  await expectColour(shot, 'Canvas/EditProfile/CompanyName/Field', [255, 255, 255], {
    tolerance: 12,
    share: 0.6,
    what: 'the white name field',
  });
}

// The route of career level 1 (content/scenes/city.scene.json, Levels/Level0/Route: the station,
// then a right turn to the finish), which the driver follows by eye as a player does: the bus's
// pose comes from the game.
const routeOf = async (names) => {
  const points = [];
  for (const n of names) {
    const b = await ask(`body Levels/Level0/Route/${n}`);
    if (!b || !b.found) throw new Error(`the level has no route point ${n}`);
    points.push(b.position);
  }
  return points;
};

// Where the wheel should be turned to follow a polyline (degrees, + right): aims at a point a
// little ahead along the route, as a driver looks down the road.
function wheelFor(bus, route, lookAhead = 14) {
  const [px, , pz] = bus.position;
  let best = { d: Infinity, seg: 0, t: 0 };
  for (let i = 0; i + 1 < route.length; ++i) {
    const [ax, , az] = route[i],
      [bx, , bz] = route[i + 1];
    const vx = bx - ax,
      vz = bz - az,
      len2 = vx * vx + vz * vz || 1;
    const t = Math.min(1, Math.max(0, ((px - ax) * vx + (pz - az) * vz) / len2));
    const d = Math.hypot(ax + t * vx - px, az + t * vz - pz);
    if (d < best.d) best = { d, seg: i, t };
  }
  // Walk lookAhead metres on from the nearest point.
  let left = lookAhead,
    i = best.seg,
    t = best.t,
    target = route[route.length - 1];
  while (i + 1 < route.length) {
    const [ax, , az] = route[i],
      [bx, , bz] = route[i + 1];
    const len = Math.hypot(bx - ax, bz - az) || 1e-6;
    const rest = (1 - t) * len;
    if (rest >= left) {
      const u = t + left / len;
      target = [ax + u * (bx - ax), 0, az + u * (bz - az)];
      break;
    }
    left -= rest;
    ++i;
    t = 0;
  }
  const dx = target[0] - px,
    dz = target[2] - pz;
  const lx = dx * bus.right[0] + dz * bus.right[2],
    lz = dx * bus.forward[0] + dz * bus.forward[2];
  const heading = (Math.atan2(lx, lz) * 180) / Math.PI;
  return Math.max(-160, Math.min(160, heading * 8));
}

// The bus's heading in degrees, clockwise from the world's +z seen from above.
const yawOf = (bus) => (Math.atan2(bus.forward[0], bus.forward[2]) * 180) / Math.PI;

// Drives with three fingers until `arrived` says so: finger 1 on the gas pedal (lifted when the
// bus is faster than `kmh`), finger 2 on the wheel's rim, moved round to the wanted turn, finger 3
// on the brake pedal while the bus is well over `kmh` (before a corner).
async function drive({ route, kmh, arrived, timeoutMs, measure, swerve }) {
  const hud = 'HUD/Canvas/Controls/Wheel';
  const gas = await waitFor('the gas pedal', () => widget(`${hud}/Gas`), 10000);
  const wheel = await widget(`${hud}/SteeringWheel`);
  const brake = await widget(`${hud}/Brake`);
  if (!expect(gas.target === `${hud}/Gas`, `a press on the gas pedal reaches ${gas.target}`)) return;
  if (!expect(wheel && wheel.target === `${hud}/SteeringWheel`, `a press on the wheel reaches ${wheel && wheel.target}`))
    return;
  const radius = Math.min(wheel.width, wheel.height) * 0.38;
  const rim = (deg) => {
    const a = (deg * Math.PI) / 180;
    return [wheel.cx + radius * Math.sin(a), wheel.cy - radius * Math.cos(a)];
  };
  const f = game.fingers;
  await f.press(2, ...rim(0));
  let turned = 0,
    onGas = false,
    onBrake = false,
    turns = 0,
    largest = 0;
  const updates = [];
  const startFrame = (await ask('scene')).frame,
    startAt = Date.now();
  const end = Date.now() + timeoutMs;
  try {
    for (;;) {
      const [bus, frame, update] = await game.page.evaluate(() => [
        Module.buslineProbe('body Bus'),
        Module.buslineProbe('scene').frame,
        Module._busline_update_ms ? Module._busline_update_ms() : null,
      ]);
      if (update !== null) updates.push(update);
      if (await arrived(bus)) break;
      if (Date.now() > end) throw new Error(`driving: not there within ${timeoutMs / 1000} s (bus at ${bus.position.map(Math.round)})`);
      const limit = typeof kmh === 'function' ? kmh(bus) : kmh;
      const wantGas = bus.speed < limit;
      if (wantGas && !onGas) await f.press(1, gas.cx, gas.cy);
      if (!wantGas && onGas) await f.lift(1);
      onGas = wantGas;
      const wantBrake = bus.speed > limit + 6;
      if (wantBrake && !onBrake) await f.press(3, brake.cx, brake.cy);
      if (!wantBrake && onBrake) await f.lift(3);
      onBrake = wantBrake;
      // The rim is moved in steps a thumb makes, so the wheel follows the finger's angle. Once
      // under way, the driver swerves right for 40 frames: the bus must turn with the wheel.
      let want = wheelFor(bus, route);
      if (swerve && !swerve.done && bus.speed > 12) {
        swerve.from ??= { yaw: yawOf(bus), frame };
        if (frame - swerve.from.frame < 40) want = 110;
        else {
          swerve.turned = yawOf(bus) - swerve.from.yaw;
          swerve.done = true;
        }
      }
      while (Math.abs(want - turned) > 0.5) {
        turned += Math.max(-25, Math.min(25, want - turned));
        await f.move(2, ...rim(turned));
      }
      largest = Math.max(largest, Math.abs(turned));
      ++turns;
      await sleep(60);
    }
  } finally {
    await f.liftAll();
  }
  if (measure) {
    const frames = (await ask('scene')).frame - startFrame,
      seconds = (Date.now() - startAt) / 1000;
    const update = updates.length ? updates.reduce((a, b) => a + b, 0) / updates.length : null;
    measure.push({ frames, seconds, update });
  }
  console.log(`  drove with ${turns} wheel updates, the largest turn ${Math.round(largest)} degrees`);
}

// Step 2: career level 1 by touch.
async function playsCareerLevelOne() {
  // The company editor: a name typed on the phone's keyboard, then Save.
  await tap('Canvas/EditProfile/CompanyName/Field');
  await game.page.keyboard.type('Blue Line', { delay: 30 });
  await sleep(150);
  await tap('Canvas/EditProfile/Save');
  const name = await ask('pref CompanyName');
  expect(name.string === 'Blue Line', `the company name typed on the keyboard was stored as "${name.string}"`);
  await waitFor('the main panel', () => shown('Canvas/Main'), 5000);
  const menu = await screenshot('2-main-menu');
  await expectColour(menu, 'Canvas/Main/Play', [91, 184, 96], { share: 0.3, what: 'the green Play button' });
  await expectColour(menu, 'Canvas/Main/Garage', [236, 152, 40], { tolerance: 40, share: 0.3, what: 'the orange Garage button' });
  const coinsBefore = (await ask('pref coins')).int;
  expect(coinsBefore > 0, `a fresh store starts with ${coinsBefore} coins`);
  const shownCoins = await ask('text Canvas/Top/Coins/Amount');
  expect(shownCoins.text === String(coinsBefore), `the menu shows ${shownCoins.text} coins, the store has ${coinsBefore}`);

  await tap('Canvas/Main/Play');
  await tap('Canvas/Modes/Mode0');
  await waitFor('the level list', () => shown('Canvas/Levels'), 5000);
  await tap('Canvas/Levels/Level1');
  await waitFor('the career scene', async () => (await ask('scene')).scene === 'city', 20000);
  const engine = 'HUD/Canvas/Controls/Engine';
  await waitFor('the engine key', () => shown(`${engine}/Start`), 10000);
  await sleep(500);
  const start = await screenshot('3-career-start');
  expect(distinctColours(start) > 60, 'the career screenshot is nearly flat: nothing drawn?');
  await expectColour(start, 'HUD/Canvas/Controls/Engine/Start', [122, 186, 30], { tolerance: 30, share: 0.12, what: 'the green engine key' });
  // The top bar's dark blue over the sky, as the desktop screenshots have it, and the road the
  // bus stands on below the middle of the view.
  await expectColour(start, 'HUD/Canvas/Top', [47, 63, 68], { tolerance: 30, share: 0.3, what: 'the HUD top bar' });
  // The top-left banner, shown since the menu, is a phone's 320 x 50 points, and the top bar
  // with the pause button lies below it.
  const banner = { left: 4, top: 4, width: 312, height: 42 };
  const card = shareOf(start, banner, [237, 237, 225], 24);
  expect(card > 0.6, `the top-left banner's 320 x 50 points are ${Math.round(card * 100)}% its card's colour`);
  const bar = await widget('HUD/Canvas/Top');
  expect(bar && bar.top >= 49.5, `the HUD top bar starts ${bar && bar.top} points from the top, under the 50 of the banner`);
  const road = shareWhere(start, area(0.32, 0.78, 0.55, 0.95), asphalt);
  expect(road > 0.6, `the road behind the bus is ${Math.round(road * 100)}% asphalt grey, expected most of it`);

  await tap(`${engine}/Start`);
  await waitFor('the engine running (its stop key)', () => shown(`${engine}/Stop`), 5000);

  const route = await routeOf(['Lane', 'Station', 'TurnIn', 'Turn', 'TurnOut', 'Finish', 'End']);
  const measure = [];
  const swerve = {};
  // To the station, slowing down as it comes near; its stop shows the door button.
  const station = route[1];
  let sawDriving = false;
  await drive({
    route,
    swerve,
    // Slower near the station, as the autopilot does, so that the bus stops at its kerb.
    kmh: (bus) => (Math.hypot(bus.position[0] - station[0], bus.position[2] - station[2]) < 30 ? 10 : 30),
    measure,
    timeoutMs: 150000,
    arrived: async (bus) => {
      if (bus.speed > 5 && !sawDriving) {
        sawDriving = true;
        await screenshot('4-driving');
      }
      return shown('HUD/Canvas/OpenDoors');
    },
  });
  expect(sawDriving, 'the bus never went faster than 5 km/h on the gas pedal');
  if (expect(swerve.done, 'the bus never got up to speed for the wheel check')) {
    console.log(`  the wheel turned right with the gas held: the bus turned ${swerve.turned.toFixed(1)} degrees`);
    expect(swerve.turned > 1.5, `turning the wheel right while on the gas turned the bus ${swerve.turned.toFixed(1)} degrees`);
  }
  const drivingShot = join(out, '4-driving.png');
  if (existsSync(drivingShot)) {
    // The road ahead and the world around it are drawn, not a flat or white frame.
    const { readFileSync } = await import('node:fs');
    const image = decodePng(readFileSync(drivingShot));
    expect(distinctColours(image) > 60, 'the driving screenshot is nearly flat');
    const lane = shareWhere(image, area(0.32, 0.78, 0.42, 0.95), asphalt);
    expect(lane > 0.6, `the lane left of the bus is ${Math.round(lane * 100)}% asphalt grey while driving, expected most of it`);
  }
  const { frames, seconds, update } = measure[0];
  const fps = frames / seconds;
  const canvas = await game.page.evaluate(() => [document.querySelector('canvas').width, document.querySelector('canvas').height]);
  figure(
    `frame rate while driving at 844x390 (canvas ${canvas[0]}x${canvas[1]}): ${fps.toFixed(1)} fps over ${seconds.toFixed(1)} s (budget ${FPS_BUDGET})` +
      (update !== null ? `; the game's update ${update.toFixed(2)} ms a frame on average` : ''),
  );
  game.figures.fps = fps;

  // The station: the bus rolls to a stop, the doors open, the passengers board.
  await waitFor('the bus standing at the station', async () => (await ask('body Bus')).speed < 1, 8000).catch(() => {});
  await tap('HUD/Canvas/OpenDoors');
  await waitFor('the passengers boarded (the close-doors button)', () => shown('HUD/Canvas/CloseDoors'), 30000);
  await screenshot('5-station');
  await tap('HUD/Canvas/CloseDoors');
  await waitFor('the driving controls back', () => shown('HUD/Canvas/Controls/Wheel/Gas'), 10000);

  // On to the finish.
  const complete = 'HUD/Canvas/Panels/Complete';
  // Slowly round the corner, as a driver takes a right turn with a bus.
  const corner = route[3];
  await drive({
    route,
    kmh: (bus) => (Math.hypot(bus.position[0] - corner[0], bus.position[2] - corner[2]) < 45 ? 12 : 30),
    timeoutMs: 150000,
    arrived: () => shown(complete),
  });
  await sleep(700);
  const done = await screenshot('6-level-complete');
  await expectColour(done, `${complete}/Box/Title`, [120, 230, 140], { tolerance: 30, share: 0.006, what: 'the green LEVEL COMPLETE title' });
  await expectColour(done, `${complete}/Box/Next`, [91, 184, 96], { tolerance: 30, share: 0.3, what: 'the green NEXT button' });
  const reward = Number((await ask(`text ${complete}/Box/Reward/Value`)).text);
  const bonus = Number((await ask(`text ${complete}/Box/TimeBonus/Value`)).text);
  const coinsAfter = (await ask('pref coins')).int;
  console.log(`  coins: ${coinsBefore} before, reward ${reward}, time bonus ${bonus}, ${coinsAfter} after`);
  expect(reward > 0, `the panel shows a level reward of ${reward}`);
  expect(
    coinsAfter === coinsBefore + reward + bonus,
    `the store holds ${coinsAfter} coins: expected ${coinsBefore} + ${reward} + ${bonus} = ${coinsBefore + reward + bonus}`,
  );
  expect((await ask('pref CareerLevels0')).int === 1, 'career level 1 is not stored as completed');
  game.coinsAfter = coinsAfter;
}

// Step 3: a reload (the tab closed and opened again) keeps the progress.
async function reloadKeepsTheProgress() {
  await game.page.reload({ waitUntil: 'commit' });
  await openMainMenu('after the reload');
  await sleep(300);
  expect((await ask('pref coins')).int === game.coinsAfter, `the store has ${(await ask('pref coins')).int} coins after the reload, not ${game.coinsAfter}`);
  const label = await ask('text Canvas/Top/Coins/Amount');
  expect(label.text === String(game.coinsAfter), `the menu shows ${label.text} coins after the reload, not ${game.coinsAfter}`);
  expect(!(await shown('Canvas/EditProfile')), 'the company editor opens again: the saved profile was lost');
  await tap('Canvas/Main/Play');
  await tap('Canvas/Modes/Mode0');
  await waitFor('the level list', () => shown('Canvas/Levels'), 5000);
  await sleep(300);
  const levels = await screenshot('7-levels-after-reload');
  expect(!(await shown('Canvas/Levels/Level2/Lock')), 'level 2 is still locked: the completed level was lost');
  await expectColour(levels, 'Canvas/Top', [46, 72, 106], { tolerance: 20, share: 0.3, what: 'the menu top bar' });
}

// Step 4: held upright, the page asks to turn the phone.
async function portraitShowsTheOverlay() {
  await game.page.setViewportSize(portrait);
  game.viewport = portrait;
  await sleep(600);
  const overlay = await game.page.evaluate(() => {
    for (const e of document.querySelectorAll('body *')) {
      const s = getComputedStyle(e);
      if (s.display === 'none' || s.visibility === 'hidden' || Number(s.opacity) === 0) continue;
      if (!/turn|rotate/i.test(e.textContent || '') || e.tagName === 'SCRIPT') continue;
      const r = e.getBoundingClientRect();
      if (r.width * r.height < 0.8 * innerWidth * innerHeight) continue;
      return { text: e.textContent.trim().replace(/\s+/g, ' '), background: s.backgroundColor };
    }
    return null;
  });
  const shot = await screenshot('8-portrait');
  if (expect(overlay, 'no full-screen "turn your phone" overlay shows at 390x844')) {
    console.log(`  overlay: "${overlay.text}" on ${overlay.background}`);
    const m = overlay.background.match(/rgba?\((\d+), (\d+), (\d+)/);
    if (m) {
      const colour = [Number(m[1]), Number(m[2]), Number(m[3])];
      expect(shareOf(shot, area(0.05, 0.05, 0.95, 0.3), colour, 12) > 0.8, `the overlay's colour rgb(${colour}) does not cover the screen`);
    }
  }
  await game.page.setViewportSize(landscape);
  game.viewport = landscape;
  await sleep(600);
  const back = await game.page.evaluate(() =>
    [...document.querySelectorAll('body *')].some((e) => {
      const s = getComputedStyle(e);
      const r = e.getBoundingClientRect();
      return s.display !== 'none' && s.visibility !== 'hidden' && /turn|rotate/i.test(e.textContent || '') &&
        e.tagName !== 'SCRIPT' && r.width * r.height >= 0.8 * innerWidth * innerHeight;
    }),
  );
  expect(!back, 'the overlay stays after turning back to landscape');
}

// Step 5: the road under the bus at screen shapes where the software rasteriser once drew the
// ground over it (844 x 390 at one device pixel a point), and a 4:3 tablet, each a fresh page that
// opens the city at once.
async function roadDrawnAtOtherShapes(browser) {
  // The phone's page is done with: left running, its game would share the machine with each of
  // these and halve the frame rates they report.
  await game.page.goto('about:blank');
  for (const shape of [{ width: 844, height: 390 }, { width: 640, height: 300 }, { width: 1024, height: 768 }]) {
    const context = await browser.newContext({ viewport: shape, deviceScaleFactor: 1, isMobile: true, hasTouch: true });
    const saved = { page: game.page, viewport: game.viewport, fingers: game.fingers };
    try {
      game.page = await context.newPage();
      game.viewport = shape;
      // A developer's page straight into the city, on a fresh store: its bus is set, no warning.
      game.page.on('console', (m) => game.logs.push(`${m.type()}: ${m.text()} (?load=city at ${shape.width}x${shape.height})`));
      await game.page.goto(`${game.url}?load=city`);
      await waitFor(`the city at ${shape.width}x${shape.height}`, async () => (await ask('scene'))?.scene === 'city', 20000);
      await waitFor('the engine key', () => shown('HUD/Canvas/Controls/Engine/Start'), 10000);
      await sleep(500);
      const shot = await screenshot(`9-road-${shape.width}x${shape.height}`);
      const road = shareWhere(shot, area(0.32, 0.78, 0.55, 0.95), asphalt);
      expect(road > 0.6, `at ${shape.width}x${shape.height} the road behind the bus is ${Math.round(road * 100)}% asphalt grey, expected most of it`);
      if (shape.width !== 640) await drivesTheFirstStretch(context, shape);
    } finally {
      Object.assign(game, saved);
      await context.close();
    }
  }
}

// Step 6: an address with a scale the game does not draw at (a player's typo, an old link) still
// opens the city: the value is brought into range with a note in the console, nothing is stuck.
async function badScaleStillPlays(browser) {
  const shape = { width: 844, height: 390 };
  const context = await browser.newContext({ viewport: shape, deviceScaleFactor: 1, isMobile: true, hasTouch: true });
  const saved = { page: game.page, viewport: game.viewport };
  const notes = [];
  try {
    game.page = await context.newPage();
    game.viewport = shape;
    game.page.on('console', (m) => {
      const line = `${m.type()}: ${m.text()}`;
      if (line.includes('page: ?scale=0.3 is below 0.5; the scene is drawn at 0.5')) notes.push(line);
      else game.logs.push(`${line} (?scale=0.3)`);
    });
    game.page.on('pageerror', (e) => game.logs.push(`page error: ${e.message} (?scale=0.3)`));
    await game.page.goto(`${game.url}?load=city&scale=0.3`);
    await waitFor('the city with ?scale=0.3', async () => (await ask('scene'))?.scene === 'city', 20000);
    await waitFor('the engine key', () => shown('HUD/Canvas/Controls/Engine/Start'), 10000);
    await sleep(500);
    const shot = await screenshot('10-scale-0.3');
    expect(notes.length === 1, `the console has ${notes.length} notes that ?scale=0.3 was brought up to 0.5, expected one`);
    const road = shareWhere(shot, area(0.32, 0.78, 0.55, 0.95), asphalt);
    expect(road > 0.6, `with ?scale=0.3 the road behind the bus is ${Math.round(road * 100)}% asphalt grey, expected most of it`);
  } finally {
    Object.assign(game, saved);
    await context.close();
  }
}

// The frame rate on a fresh page: the engine started and the first stretch of the route driven by
// touch, the same on the tablet as on the phone, so the two figures compare (the software
// rasteriser draws the tablet's scene with no more pixels than the phone's).
async function drivesTheFirstStretch(context, shape) {
  game.fingers = new Fingers(await context.newCDPSession(game.page));
  await tap('HUD/Canvas/Controls/Engine/Start');
  await waitFor('the engine running (its stop key)', () => shown('HUD/Canvas/Controls/Engine/Stop'), 5000);
  const route = await routeOf(['Lane', 'Station']);
  const measure = [];
  const until = Date.now() + 10000;
  await drive({ route, kmh: 30, measure, timeoutMs: 30000, arrived: async () => Date.now() > until });
  const { frames, seconds } = measure[0];
  const fps = frames / seconds;
  const canvas = await game.page.evaluate(() => [document.querySelector('canvas').width, document.querySelector('canvas').height]);
  figure(
    `frame rate while driving at ${shape.width}x${shape.height} (canvas ${canvas[0]}x${canvas[1]}): ${fps.toFixed(1)} fps over ${seconds.toFixed(1)} s (budget ${FPS_BUDGET})`,
  );
  game.figures[shape.width === 1024 ? 'tabletFps' : 'freshPageFps'] = fps;
}

// ---- main --------------------------------------------------------------------------------------

mkdirSync(out, { recursive: true });
for (const f of readdirSync(out)) if (f.endsWith('.png')) rmSync(join(out, f));
warm(root, readdirSync(root));
const server = await startServer({ root });
game.url = server.url;
game.viewport = landscape;
game.figures = {};
console.log(`serving ${root} at ${server.url}; Chromium ${chromiumPath}; screenshots in ${out}`);

let browser;
let code = 1;
try {
  browser = await chromium.launch({
    executablePath: chromiumPath,
    headless: true,
    args: [
      '--use-gl=angle',
      '--use-angle=swiftshader',
      '--enable-unsafe-swiftshader',
      '--disable-background-networking',
      '--disable-component-update',
      '--disable-sync',
      '--disable-default-apps',
      '--disable-domain-reliability',
      '--no-first-run',
      '--no-default-browser-check',
      '--metrics-recording-only',
      '--autoplay-policy=no-user-gesture-required',
    ],
  });
  const context = await browser.newContext({ viewport: landscape, deviceScaleFactor: 3, isMobile: true, hasTouch: true });
  await context.addInitScript(menuWatch);
  game.page = await context.newPage();
  const logs = [];
  game.logs = logs;
  game.page.on('console', (m) => logs.push(`${m.type()}: ${m.text()}`));
  game.page.on('pageerror', (e) => logs.push(`page error: ${e.message}`));
  game.cdp = await context.newCDPSession(game.page);
  game.fingers = new Fingers(game.cdp);

  const steps = [
    ['the page loads and reaches the main menu', loadsTheMainMenu],
    ['career level 1 played by touch to LEVEL COMPLETE', playsCareerLevelOne],
    ['a reload keeps the coins and the completed level', reloadKeepsTheProgress],
    ['portrait shows the turn-your-phone overlay', portraitShowsTheOverlay],
    ['the road is drawn under the bus at other screen shapes', () => roadDrawnAtOtherShapes(browser)],
    ['an address with ?scale=0.3 still opens the city', () => badScaleStillPlays(browser)],
  ];
  for (const [name, body] of steps) {
    try {
      await step(name, body);
    } catch {
      // a step that threw leaves the page where the next cannot start
      for (const [later] of steps.slice(results.length)) {
        console.log(`not run: ${later}`);
        results.push({ name: later, ok: false });
      }
      break;
    }
  }
  if (results.every((r) => r.ok))
    await step('the page logged no warning or error', async () => {
      const bad = logs.filter((l) => /^page error|\[(warning|error)\]/.test(l));
      for (const l of bad.slice(0, 12)) console.log(`  ${l}`);
      if (bad.length > 12) console.log(`  ... and ${bad.length - 12} more (console.log in the output folder)`);
      expect(bad.length === 0, `${bad.length} warnings or errors in the page's console`);
    });
  writeFileSync(join(out, 'console.log'), logs.join('\n') + '\n');
  writeFileSync(join(out, 'figures.json'), JSON.stringify(game.figures, null, 2) + '\n');
  const passed = results.filter((r) => r.ok).length;
  console.log(`\nfigures:\n  ${figures.join('\n  ')}`);
  console.log(`\n${passed} passed, ${results.length - passed} failed`);
  code = passed === results.length ? 0 : 1;
} catch (e) {
  console.log(`the browser test could not run: ${e.stack || e}`);
} finally {
  await browser?.close().catch(() => {});
  await server.close();
}
// Chromium's pipes can keep node waiting after close; the result is known, so leave now.
process.exit(code);

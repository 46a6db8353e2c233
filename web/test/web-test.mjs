// The browser build in a real headless Chromium: a player's session by touch and mouse (sign-in, sail, held
// fire, a catch), the keys and the window's focus, screenshots checked for content, saves that outlive a
// reload, a second tab refused, saves moved between the desktop and the browser, pages of other shapes and
// pixel ratios (the picture fitted between bars, taps landing through the fit), no console error. Prints the frame rates, the first frame and
// the download size as a benchmark does. `node --experimental-websocket web/test/web-test.mjs` from the
// top of the tree after `make web`; WEB_TEST_FIRE_SECONDS shortens the fire (default 30).
import { execFileSync, spawnSync } from 'node:child_process';
import { existsSync, mkdirSync, mkdtempSync, readFileSync, readdirSync, rmSync, statSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { gzipSync } from 'node:zlib';

import { serve } from '../serve.mjs';
import { Browser, sleep } from './cdp.mjs';
import { decodePng, isBlank, pictureStats } from './png.mjs';

const webDir = process.env.WEB_DIR || 'build/web';
const native = process.env.NATIVE_REEFSHOT || 'build/default/reefshot';
const shotDir = process.env.WEB_TEST_SHOTS || join(webDir, 'test-shots');
const fireSeconds = Number(process.env.WEB_TEST_FIRE_SECONDS || 30);
const verbose = !!process.env.WEB_TEST_VERBOSE;
mkdirSync(shotDir, { recursive: true });

const failures = [];
function check(ok, what) {
  console.log(`${ok ? 'ok  ' : 'FAIL'} ${what}`);
  if (!ok) failures.push(what);
}

const state = (page) => page.eval('JSON.parse(Module.ccall("reefshot_state", "string", [], []))');
// Where a design point lies on the canvas, in CSS pixels.
async function css(page, x, y) {
  const s = await page.eval(`Module.ccall("reefshot_design_to_css", "string", ["number", "number"], [${x}, ${y}])`);
  const [cx, cy] = s.split(',').map(Number);
  return { x: cx, y: cy };
}
async function shoot(page, name) {
  const png = await page.screenshot();
  const path = join(shotDir, name);
  writeFileSync(path, png);
  const stats = pictureStats(decodePng(png));
  check(!isBlank(stats), `${name} shows a picture (${stats.colours} colours, spread ${stats.spread.toFixed(1)})`);
  return path;
}
async function waitState(page, test, what, timeoutMs = 30000) {
  const end = Date.now() + timeoutMs;
  for (;;) {
    let s = null;
    try {
      s = await state(page);
    } catch { /* still loading */ }
    if (s && test(s)) return s;
    if (Date.now() > end) throw new Error(`timed out waiting for ${what}; last state ${JSON.stringify(s)}`);
    await sleep(50);
  }
}
// Takes the day's reward by a tap on its card.
async function signIn(page) {
  const count = (await state(page)).signInCount;
  const day = await css(page, 307, 350);
  await page.tap(day.x, day.y);
  return waitState(page, (s) => s.signInCount === count + 1 && !s.dialogs.includes('SignInLayer'), 'the reward');
}
// Runs `action`, after which the page starts again (imported saves), and waits for the new game's first frame.
async function startsAgain(page, action) {
  await page.eval('window.__beforeRestart = true');
  await action();
  await page.waitFor('!window.__beforeRestart', 'the page starting again', 30000);
  await ready(page);
}
const ready = (page) => page.waitFor('!!(window.Module && Module.engFirstFrameMs)', 'the first frame', 60000);

// The fishing scene from the location select: the sail, clicked with the mouse and no move before it (the
// press must land where it is, not where the pointer last moved). Returns the longest frame of the change.
async function sail(page) {
  const at = await css(page, 568, 60);
  await page.eval('Module.ccall("reefshot_reset_longest_frame", null, [], [])');
  // The location select may still be settling in (its sea and title come in); a player taps again.
  for (let attempt = 1; ; attempt++) {
    await page.click(at.x, at.y);
    try {
      await waitState(page, (s) => s.scene === 'GameScene' && !s.transition, 'the fishing scene', 8000);
      break;
    } catch (e) {
      if (attempt === 3) throw e;
    }
  }
  await sleep(1500);  // the scene's art finishes loading
  return (await state(page)).longestFrameMs;
}

// Holds a finger on the sea for `seconds`, moving it a little now and then; frame rate and game work.
// `onCatch` runs at the first catch, `onFiring` two seconds in.
async function holdFire(page, seconds, onCatch, onFiring) {
  const aim = await css(page, 700, 420);
  const before = await state(page);
  const t0 = Date.now();
  await page.touch('touchStart', aim.x, aim.y);
  let caught = false, step = 0;
  while (Date.now() - t0 < seconds * 1000) {
    await sleep(250);
    step++;
    await page.touch('touchMove', aim.x + 80 * Math.sin(step / 6), aim.y + 40 * Math.cos(step / 5));
    if (step === 8 && onFiring) await onFiring();
    if (verbose && step % 20 === 0) console.log(`     ${JSON.stringify(await state(page))}`);
    if (!caught && onCatch) {
      const s = await state(page);
      if (s.catches > 0) {
        caught = true;
        await onCatch(s);
      }
    }
  }
  const after = await state(page);
  const wall = (Date.now() - t0) / 1000;
  await page.touch('touchEnd', aim.x, aim.y);
  await sleep(3000);  // the last nets land and pay
  const frames = after.frames - before.frames;
  return { fps: frames / wall, workMs: (after.workMs - before.workMs) / frames, before, after };
}

// The keys and the window's focus reach the game as in the desktop window: P pauses and resumes, Space held
// fires, the window losing the focus pauses and getting it back resumes.
async function keysAndFocus(page) {
  const paused = (s) => s.dialogs.includes('PauseLayer');
  const key = (type, key, code, keyCode) => page.send('Input.dispatchKeyEvent', { type, key, code, windowsVirtualKeyCode: keyCode });
  const settle = (test, what) => waitState(page, test, what, 3000).then(() => true, () => false);
  await page.key('p', 'KeyP', 80);
  check(await settle(paused, 'the pause'), 'P pauses the game');
  await page.key('p', 'KeyP', 80);
  check(await settle((s) => !paused(s), 'the game again'), 'P again resumes it');
  const before = (await state(page)).shots;
  await key('keyDown', ' ', 'Space', 32);
  await sleep(1000);
  await key('keyUp', ' ', 'Space', 32);
  const fired = (await state(page)).shots - before;
  check(fired >= 2, `Space held keeps firing (${fired} shots in a second)`);
  await page.eval("window.dispatchEvent(new FocusEvent('blur')); 0");
  check(await settle(paused, 'the pause on the focus loss'), 'the window losing the focus pauses the game');
  shots.push(await shoot(page, '8-paused.png'));
  // How to play, from the pause panel's button (the panel's middle is the screen's; the button under it).
  const howTo = await css(page, design.width / 2, design.height / 2 - 85);
  await page.tap(howTo.x, howTo.y);
  check(await settle((s) => s.dialogs.includes('HelpLayer'), 'How to play'), 'the pause panel opens How to play');
  await sleep(400);
  shots.push(await shoot(page, '9-how-to-play.png'));
  await page.key('Escape', 'Escape', 27);
  check(await settle((s) => !s.dialogs.includes('HelpLayer') && paused(s), 'How to play closed'), 'Esc closes How to play, the pause stays');
  await page.eval("window.dispatchEvent(new FocusEvent('focus')); 0");
  check(await settle((s) => !paused(s), 'the game after the focus came back'), 'the focus coming back resumes it');
  // A page hidden and shown again (the page's pagehide and pageshow) without the window's focus going, as a
  // phone's home button may: the game comes back paused, and the panel's Resume plays on.
  await page.eval('Module._engWebPageHidden(); Module._engWebPageShown(); 0');
  check(await settle(paused, 'the pause after the page was hidden'), 'a page hidden and shown again comes back paused');
  const resume = await css(page, design.width / 2, design.height / 2 + 5);
  await page.tap(resume.x, resume.y);
  check(await settle((s) => !paused(s), 'the game after Resume'), 'and Resume plays on');
}

// A save written by the desktop game: an autoplayed minute leaves coins that are not the starting 500.
function desktopSave(dir) {
  execFileSync(native, ['--headless', '--autoplay', '--seconds', '20', '--seed', '11', '--data-dir', dir],
    { stdio: ['ignore', 'ignore', 'ignore'], env: { ...process.env, SDL_AUDIODRIVER: 'dummy' } });
  return desktopCoins(dir);
}
function desktopCoins(dir) {
  const out = execFileSync(native, ['--headless', '--control', '--data-dir', dir],
    { input: '{"op":"state"}\n{"op":"quit"}\n', stdio: ['pipe', 'pipe', 'ignore'] }).toString();
  return JSON.parse(out.split('\n')[0]).coins;
}

// A minute of held fire recorded by the desktop game, replayed by the desktop and by the WebAssembly build
// under Node: whether both reach the recorded states (a figure, not a check: the two libms differ).
function replayFigure() {
  const dir = mkdtempSync(join(tmpdir(), 'reefshot-rec-'));
  const lines = ['{"op":"step","frames":120}', '{"op":"touch","phase":"began","x":700,"y":420}'];
  for (let i = 0; i < 720; i++) {
    lines.push('{"op":"step","frames":5}');
    lines.push(JSON.stringify({ op: 'touch', phase: 'moved', x: 700 + 80 * Math.sin(i / 6), y: 420 + 40 * Math.cos(i / 5) }));
  }
  lines.push('{"op":"touch","phase":"ended","x":700,"y":420}', '{"op":"step","frames":180}', '{"op":"quit"}');
  const rec = join(dir, 'fire.rec');
  execFileSync(native, ['--headless', '--control', '--scene', 'game', '--seed', '5', '--record', rec, '--data-dir', join(dir, 'data')],
    { input: lines.join('\n') + '\n', stdio: ['pipe', 'ignore', 'ignore'] });
  const outcome = (cmd, args) => {
    const text = String(spawnSync(cmd, args, { stdio: ['ignore', 'ignore', 'pipe'] }).stderr || '');
    const m = /the replay (diverged at frame \d+|of \d+ frames ended in the recorded state)/.exec(text);
    return m ? m[1].replace(/^of (\d+) frames ended.*/, 'the same states for all $1 frames') : 'did not run';
  };
  const result = {
    desktop: outcome(native, ['--headless', '--replay', rec]),
    web: outcome(process.execPath, [join(webDir, 'reefshot-replay.js'), rec, join(native, '..', 'assets'), 'assets']),
  };
  rmSync(dir, { recursive: true, force: true });
  return result;
}

// The picture's own aspect, and the bars' colour around it (as the desktop window has them).
const design = { width: 1136, height: 640 };
const barColour = [5, 18, 38];
const pageSizes = [
  { name: '3-2', width: 900, height: 600, ratio: 2 },
  { name: 'phone-landscape', width: 844, height: 390, ratio: 3 },
  { name: 'phone-portrait', width: 390, height: 844, ratio: 3 },
];
// Where the picture lies on a page of w x h (any unit): the largest rectangle of the design's aspect, centred.
function fitted(w, h) {
  const scale = Math.min(w / design.width, h / design.height);
  const width = design.width * scale, height = design.height * scale;
  return { x: (w - width) / 2, y: (h - height) / 2, width, height, scale };
}
// A design point (y up) on a page of w x h, worked out here rather than asked of the game.
function expectedCss(w, h, x, y) {
  const f = fitted(w, h);
  return { x: f.x + x * f.scale, y: f.y + (design.height - y) * f.scale };
}
// The share of a row's or a column's pixels that are the bar colour.
function barShare(png, index, vertical) {
  const { width, height, channels, pixels } = png;
  const n = vertical ? height : width;
  let bar = 0;
  for (let i = 0; i < n; i++) {
    const x = vertical ? index : i, y = vertical ? i : index;
    const at = (y * width + x) * channels;
    if (barColour.every((c, k) => Math.abs(pixels[at + k] - c) <= 2)) bar++;
  }
  return bar / n;
}
// The picture's edges in a screenshot: the first and last rows (or columns) that are not mostly bar (the
// page's full-screen button sits over the top bar).
function pictureSpan(png, vertical) {
  const n = vertical ? png.width : png.height;
  let first = 0, last = n - 1;
  while (first < n && barShare(png, first, vertical) > 0.85) first++;
  while (last > first && barShare(png, last, vertical) > 0.85) last--;
  return { first, last: last + 1 };
}

async function fitsPage(page, { name, width, height, ratio }) {
  const what = `${width}x${height} at ratio ${ratio}`;
  await page.send('Emulation.setDeviceMetricsOverride', { width, height, deviceScaleFactor: ratio, mobile: false });
  await page.goto(`${url}?seed=7`);
  await ready(page);
  await waitState(page, (s) => s.scene === 'LoginScene' && s.frames > 30, `the location select at ${what}`);
  const offered = await waitState(page, (s) => s.dialogs.includes('SignInLayer'), 'the sign-in', 2500).catch(() => null);
  if (offered) {
    await sleep(700);
    await signIn(page);
  }
  const canvas = await page.eval('[Module.canvas.width, Module.canvas.height]');
  check(canvas[0] === width * ratio && canvas[1] === height * ratio, `${what}: the canvas has the device's pixels (${canvas.join(' x ')})`);
  await sleep(1500);
  const shotName = `6-page-${name}.png`;
  shots.push(await shoot(page, shotName));
  const png = decodePng(readFileSync(join(shotDir, shotName)));
  // The screenshot is in device pixels or in CSS pixels; the fit is the same shape either way.
  const want = fitted(png.width, png.height);
  const rows = pictureSpan(png, false), cols = pictureSpan(png, true);
  const near = (a, b) => Math.abs(a - b) <= 2;
  check(near(rows.first, want.y) && near(rows.last, want.y + want.height) && near(cols.first, want.x) &&
        near(cols.last, want.x + want.width),
        `${what}: the picture fills x ${cols.first}-${cols.last}, y ${rows.first}-${rows.last} of ${png.width}x${png.height} ` +
        `(fitted: x ${Math.round(want.x)}-${Math.round(want.x + want.width)}, y ${Math.round(want.y)}-${Math.round(want.y + want.height)})`);
  const barsAcross = want.y >= 4;  // bars above and below (else beside)
  const barEdges = barsAcross ? [0, png.height - 1] : [0, png.width - 1];
  check(barEdges.every((i) => barShare(png, i, !barsAcross) === 1),
        `${what}: the bars ${barsAcross ? 'above and below' : 'beside'} the picture are the sea-blue bar colour`);

  // The game's mapping agrees with the fit worked out here, and a tap there reaches the sail.
  const sailAt = expectedCss(width, height, 568, 60);
  const mapped = await css(page, 568, 60);
  check(near(mapped.x, sailAt.x) && near(mapped.y, sailAt.y),
        `${what}: the sail is at ${mapped.x.toFixed(1)},${mapped.y.toFixed(1)} CSS px (fitted ${sailAt.x.toFixed(1)},${sailAt.y.toFixed(1)})`);
  // A tap on a bar reaches nothing of the picture.
  const barTap = barsAcross ? { x: sailAt.x, y: height - fitted(width, height).y / 2 } : { x: fitted(width, height).x / 2, y: sailAt.y };
  await page.tap(barTap.x, barTap.y);
  await sleep(800);
  const still = await state(page);
  check(still.scene === 'LoginScene' && !still.transition && still.dialogs.length === 0,
        `${what}: a tap on the bar does nothing (${still.scene}, dialogs [${still.dialogs.join(', ')}])`);
  await page.tap(sailAt.x, sailAt.y);
  const sailed = await waitState(page, (s) => s.scene === 'GameScene' && !s.transition, `the fishing scene at ${what}`, 8000).catch(() => null);
  check(sailed !== null, `${what}: a tap on the sail opens the fishing scene`);
  if (!sailed) return;
  await sleep(1500);
  const gearAt = expectedCss(width, height, design.width - 52, 36);
  await page.tap(gearAt.x, gearAt.y);
  const opened = await waitState(page, (s) => s.dialogs.includes('SettingLayer'), `the settings at ${what}`, 5000).catch(() => null);
  check(opened !== null, `${what}: a tap on the gear opens the settings`);
  await sleep(600);
  shots.push(await shoot(page, `6-settings-${name}.png`));
}

const { server, url } = await serve(webDir);
const browser = await Browser.launch();
const figures = {};
const shots = [];
let page = null;
try {
  page = await browser.newPage({ width: 1280, height: 720 });
  await page.goto(`${url}?seed=7`);
  await ready(page);
  figures.firstFrameMs = await page.eval('Module.engFirstFrameMs');
  figures.download = await page.eval(`performance.getEntriesByType('resource').concat(performance.getEntriesByType('navigation'))
    .reduce((n, e) => n + (e.encodedBodySize || 0), 0)`);

  // The day's sign-in comes up over the location select; a tap on the day takes its reward.
  await waitState(page, (s) => s.dialogs.includes('SignInLayer'), 'the sign-in');
  await sleep(700);  // its opening animation
  shots.push(await shoot(page, '1-sign-in.png'));
  const signed = await signIn(page);
  check(signed.coins > 500, `the sign-in paid (${signed.coins} coins)`);
  await sleep(800);
  shots.push(await shoot(page, '2-location-select.png'));

  figures.sceneChangeMs = await sail(page);
  // The settings panel moves the saves: Export downloads the two files as they are in the browser, Import
  // takes them back (the page starts again on them, with the same coins).
  const downloads = mkdtempSync(join(tmpdir(), 'reefshot-downloads-'));
  await browser.send('Browser.setDownloadBehavior', { behavior: 'allow', downloadPath: downloads });
  const here = await state(page);
  const gear = await css(page, here.visibleWidth - 52, 36);
  await page.tap(gear.x, gear.y);
  await waitState(page, (s) => s.dialogs.includes('SettingLayer'), 'the settings panel');
  await sleep(600);
  shots.push(await shoot(page, '7-settings.png'));
  // The save buttons sit in the panel's button bar, each under Return and Support.
  const transferY = 640 / 2 - 520 / 2 + 35 + 8 + (0.65 * 66) / 2;
  const exportAt = await css(page, here.visibleWidth / 2 - 229 + 98 / 3 + 90, transferY);
  await page.tap(exportAt.x, exportAt.y);
  for (let i = 0; i < 100 && readdirSync(downloads).sort().join(' ') !== '_0 _1'; i++) await sleep(100);
  check(readdirSync(downloads).sort().join(' ') === '_0 _1', `Export saves downloads _0 and _1 (${readdirSync(downloads).join(' ')})`);
  const stored = await page.eval('[...FS.readFile("/reefshot/_0")].join(",")').catch(() => null);
  check(stored === null || stored === [...readFileSync(join(downloads, '_0'))].join(','), 'the download is the save itself');
  const before = (await state(page)).coins;
  const chosen = page.chooseFilesNext([join(downloads, '_0'), join(downloads, '_1')]);
  const importAt = await css(page, here.visibleWidth / 2 - 229 + (2 * 98) / 3 + 180 + 90, transferY);
  await startsAgain(page, async () => {
    await page.tap(importAt.x, importAt.y);
    await chosen;
  });
  const imported = await waitState(page, (s) => s.frames > 30, 'the game on the imported saves');
  check(imported.coins === before, `Import saves brings them back (${before} -> ${imported.coins} coins)`);
  rmSync(downloads, { recursive: true, force: true });

  await sleep(800);
  await sail(page);
  await keysAndFocus(page);

  let catchShot = null;
  const fire = await holdFire(page, fireSeconds, async (s) => {
    await sleep(150);
    catchShot = await shoot(page, '4-catch.png');
    console.log(`     first catch after ${s.shots} shots`);
  }, async () => shots.push(await shoot(page, '3-under-fire.png')));
  if (catchShot) shots.push(catchShot);
  figures.fpsCapped = fire.fps;
  figures.workMsCapped = fire.workMs;
  check(fire.after.shots > fire.before.shots, `held fire shoots (${fire.after.shots - fire.before.shots} shots)`);
  check(fire.after.catches > 0 && catchShot !== null, `a catch (${fire.after.catches} fish)`);
  check(fire.after.coins !== signed.coins, `the coins changed (${signed.coins} -> ${fire.after.coins})`);

  // Everything is in IndexedDB once the last copy is done; a reload finds the same coins.
  const coins = (await state(page)).coins;
  await page.waitFor('Module.reefshotSaveSync.done > 0 && !Module.reefshotSaveSync.running', 'the saves stored');
  if (verbose) console.log(`     before the reload ${JSON.stringify(await state(page))}\n${page.console.slice(-12).join('\n')}`);
  await page.reload();
  await ready(page);
  figures.firstFrameReloadMs = await page.eval('Module.engFirstFrameMs');
  const reloaded = await waitState(page, (s) => s.frames > 2, 'the game after a reload');
  if (verbose) console.log(`     after the reload ${JSON.stringify(reloaded)}\n${page.console.slice(-12).join('\n')}`);
  check(reloaded.coins === coins, `a reload keeps the coins (${coins} -> ${reloaded.coins})`);
  check(reloaded.signInCount === 1, 'a reload keeps the day signed in');

  // A second tab of the same site waits and says why, without starting a game over the same saves.
  const second = await browser.newPage({ width: 1280, height: 720 });
  await second.goto(url);
  await second.waitFor('window.reefshotRefused === true', 'the second tab\'s refusal', 15000);
  check(!(await second.eval('!!(window.Module && Module.engFirstFrameMs)')), 'the second tab runs no game');
  const notice = await second.eval('document.getElementById("status").textContent');
  check(/another tab/.test(notice), `the second tab says so: "${notice}"`);
  // A page with one line of text: written for looking at, not checked for colours.
  writeFileSync(join(shotDir, '5-second-tab.png'), await second.screenshot());
  shots.push(join(shotDir, '5-second-tab.png'));
  page.errors.push(...second.errors);
  await second.close();

  // Saves move between the desktop and the browser both ways, in their own format.
  if (existsSync(native)) {
    const desk = mkdtempSync(join(tmpdir(), 'reefshot-desk-'));
    const deskCoins = desktopSave(desk);
    const files = ['_0', '_1'].map((name) => ({ name, bytes: [...readFileSync(join(desk, name))] }));
    await startsAgain(page, () => page.eval(`Module.reefshotPlaceImport(${JSON.stringify(files)}.map(f => ({ name: f.name, bytes: new Uint8Array(f.bytes) }))); 0`));
    const imported = await waitState(page, (s) => s.frames > 2, 'the game on the imported saves');
    check(imported.coins === deskCoins, `a desktop save loads in the browser (${deskCoins} coins -> ${imported.coins})`);
    const out = mkdtempSync(join(tmpdir(), 'reefshot-export-'));
    await browser.send('Browser.setDownloadBehavior', { behavior: 'allow', downloadPath: out });
    await page.eval('Module.reefshotExportSaves()');
    await page.waitFor('true', 'nothing');
    for (let i = 0; i < 100 && !(existsSync(join(out, '_0')) && existsSync(join(out, '_1'))); i++) await sleep(100);
    check(readdirSync(out).sort().join(' ') === '_0 _1', `the export downloads _0 and _1 (${readdirSync(out).join(' ')})`);
    check(desktopCoins(out) === imported.coins, `the browser's save loads on the desktop (${desktopCoins(out)} coins)`);
    const bad = [{ name: '_0', bytes: [...Buffer.from('not a save')] }];
    await page.eval(`Module.reefshotPlaceImport(${JSON.stringify(bad)}.map(f => ({ name: f.name, bytes: new Uint8Array(f.bytes) })))`);
    const kept = await state(page);
    check(kept.coins === imported.coins && kept.frames > imported.frames, 'a file that is not a save is refused and play goes on');
    check(/not imported/.test(kept.notice), `the refusal is told on screen: "${kept.notice}"`);
    rmSync(desk, { recursive: true, force: true });
    rmSync(out, { recursive: true, force: true });
  } else {
    console.log(`skip moving saves: no native build at ${native}`);
  }

  // The same fire uncapped: frames as fast as the browser runs them.
  await page.goto(`${url}?seed=7&uncapped`);
  await ready(page);
  // The imported save has not signed in today: the day's card comes up first.
  const offered = await waitState(page, (s) => s.dialogs.includes('SignInLayer'), 'the sign-in', 20000).catch(() => null);
  if (offered) {
    await sleep(700);
    await signIn(page);
  }
  await sleep(800);
  await sail(page);
  const fast = await holdFire(page, fireSeconds);
  figures.fpsUncapped = fast.fps;
  figures.workMsUncapped = fast.workMs;

  // Pages of other shapes and pixel ratios: the canvas takes the device's pixels, the whole picture shows
  // at the game's aspect, centred, with the sea-blue bars beside or above it, and a tap lands where the
  // picture is drawn (the sail opens the fishing scene, the gear there opens the settings).
  for (const size of pageSizes) await fitsPage(page, size);

  check(page.errors.length === 0, `no console error${page.errors.length ? ':\n  ' + page.errors.join('\n  ') : ''}`);
} catch (e) {
  failures.push(e.message);
  console.log(`FAIL ${e.stack}`);
  // What the page showed when it went wrong.
  if (page) {
    try {
      writeFileSync(join(shotDir, 'failure.png'), await page.screenshot());
      console.log(`     the page at the failure: ${join(shotDir, 'failure.png')}`);
    } catch { /* the page is gone */ }
  }
} finally {
  await browser.close();
  server.close();
}

const size = (f) => statSync(join(webDir, f)).size;
const gz = (f) => gzipSync(readFileSync(join(webDir, f)), { level: 9 }).length;
const kb = (n) => `${(n / 1024).toFixed(0)} KiB`;
console.log('\nweb figures (headless Chromium, software WebGL):');
const line = (name, value) => console.log(`  ${name.padEnd(34)} ${value}`);
if (figures.firstFrameMs !== undefined)
  line('first frame after navigation', `${figures.firstFrameMs.toFixed(0)} ms (fresh profile), ${figures.firstFrameReloadMs?.toFixed(0)} ms (reload)`);
if (figures.fpsCapped !== undefined)
  line(`fps under fire, capped (${fireSeconds} s)`, `${figures.fpsCapped.toFixed(1)} (game work ${figures.workMsCapped.toFixed(2)} ms/frame)`);
if (figures.fpsUncapped !== undefined)
  line(`fps under fire, uncapped (${fireSeconds} s)`, `${figures.fpsUncapped.toFixed(1)} (game work ${figures.workMsUncapped.toFixed(2)} ms/frame)`);
if (figures.sceneChangeMs !== undefined) line('longest frame of the scene change', `${figures.sceneChangeMs.toFixed(1)} ms`);
for (const f of ['reefshot.wasm', 'reefshot.data', 'reefshot.js', 'index.html']) line(f, `${kb(size(f))} raw, ${kb(gz(f))} gzipped`);
if (figures.download !== undefined) line('downloaded by the first load', kb(figures.download));
if (existsSync(native) && existsSync(join(webDir, 'reefshot-replay.js'))) {
  const r = replayFigure();
  line('a desktop recording, replayed', `desktop: ${r.desktop}; WebAssembly: ${r.web}`);
}
console.log(`  screenshots: ${shots.join(' ')}`);
if (failures.length) {
  console.log(`\nweb test: ${failures.length} failed`);
  process.exit(1);
}
console.log('\nweb test: passed');

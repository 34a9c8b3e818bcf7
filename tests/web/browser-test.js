// The web build in Debian's Chromium, headless, with WebGL 2 on the CPU:
// the page loads without console errors, level 1's first picture is not a
// flat colour, a touch drag moves the runner, the autopilot finishes level 1,
// and the progress it saved survives a reload.
// Usage: node browser-test.js BUNDLE_FOLDER [SHOTS_FOLDER]
'use strict';
const {spawn} = require('child_process');
const path = require('path');
const fs = require('fs');
const puppeteer = require('puppeteer-core');

const bundle = path.resolve(process.argv[2] || 'build/web/app/web');
const shots = process.argv[3] ? path.resolve(process.argv[3]) : null;
const phone = {width: 390, height: 844, deviceScaleFactor: 3, isMobile: true, hasTouch: true};

function startServer() {
  return new Promise((resolve, reject) => {
    const server = spawn(process.execPath, [path.join(__dirname, '../../app/web/serve.js'), bundle, '0'],
                         {stdio: ['ignore', 'pipe', 'inherit']});
    server.stdout.on('data', (chunk) => {
      const m = /serving (\S+)/.exec(chunk.toString());
      if (m) resolve({server, url: m[1]});
    });
    server.on('exit', (code) => reject(new Error('server ended with ' + code)));
  });
}

// Opens the page and fails on any console error or page exception from then on.
async function open(browser, url, viewport, errors) {
  const page = await browser.newPage();
  await page.setViewport(viewport);
  page.on('console', (m) => {
    if (m.type() === 'error') errors.push(m.text());
  });
  page.on('pageerror', (e) => errors.push(String(e)));
  await page.goto(url, {waitUntil: 'load'});
  await page.waitForFunction(() => window.longbarTest && window.longbarTest.ready(), {timeout: 60000});
  return page;
}

const waitForLevel = (page, timeout = 60000) => page.waitForFunction(
    () => window.longbarTest.hasRunner() && window.longbarTest.scene().startsWith('Level_'),
    {timeout});

// How varied the picture is: the number of distinct colours in a coarse
// sample of the page's screenshot, decoded by the page itself.
async function colourCount(page) {
  const png = await page.screenshot({encoding: 'base64'});
  return page.evaluate(async (data) => {
    const image = new Image();
    image.src = 'data:image/png;base64,' + data;
    await image.decode();
    const c = document.createElement('canvas');
    c.width = 64;
    c.height = 128;
    const g = c.getContext('2d');
    g.drawImage(image, 0, 0, c.width, c.height);
    const px = g.getImageData(0, 0, c.width, c.height).data;
    const seen = new Set();
    for (let i = 0; i < px.length; i += 4) seen.add((px[i] >> 3) << 10 | (px[i + 1] >> 3) << 5 | px[i + 2] >> 3);
    return seen.size;
  }, png);
}

// Waits for the game to draw `n` more frames (the CPU renderer is slow, so
// wall-clock waits would say little).
async function frames(page, n) {
  const start = await page.evaluate(() => window.longbarTest.frames());
  await page.waitForFunction((s, k) => window.longbarTest.frames() >= s + k, {timeout: 60000}, start, n);
}

async function main() {
  const {server, url} = await startServer();
  const args = ['--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--ignore-gpu-blocklist',
                '--autoplay-policy=no-user-gesture-required'];
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
  const browser = await puppeteer.launch({executablePath: '/usr/bin/chromium', headless: true, args});
  const failures = [];
  const check = (ok, what) => {
    console.log((ok ? 'ok   ' : 'FAIL ') + what);
    if (!ok) failures.push(what);
  };
  try {
    // A fresh profile per browser: nothing saved before this run.
    const errors = [];
    const page = await open(browser, url, phone, errors);
    await waitForLevel(page);
    const scene = await page.evaluate(() => window.longbarTest.scene());
    check(scene === 'Level_1_City', `a fresh start opens level 1 (got ${scene})`);
    await frames(page, 2);
    const colours = await colourCount(page);
    check(colours > 20, `level 1's picture is not flat (${colours} colours)`);
    if (shots) {
      fs.mkdirSync(shots, {recursive: true});
      await page.screenshot({path: path.join(shots, 'web-level1-start.png')});
    }

    // The first tap starts the run; a drag to the right from the middle of
    // the screen then steers, finger by finger.
    const cx = phone.width / 2, cy = phone.height * 0.7;
    await page.touchscreen.tap(cx, cy);
    await frames(page, 5);
    const x0 = await page.evaluate(() => window.longbarTest.runnerX());
    await page.touchscreen.touchStart(cx, cy);
    await frames(page, 2);
    for (let i = 1; i <= 10; ++i) {
      await page.touchscreen.touchMove(cx + i * 8, cy);
      await frames(page, 1);
    }
    await frames(page, 10);
    const x1 = await page.evaluate(() => window.longbarTest.runnerX());
    await page.touchscreen.touchEnd();
    check(x1 - x0 > 0.2, `a touch drag to the right moves the runner right (${x0.toFixed(2)} -> ${x1.toFixed(2)})`);
    if (shots) await page.screenshot({path: path.join(shots, 'web-level1-drag.png')});
    // Hiding the tab is the app going to the background: a reminder series
    // is scheduled, and its file is kept in localStorage for the next start.
    const reminders = await page.evaluate(() => {
      Object.defineProperty(document, 'hidden', {value: true, configurable: true});
      Object.defineProperty(document, 'visibilityState', {value: 'hidden', configurable: true});
      document.dispatchEvent(new Event('visibilitychange'));
      const kept = localStorage.getItem('longbar:file:/data/longbar/notifications.json');
      return kept ? JSON.parse(atob(kept)).pending.length : -1;
    });
    check(reminders === 3, `hiding the tab keeps a reminder series in localStorage (got ${reminders})`);
    check(errors.length === 0, 'no console errors while playing' + (errors.length ? ': ' + errors.join(' | ') : ''));
    await page.close();

    // The autopilot plays level 1 to the end on a small canvas, four game
    // frames to each picture (the CPU draws every pixel), then the saved
    // progress must come back after a reload.
    const pilotErrors = [];
    const small = {width: 270, height: 480, deviceScaleFactor: 1, isMobile: true, hasTouch: true};
    const pilot = await open(browser, url + '?autopilot=1&fast=1', small, pilotErrors);
    await waitForLevel(pilot);
    await pilot.waitForFunction(() => window.longbarTest.finished() || window.longbarTest.died(),
                                {timeout: 240000, polling: 250});
    const won = await pilot.evaluate(() => window.longbarTest.finished());
    check(won, 'the autopilot finishes level 1');
    // A key written through the game's store, and the level the game keeps
    // as progress, read back by the next page from the same browser profile.
    const wrote = await pilot.evaluate(() => window.longbarTest.setPrefInt('CurrentLevel', 2) &&
                                             window.longbarTest.setPrefInt('WebCheck', 4242));
    check(wrote, 'the store takes the writes');
    await pilot.reload({waitUntil: 'load'});
    await pilot.waitForFunction(() => window.longbarTest && window.longbarTest.ready(), {timeout: 60000});
    const kept = await pilot.evaluate(() => window.longbarTest.prefInt('WebCheck'));
    check(kept === 4242, `a saved key survives a reload (got ${kept})`);
    await waitForLevel(pilot);
    const next = await pilot.evaluate(() => window.longbarTest.scene());
    check(next === 'Level_2_City', `the saved progress opens level 2 after the reload (got ${next})`);
    check(pilotErrors.length === 0, 'no console errors under the autopilot' +
          (pilotErrors.length ? ': ' + pilotErrors.join(' | ') : ''));
  } finally {
    await browser.close();
    server.kill();
  }
  if (failures.length) {
    console.log(`${failures.length} check(s) failed`);
    process.exit(1);
  }
  console.log('all browser checks passed');
}

main().catch((e) => {
  console.error(e);
  process.exit(1);
});

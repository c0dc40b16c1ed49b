// The exported web page in headless Chromium:
//   node page_test.js BUILD_DIR plays|frame|hostile
// plays:   a 3-picture show with a song loads, Play starts it, the pictures
//          appear in order, the page returns to its start screen at the end,
//          no console error and no request beyond the page and data:/blob:.
// frame:   a frame of chosen effects and steps equals `quorvane-fx frames`
//          for the same pictures (PNG, so both see the same pixels).
// hostile: names and texts carrying markup run no script and show as text.
'use strict';
const assert = require('assert');
const { execFileSync } = require('child_process');
const fs = require('fs');
const os = require('os');
const path = require('path');
const { Browser } = require('./cdp');
const fx = require('./fixtures');

const [buildDir, testCase] = process.argv.slice(2);
const bin = path.resolve(buildDir, 'bin');
const qvtool = path.join(bin, 'qvtool');
const tmp = fs.mkdtempSync(path.join(os.tmpdir(), 'qv-web-test-'));
process.env.QUORVANE_ROOT = path.join(tmp, 'root');

function exportPage(pkg, out) {
  execFileSync(qvtool, ['export', pkg, out], { stdio: ['ignore', 'pipe', 'pipe'] });
  return 'file://' + out;
}

// Only the page itself, data: and blob: URLs.
function assertNoNetwork(page, pageUrl) {
  const foreign = page.requests.filter((u) => u !== pageUrl && !u.startsWith('data:') && !u.startsWith('blob:'));
  assert.deepStrictEqual(foreign, [], 'the page made network requests');
}

const solid = (rgb) => fx.picture(64, 48, () => rgb);
const close = (a, b) => a.every((v, i) => Math.abs(v - b[i]) <= 24);

async function plays(browser) {
  const colours = [[220, 30, 30], [30, 200, 40], [40, 50, 210]];
  const pkg = fx.makePackage(qvtool, tmp, path.join(tmp, 'Three pictures.qv2'), {
    pictures: colours.map((c) => fx.jpegBytes(solid(c), tmp)),
    songs: [{ name: 'tone.wav', bytes: fx.wavBytes(1.5) }],
    effects: ['1. Cross Fade', '5. Wipe Left to Right', '57. Build up from Left'],
    preferences: [2, 250, 0x102030, 0, 0, 20],
  });
  const url = exportPage(pkg, path.join(tmp, 'three.html'));
  const page = await browser.newPage();
  await page.goto(url);
  await page.waitFor('document.body.dataset.state === "start"', 15000);
  assert.strictEqual(await page.evaluate('document.title'), 'Three pictures');
  await page.click('#play');
  await page.waitFor('document.body.dataset.state === "playing"', 5000);
  // Three slides of 250 ms and 2 s each.
  await page.waitFor('document.body.dataset.state === "start"', 20000);
  const events = await page.evaluate('window.qvEvents');
  const slides = events.filter((e) => e.what === 'slide').map((e) => [e.slide, e.effect]);
  assert.deepStrictEqual(slides, [[1, 5], [2, 57], [3, 1]], 'slides and their effects in order');
  const settled = events.filter((e) => e.what === 'settled');
  assert.deepStrictEqual(settled.map((e) => e.slide), [1, 2, 3]);
  settled.forEach((e, i) => assert.ok(close(e.centre, colours[i]), 'slide ' + e.slide + ' shows ' + e.centre));
  assert.ok(events.some((e) => e.what === 'song' && e.index === 0), 'the song started');
  const viewing = settled[2].t - settled[1].t;
  assert.ok(viewing >= 2000, 'a slide stays the view time and its transition (' + viewing + ' ms)');
  assert.deepStrictEqual(page.errors, []);
  assertNoNetwork(page, url);
}

async function frame(browser) {
  // Detail everywhere, different in the two pictures.
  const a = fx.picture(96, 64, (x, y) => [(x * 5 + y) & 255, (y * 7) & 255, (x * y) & 255]);
  const b = fx.picture(96, 64, (x, y) => [(255 - x * 3) & 255, (x + y * 3) & 255, ((x ^ y) * 9) & 255]);
  const prev = path.join(tmp, 'a.png'), next = path.join(tmp, 'b.png');
  fs.writeFileSync(prev, fx.pngBytes(a));
  fs.writeFileSync(next, fx.pngBytes(b));
  const pkg = fx.makePackage(qvtool, tmp, path.join(tmp, 'two.qv2'), {
    pictures: [fx.pngBytes(a), fx.pngBytes(b)],
    effects: ['1. Cross Fade'],
    preferences: [2, 1000, 0, 0, 0, 20],
  });
  const url = exportPage(pkg, path.join(tmp, 'two.html'));
  const page = await browser.newPage();
  // Blends, wipes, random points and boxes (the generator), stretches
  // (halftone), slides, bars, shredding, blinds, polygons, random boxes.
  // The slowest stretches (35, 37, 72, 75) enlarge and reduce through every
  // layout of the horizontal pass's shuffle code.
  const cases = [[1, 500], [4, 700], [25, 300], [26, 640], [29, 384], [30, 900], [31, 512],
    [35, 450], [37, 600], [61, 333], [69, 640], [72, 300], [75, 700], [85, 512], [95, 700],
    [113, 600], [133, 400], [147, 512], [159, 256], [165, 800], [185, 640], [186, 512]];
  for (const [effect, step] of cases) {
    const out = path.join(tmp, 'frames-' + effect);
    execFileSync(path.join(bin, 'quorvane-fx'), ['frames', '--effect', String(effect), '--prev', prev,
      '--next', next, '--steps', String(step), '--out', out, '--seed', '7']);
    const expected = fx.readPng(path.join(out, 'frame_000.png'));
    await page.goto(url + '?qvtest=frame&effect=' + effect + '&step=' + step + '&seed=7');
    await page.waitFor('document.body.dataset.state === "probed"', 15000);
    const probe = await page.evaluate('window.qvProbe');
    assert.strictEqual(probe.width, expected.width);
    assert.strictEqual(probe.height, expected.height);
    const got = Buffer.from(probe.rgb, 'base64');
    const differ = got.findIndex((v, i) => v !== expected.rgb[i]);
    assert.strictEqual(differ, -1, 'effect ' + effect + ' step ' + step + ' differs at byte ' + differ);
  }
  assert.deepStrictEqual(page.errors, []);
}

async function hostile(browser) {
  const evil = '<img src=x onerror="window.qvPwned=1;alert(1)">';
  const pkg = fx.makePackage(qvtool, tmp, path.join(tmp, evil + '.qv2'), {
    pictures: [fx.jpegBytes(solid([200, 200, 0]), tmp)],
    songs: [{ name: evil + '.wav', bytes: fx.wavBytes(0.5) }, { name: '<svg onload=window.qvPwned=2>.mp3', bytes: Buffer.from('not a song') }],
    effects: ['7. ' + evil, '</script><script>window.qvPwned=3</script>'],
    preferences: [2, 250, 0, 0, 0, 20],
  });
  const url = exportPage(pkg, path.join(tmp, 'hostile.html'));
  const page = await browser.newPage();
  await page.goto(url);
  await page.waitFor('document.body.dataset.state === "start"', 15000);
  assert.strictEqual(await page.evaluate('document.title'), evil, 'the name shows as text');
  await page.click('#play');
  await page.waitFor('document.body.dataset.state === "start"', 20000);
  await new Promise((r) => setTimeout(r, 300));
  assert.strictEqual(await page.evaluate('typeof window.qvPwned'), 'undefined');
  assert.strictEqual(await page.evaluate('document.querySelectorAll("img").length'), 0);
  // The show, one picture, two songs and the page's own script.
  assert.strictEqual(await page.evaluate('document.scripts.length'), 5);
  const events = await page.evaluate('window.qvEvents');
  assert.deepStrictEqual(events.filter((e) => e.what === 'message').map((e) => e.text),
    ['File Error! <svg onload=window.qvPwned=2>.mp3'], 'the song that is no song is named as text');
  assert.deepStrictEqual(page.dialogs, []);
  assertNoNetwork(page, url);
}

(async () => {
  const cases = { plays, frame, hostile };
  if (!cases[testCase]) throw new Error('usage: node page_test.js BUILD_DIR ' + Object.keys(cases).join('|'));
  const browser = await Browser.launch();
  try {
    await cases[testCase](browser);
  } finally {
    await browser.close();
    fs.rmSync(tmp, { recursive: true, force: true });
  }
  console.log(testCase + ': passed');
})().catch((error) => {
  console.error(error.stack || String(error));
  process.exit(1);
});

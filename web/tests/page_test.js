// The exported web page in headless Chromium:
//   node page_test.js BUILD_DIR plays|frame|hostile
// plays:   a 3-picture show with a song loads, Play starts it, the pictures
//          appear in order, the page returns to its start screen at the end,
//          no console error and no request beyond the page and data:/blob:.
// frame:   a frame of chosen effects and steps equals `quorvane-fx frames`
//          for the same pictures (PNG, so both see the same pixels).
// motion:  a show with the pictures' own settings and motion shows the same
//          frames at the same times as the native run.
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
    // The second picture's own view time and effect.
    slides: ['', 'view=0.5 effect=25', ''],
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
  assert.deepStrictEqual(slides, [[1, 5], [2, 25], [3, 1]], 'slides and their effects in order');
  const settled = events.filter((e) => e.what === 'settled');
  assert.deepStrictEqual(settled.map((e) => e.slide), [1, 2, 3]);
  settled.forEach((e, i) => assert.ok(close(e.centre, colours[i]), 'slide ' + e.slide + ' shows ' + e.centre));
  assert.ok(events.some((e) => e.what === 'song' && e.index === 0), 'the song started');
  const viewing = settled[1].t - settled[0].t;
  assert.ok(viewing >= 2000, 'a slide stays the view time and its transition (' + viewing + ' ms)');
  const own = settled[2].t - settled[1].t;
  // 500 ms and a 250 ms transition, give or take an animation frame.
  assert.ok(own >= 700 && own < 2000, 'the second slide stays its own view time (' + own + ' ms)');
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

// A show with the pictures' own view times, effects, durations and motion,
// automatic motion, and a picture no browser decodes: the frames the page
// shows at chosen times of its run equal the native run's at the same times.
async function motion(browser) {
  const detail = (w, h, k) => fx.pngBytes(fx.picture(w, h, (x, y) =>
    [(x * 5 + y * k) & 255, (y * 7 + k) & 255, ((x ^ y) * k) & 255]));
  const pkg = fx.makePackage(qvtool, tmp, path.join(tmp, 'moving.qv2'), {
    pictures: [detail(120, 80, 3), detail(60, 90, 5), detail(200, 60, 7), Buffer.from('no picture at all')],
    effects: ['5. Wipe Left to Right', '57. Build up from Left'],
    preferences: [2, 1000, 0x204060, 0, 0, 20],
    slides: ['auto-motion=11',
      'motion=0,0,0.5,0.5>0.4,0.3,0.6,0.7 ease=smooth',
      'view=0.7 effect=113 duration=400',
      'view=1.2 duration=300 motion=0.1,0.1,0.8,0.8>0,0,1,1',
      'effect=25 duration=500 ease=smooth'],
  });
  const url = exportPage(pkg, path.join(tmp, 'moving.html'));
  // Slide 1 comes in (1000 ms) and stays 2 s; slide 2 in 400 ms, 0.7 s;
  // slide 3 in 300 ms, 1.2 s; slide 4 (the placeholder) in 500 ms, 2 s.
  const times = [400, 1500, 3200, 3800, 4250, 5000, 5850, 7000];
  const size = '80x45';
  execFileSync(path.join(bin, 'qv_web_run_frames'), [pkg, path.join(tmp, 'run-work'), size, times.join(','),
    path.join(tmp, 'run-')]);
  const page = await browser.newPage();
  await page.goto(url + '?qvtest=run&size=' + size + '&at=' + times.join(','));
  await page.waitFor('document.body.dataset.state === "probed"', 30000);
  const probe = await page.evaluate('window.qvProbe');
  assert.strictEqual(probe.frames.length, times.length);
  let previous = null;
  times.forEach((t, i) => {
    const ppm = fs.readFileSync(path.join(tmp, 'run-' + i + '.ppm'));
    const expected = ppm.subarray(ppm.length - 80 * 45 * 3);
    const got = Buffer.from(probe.frames[i], 'base64');
    assert.strictEqual(got.length, expected.length);
    const differ = got.findIndex((v, k) => v !== expected[k]);
    assert.strictEqual(differ, -1, 'the frame at ' + t + ' ms differs at byte ' + differ);
    assert.ok(!previous || !got.equals(previous), 'the frame at ' + t + ' ms moved on');
    previous = got;
  });
  // The last frames show the placeholder: white with a grey question mark.
  const last = Buffer.from(probe.frames[times.length - 1], 'base64');
  const whites = last.filter((v) => v === 255).length;
  assert.ok(whites > last.length / 3, 'the undecodable picture shows as the placeholder');
  const events = await page.evaluate('window.qvEvents');
  assert.deepStrictEqual(events.filter((e) => e.what === 'undecodable').map((e) => e.index), [3]);
  assert.deepStrictEqual(page.errors, []);
}

async function hostile(browser) {
  const evil = '<img src=x onerror="window.qvPwned=1;alert(1)">';
  const pkg = fx.makePackage(qvtool, tmp, path.join(tmp, evil + '.qv2'), {
    pictures: [fx.jpegBytes(solid([200, 200, 0]), tmp)],
    songs: [{ name: evil + '.wav', bytes: fx.wavBytes(0.5) }, { name: '<svg onload=window.qvPwned=2>.mp3', bytes: Buffer.from('not a song') }],
    effects: ['7. ' + evil, '</script><script>window.qvPwned=3</script>'],
    preferences: [2, 250, 0, 0, 0, 20],
    // An unknown field is kept by the package and never reaches the page.
    slides: ['ease=linear note=</script><script>window.qvPwned=4</script>'],
  });
  const url = exportPage(pkg, path.join(tmp, 'hostile.html'));
  assert.ok(!fs.readFileSync(path.join(tmp, 'hostile.html'), 'latin1').includes('qvPwned=4'));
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
  const cases = { plays, frame, motion, hostile };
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

// Figures of the web page export, measured in headless Chromium here:
//   node bench/web/page_bench.js BUILD_DIR [--photos N] [--frames N] [--rounds N]
//     [--effects E,E,...]
// 1. the module's time per 1920 x 1080 transition frame (after a warm-up
//    pass over every effect), median and worst of the 212 effects, next to
//    the native `quorvane-fx bench` of the same run, the sum over all of
//    them, and the times of the effects named by --effects;
//    then a 1920 x 1080 frame of a moving 12 MP picture and a transition
//    frame between two, next to the native bench_motion on one core (when
//    it is built);
// 2. the page's size against the media it carries;
// 3. the time from opening a page of N photos of 12 MP (reduced to fit
//    1920 x 1080 by the export) to its start screen (--photos 0: none).
'use strict';
const { execFileSync } = require('child_process');
const fs = require('fs');
const os = require('os');
const path = require('path');
const { Browser } = require('../../web/tests/cdp');
const fx = require('../../web/tests/fixtures');

const args = process.argv.slice(2);
const buildDir = args[0];
const option = (name, fallback) => {
  const at = args.indexOf(name);
  return at >= 0 ? Number(args[at + 1]) : fallback;
};
const photos = option('--photos', 150);
const frames = option('--frames', 16);
const rounds = option('--rounds', 1);
const shown = args.includes('--effects') ? args[args.indexOf('--effects') + 1].split(',').map(Number) : [];
const bin = path.resolve(buildDir, 'bin');
const qvtool = path.join(bin, 'qvtool');
const tmp = fs.mkdtempSync(path.join(os.tmpdir(), 'qv-web-bench-'));
process.env.QUORVANE_ROOT = path.join(tmp, 'root');

const median = (v) => [...v].sort((a, b) => a - b)[v.length >> 1];
const mb = (n) => (n / 1e6).toFixed(1) + ' MB';

function exportPage(pkg, out, extra = []) {
  const started = Date.now();
  execFileSync(qvtool, ['export', pkg, out, ...extra], { stdio: ['ignore', 'pipe', 'pipe'] });
  return Date.now() - started;
}

// bench_motion's one-core figures in ms, or null where it is not built.
function nativeMotion() {
  const program = path.join(bin, 'bench_motion');
  if (!fs.existsSync(program)) return null;
  const report = JSON.parse(execFileSync(program, ['--benchmark_format=json', '--benchmark_filter=/1/'],
    { encoding: 'utf8', maxBuffer: 1 << 24 }));
  const time = (name) => report.benchmarks.find((b) => b.name.startsWith(name)).real_time;
  return { frame: time('BM_MotionFrame'), transition: time('BM_TransitionFrame') };
}

function nativeBench() {
  const text = execFileSync(path.join(bin, 'quorvane-fx'), ['bench', '--size', '1920x1080'], { encoding: 'utf8', maxBuffer: 1 << 24 });
  const times = [];
  for (const line of text.split('\n')) {
    const m = /^\s*(\d+)\s+([\d.]+)\s/.exec(line);
    if (m) times[Number(m[1]) - 1] = Number(m[2]);
  }
  return times;
}

(async () => {
  const browser = await Browser.launch();
  try {
    // 1. Effects per 1080p frame.
    const small = fx.makePackage(qvtool, tmp, path.join(tmp, 'one.qv2'), {
      pictures: [fx.pngBytes(fx.picture(8, 8, () => [0, 0, 0]))], effects: ['1. Cross Fade'],
      preferences: [2, 1000, 0, 0, 0, 20],
    });
    exportPage(small, path.join(tmp, 'one.html'));
    const page = await browser.newPage();
    await page.goto('file://' + path.join(tmp, 'one.html') + '?qvtest=bench&frames=' + frames + '&rounds=' + rounds);
    await page.waitFor('document.body.dataset.state === "benched"', 1800000);
    const web = await page.evaluate('window.qvBench');
    const native = nativeBench();
    const worst = (v) => v.reduce((w, t, i) => (t > v[w] ? i : w), 0);
    console.log('1920 x 1080 transition frame, ms (median over ' + frames + ' steps, best of ' + rounds + ' rounds in Chromium):');
    console.log('               Chromium (wasm)   native');
    console.log('  median effect  ' + median(web).toFixed(2).padStart(8) + '       ' + median(native).toFixed(2).padStart(8));
    console.log('  worst effect   ' + web[worst(web)].toFixed(2).padStart(8) + ' (' + (worst(web) + 1) + ')  ' +
      native[worst(native)].toFixed(2).padStart(8) + ' (' + (worst(native) + 1) + ')');
    const slowest = web.map((t, i) => [t, i + 1]).sort((a, b) => b[0] - a[0]).slice(0, 5);
    const sum = (v) => v.reduce((a, t) => a + t, 0);
    console.log('  all 212 effects' + sum(web).toFixed(1).padStart(8) + '       ' + sum(native).toFixed(1).padStart(8));
    for (const e of shown)
      console.log('  effect ' + String(e).padEnd(7) + web[e - 1].toFixed(2).padStart(8) + '       ' + native[e - 1].toFixed(2).padStart(8));
    console.log('  slowest in Chromium: ' + slowest.map(([t, e]) => e + ' ' + t.toFixed(2) + ' (native ' + native[e - 1].toFixed(2) + ')').join(', '));
    const moving = await page.evaluate('window.qvBenchMotion');
    const nativeMoving = nativeMotion();
    const besides = (k) => (nativeMoving ? nativeMoving[k].toFixed(2).padStart(8) : '   (no bench_motion)');
    console.log('1920 x 1080 frame from 12 MP pictures in motion, ms (median of ' + frames + ', one core):');
    console.log('  one moving picture ' + moving.frame.toFixed(2).padStart(8) + '   ' + besides('frame'));
    console.log('  transition frame   ' + moving.transition.toFixed(2).padStart(8) + '   ' + besides('transition'));

    // 2 and 3. A show of photos of 12 MP, reduced by the export.
    if (photos === 0) return;
    const started = Date.now();
    const distinct = [0, 1, 2].map((k) => fx.jpegBytes(fx.picture(4000, 3000, (x, y) =>
      [(x * (k + 1) + y) & 255, ((x >> 2) ^ (y >> 1) ^ (k * 40)) & 255, (y * 3 + k * 70) & 255]), tmp));
    const pictures = Array.from({ length: photos }, (_, i) => distinct[i % 3]);
    const song = fx.wavBytes(60);
    const pkg = fx.makePackage(qvtool, tmp, path.join(tmp, 'photos.qv2'), {
      pictures, songs: [{ name: 'music.wav', bytes: song }], effects: ['1. Cross Fade', '57. Build up from Left'],
      preferences: [3, 1000, 0, 0, 0, 20],
    });
    const making = Date.now() - started;
    const out = path.join(tmp, 'photos.html');
    const exporting = exportPage(pkg, out, ['--reduce', 'always']);
    const pageBytes = fs.statSync(out).size;
    const reducedMedia = (() => {
      const text = fs.readFileSync(out, 'latin1');
      let bytes = 0;
      for (const m of text.matchAll(/<script type="application\/octet-stream" id="qv-[ps]\d+">([^<]*)<\/script>/g))
        bytes += Buffer.byteLength(m[1], 'latin1') * 3 / 4;
      return bytes;
    })();
    console.log('\n' + photos + ' photos of 12 MP (' + mb(pictures.reduce((s, p) => s + p.length, 0)) + ' as JPEG) and a 60 s WAV; ' +
      'made in ' + (making / 1000).toFixed(1) + ' s, exported (reduced to 1920 x 1080) in ' + (exporting / 1000).toFixed(1) + ' s');
    console.log('  page ' + mb(pageBytes) + ' for ' + mb(reducedMedia) + ' of media it carries: ' +
      (pageBytes / reducedMedia).toFixed(3) + ' x, ' + mb(pageBytes - 1.37 * reducedMedia) + ' over 1.37 x');
    const times = [];
    for (let i = 0; i < 3; ++i) {
      const p = await browser.newPage();
      await p.goto('file://' + out);
      await p.waitFor('document.body.dataset.state === "start"', 60000);
      times.push(await p.evaluate('window.qvEvents.find((e) => e.what === "state" && e.state === "start").t'));
      await p.send('Page.close').catch(() => {});
    }
    console.log('  open to start screen: ' + times.map((t) => t + ' ms').join(', ') + ' (median ' + median(times) + ' ms)');
  } finally {
    await browser.close();
    fs.rmSync(tmp, { recursive: true, force: true });
  }
})().catch((error) => {
  console.error(error.stack || String(error));
  process.exit(1);
});

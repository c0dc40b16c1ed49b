// The page's own script: reads the show's data blocks, decodes pictures and
// songs with the browser, and drives the module (the engine and the run
// rules) from the animation frame clock. Names and texts of the show are set
// as text only.
'use strict';
(function () {
  const byId = (id) => document.getElementById(id);
  const canvas = byId('view');
  const context = canvas.getContext('2d', { alpha: false });
  const params = new URLSearchParams(location.search);
  const events = [];  // what happened, for tests: {what, ...}
  window.qvEvents = events;
  const note = (what, extra) => events.push(Object.assign({ what: what, t: Math.round(performance.now()) }, extra));
  let module = null;

  function showMessage(text) {
    const box = byId('message');
    box.textContent = String(text);
    box.hidden = false;
    note('message', { text: String(text) });
  }

  function setState(state) {
    document.body.dataset.state = state;
    note('state', { state: state });
  }

  // The bytes of a media block (base64 text).
  function blockBytes(id) {
    const text = byId(id).textContent;
    const binary = atob(text);
    const bytes = new Uint8Array(binary.length);
    for (let i = 0; i < binary.length; ++i) bytes[i] = binary.charCodeAt(i);
    return bytes;
  }

  // Decodes a picture of the show into RGBA pixels {width, height, data}.
  async function decodePicture(index) {
    const entry = show.pictures[index];
    const blob = new Blob([blockBytes(entry.block)], { type: entry.type });
    const bitmap = await createImageBitmap(blob, { colorSpaceConversion: 'none', premultiplyAlpha: 'none' });
    const surface = document.createElement('canvas');
    surface.width = bitmap.width;
    surface.height = bitmap.height;
    const c = surface.getContext('2d', { willReadFrequently: true });
    c.drawImage(bitmap, 0, 0);
    bitmap.close();
    return c.getImageData(0, 0, surface.width, surface.height);
  }

  function upload(pixels) {
    const at = module._qv_upload_buffer(pixels.width, pixels.height);
    module.HEAPU8.set(pixels.data, at);
  }

  // At most the first picture (for the start screen), the one on screen and
  // the next are decoded at once.
  const decoded = new Set();
  const decoding = new Map();
  function ensurePicture(index) {
    if (decoded.has(index)) return Promise.resolve();
    if (decoding.has(index)) return decoding.get(index);
    const job = decodePicture(index).then((pixels) => {
      upload(pixels);
      module._qv_set_picture(index, pixels.width, pixels.height);
    }, (error) => {
      // Shown as the placeholder, as the programs show such a picture.
      note('undecodable', { index: index, error: String(error) });
      module._qv_set_placeholder(index);
    }).then(() => {
      decoding.delete(index);
      decoded.add(index);
    });
    decoding.set(index, job);
    return job;
  }
  function keepOnly(wanted) {
    for (const index of Array.from(decoded)) {
      if (!wanted.includes(index)) {
        module._qv_release_picture(index);
        decoded.delete(index);
      }
    }
  }

  function present() {
    const width = module._qv_pixels_width();
    const height = module._qv_pixels_height();
    if (width === 0 || height === 0) return;
    const at = module._qv_pixels();
    const pixels = new Uint8ClampedArray(module.HEAPU8.buffer, at, width * height * 4);
    context.putImageData(new ImageData(pixels, width, height), 0, 0);
  }

  function fitCanvas() {
    const ratio = window.devicePixelRatio || 1;
    const width = Math.max(1, Math.round(window.innerWidth * ratio));
    const height = Math.max(1, Math.round(window.innerHeight * ratio));
    if (canvas.width === width && canvas.height === height) return false;
    canvas.width = width;
    canvas.height = height;
    module._qv_resize(width, height);
    return true;
  }

  // Songs: one after another in play-list order; after the last the first
  // starts again only with replay. The level is the device's.
  const audio = new Audio();
  let songIndex = -1;
  let songUrl = null;
  function stopSong() {
    audio.pause();
    audio.removeAttribute('src');
    if (songUrl) URL.revokeObjectURL(songUrl);
    songUrl = null;
    songIndex = -1;
  }
  function playSong(index) {
    stopSong();
    if (index >= show.songs.length) return;
    const song = show.songs[index];
    songIndex = index;
    songUrl = URL.createObjectURL(new Blob([blockBytes(song.block)], { type: song.type }));
    audio.src = songUrl;
    note('song', { index: index });
    audio.play().catch(() => {});
  }
  audio.addEventListener('ended', () => {
    const next = songIndex + 1;
    if (next < show.songs.length) playSong(next);
    else if (show.replay && show.songs.length > 0) playSong(0);
    else stopSong();
  });
  audio.addEventListener('error', () => {
    if (songIndex < 0) return;
    showMessage('File Error! ' + show.songs[songIndex].name);
    stopSong();
  });

  // The run, paced by animation frames. The clock the module sees stands
  // still while the next picture is still being decoded (never during a
  // transition), so a slow phone shortens nothing.
  let playing = false;
  let clock = 0;
  let last = 0;
  let shownSlide = 0;
  let effectWasRunning = false;
  // The colour in the middle of what is on screen (for tests).
  function centrePixel() {
    const width = module._qv_pixels_width();
    const height = module._qv_pixels_height();
    const at = module._qv_pixels() + ((height >> 1) * width + (width >> 1)) * 4;
    return Array.from(module.HEAPU8.subarray(at, at + 3));
  }
  function nextIndex() {
    const slide = module._qv_slide_number();
    return slide >= show.pictures.length ? 0 : slide;
  }
  function frame(now) {
    if (!playing) return;
    const elapsed = Math.min(now - last, 1000);
    last = now;
    const waiting = !module._qv_effect_running() && !decoded.has(nextIndex());
    if (!waiting) clock += elapsed;
    if (module._qv_frame(Math.round(clock) >>> 0) === 1) present();
    if (!module._qv_running()) {
      endShow();
      return;
    }
    const effectRunning = module._qv_effect_running() === 1;
    if (effectWasRunning && !effectRunning) note('settled', { slide: module._qv_slide_number(), centre: centrePixel() });
    effectWasRunning = effectRunning;
    const slide = module._qv_slide_number();
    if (slide !== shownSlide) {
      shownSlide = slide;
      note('slide', { slide: slide, effect: module._qv_current_effect() });
      const next = nextIndex();
      keepOnly([0, slide - 1, next]);
      ensurePicture(next);
    }
    requestAnimationFrame(frame);
  }

  function play() {
    if (playing) return;
    playing = true;
    setState('playing');
    byId('start').hidden = true;
    if (show.songs.length > 0) playSong(0);
    shownSlide = 0;
    effectWasRunning = false;
    last = performance.now();
    module._qv_play();
    requestAnimationFrame(frame);
  }

  function endShow() {
    playing = false;
    stopSong();
    keepOnly([0]);
    ensurePicture(0).then(showStart);
  }

  function showStart() {
    module._qv_show_still(0);
    present();
    byId('start').hidden = false;
    setState('start');
    byId('play').focus();
  }

  function toggleFullScreen() {
    const root = document.documentElement;
    if (document.fullscreenElement) document.exitFullscreen();
    else if (root.requestFullscreen) root.requestFullscreen().catch(() => {});
    else if (root.webkitRequestFullscreen) root.webkitRequestFullscreen();
  }

  function stopByUser() {
    if (!playing) return;
    module._qv_key(27);
    if (!module._qv_running()) endShow();
  }

  function withString(text, use) {
    const size = module.lengthBytesUTF8(text) + 1;
    const at = module._malloc(size);
    try {
      module.stringToUTF8(text, at, size);
      use(at);
    } finally {
      module._free(at);
    }
  }

  // Test only: one frame of an effect between the first two pictures, at
  // their own size, as `quorvane-fx frames` draws it.
  async function probe() {
    for (const slot of [0, 1]) {
      const pixels = await decodePicture(slot);
      upload(pixels);
      module._qv_probe_picture(slot, module._qv_upload_buffer(pixels.width, pixels.height), pixels.width, pixels.height);
      if (slot === 0) { canvas.width = pixels.width; canvas.height = pixels.height; }
    }
    const effect = Number(params.get('effect'));
    const step = Number(params.get('step'));
    const seed = Number(params.get('seed') || '1');
    module._qv_probe_frame(effect, step, seed >>> 0, show.background >>> 0);
    const width = canvas.width, height = canvas.height;
    const rgba = module.HEAPU8.subarray(module._qv_probe_pixels(), module._qv_probe_pixels() + width * height * 4);
    let text = '';
    for (let i = 0; i < rgba.length; i += 4) text += String.fromCharCode(rgba[i], rgba[i + 1], rgba[i + 2]);
    window.qvProbe = { width: width, height: height, rgb: btoa(text) };
    setState('probed');
  }

  // Benchmark only: the median time per frame of each effect at a size,
  // the best of `rounds` rounds.
  function bench() {
    const [width, height] = (params.get('size') || '1920x1080').split('x').map(Number);
    const frames = Number(params.get('frames') || '64');
    const rounds = Number(params.get('rounds') || '3');
    // A first pass lets the browser finish compiling the hot code, so the
    // figures are those of a show that has been playing for a moment.
    for (let effect = 1; effect <= 212; ++effect) module._qv_bench_effect(effect, width, height, 2, 1);
    // Each round times every effect once; an effect keeps its best round, so
    // a burst of other work on a shared machine spoils one round, not all.
    const results = new Array(212).fill(Infinity);
    for (let round = 0; round < rounds; ++round) {
      for (let effect = 1; effect <= 212; ++effect) {
        const t = module._qv_bench_effect(effect, width, height, frames, 1);
        results[effect - 1] = Math.min(results[effect - 1], t);
      }
    }
    window.qvBench = results;
    // A frame of a moving 12 MP picture, and a transition frame between two.
    if (params.get('motion') !== '0') {
      module._qv_bench_motion(0, 4);
      window.qvBenchMotion = { frame: module._qv_bench_motion(0, frames), transition: module._qv_bench_motion(1, frames) };
    }
    setState('benched');
  }

  // Test only: the show played on a clock that moves one millisecond per
  // step, at a fixed size; the frames on screen at the chosen times.
  async function probeRun() {
    for (let index = 0; index < show.pictures.length; ++index) await ensurePicture(index);
    const [width, height] = (params.get('size') || '64x36').split('x').map(Number);
    const times = (params.get('at') || '').split(',').map(Number);
    canvas.width = width;
    canvas.height = height;
    module._qv_resize(width, height);
    module._qv_play();
    const frames = [];
    const last = Math.max(...times);
    for (let t = 1; t <= last; ++t) {
      module._qv_frame(t);
      if (!times.includes(t)) continue;
      const at = module._qv_pixels();
      const rgba = module.HEAPU8.subarray(at, at + width * height * 4);
      let text = '';
      for (let i = 0; i < rgba.length; i += 4) text += String.fromCharCode(rgba[i], rgba[i + 1], rgba[i + 2]);
      frames.push(btoa(text));
    }
    window.qvProbe = { width: width, height: height, frames: frames };
    setState('probed');
  }

  // The pictures' own settings: numbers checked here, the rules applied by
  // the module.
  function passSlides(slides) {
    if (!slides || typeof slides !== 'object') return;
    const whole = (v) => (Number.isInteger(v) && v >= 0 ? v : -1);
    if (Number.isInteger(slides.autoMotion) && slides.autoMotion >= 0) module._qv_auto_motion(slides.autoMotion >>> 0);
    (Array.isArray(slides.pictures) ? slides.pictures : []).forEach((s, index) => {
      if (!s || typeof s !== 'object') return;
      const ok = Array.isArray(s.motion) && s.motion.length === 8 && s.motion.every((v) => Number.isFinite(v));
      const motion = ok ? s.motion : [0, 0, 1, 1, 0, 0, 1, 1];
      const ease = s.ease === 'linear' ? 1 : s.ease === 'smooth' ? 2 : 0;
      module._qv_slide(index, whole(s.view), whole(s.effect), whole(s.duration), ease, ok ? 1 : 0, ...motion);
    });
  }

  let show = null;
  async function start() {
    show = JSON.parse(byId('qv-show').textContent);
    document.title = show.title || 'Slideshow';
    byId('title').textContent = show.title || '';
    module = await QuorvaneModule({ showMessage: showMessage });
    const test = params.get('qvtest');
    if (test === 'frame') return probe();
    if (test === 'bench') return bench();
    module._qv_settings(show.viewTime, show.duration, show.random ? 1 : 0, show.replay ? 1 : 0, show.pictures.length);
    for (const line of show.effects) withString(line, (at) => module._qv_add_effect_line(at));
    passSlides(show.slides);
    if (module._qv_create(show.background >>> 0) !== 0) return;
    if (test === 'run') return probeRun();
    fitCanvas();
    if (show.pictures.length === 0) {
      showMessage('This slideshow has no pictures.');
      return;
    }
    await ensurePicture(0);
    showStart();
    byId('play').addEventListener('click', play);
    byId('fullscreen').addEventListener('click', toggleFullScreen);
    canvas.addEventListener('click', stopByUser);
    document.addEventListener('keydown', (event) => {
      if (event.key === 'Escape') stopByUser();
    });
    window.addEventListener('resize', () => {
      if (fitCanvas() && !playing) showStart();
    });
  }

  start().catch((error) => showMessage(error && error.message ? error.message : String(error)));
})();

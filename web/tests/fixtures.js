// Test fixtures made on the spot: pictures (PNG written here, JPEG through
// cjpeg), a WAV song, and slideshow packages packed with qvtool.
'use strict';
const { execFileSync } = require('child_process');
const fs = require('fs');
const path = require('path');
const zlib = require('zlib');

const CRC_TABLE = Array.from({ length: 256 }, (_, n) => {
  let c = n;
  for (let k = 0; k < 8; ++k) c = c & 1 ? 0xEDB88320 ^ (c >>> 1) : c >>> 1;
  return c >>> 0;
});
function crc32(bytes) {
  let c = 0xFFFFFFFF;
  for (const b of bytes) c = CRC_TABLE[(c ^ b) & 0xFF] ^ (c >>> 8);
  return (c ^ 0xFFFFFFFF) >>> 0;
}

// An RGB picture: {width, height, rgb: Buffer}.
function picture(width, height, colourAt) {
  const rgb = Buffer.alloc(width * height * 3);
  for (let y = 0; y < height; ++y)
    for (let x = 0; x < width; ++x) rgb.set(colourAt(x, y), (y * width + x) * 3);
  return { width, height, rgb };
}

function pngBytes(p) {
  const rows = Buffer.alloc((p.width * 3 + 1) * p.height);
  for (let y = 0; y < p.height; ++y) p.rgb.copy(rows, y * (p.width * 3 + 1) + 1, y * p.width * 3, (y + 1) * p.width * 3);
  const chunk = (type, data) => {
    const head = Buffer.alloc(8);
    head.writeUInt32BE(data.length, 0);
    head.write(type, 4, 'ascii');
    const crc = Buffer.alloc(4);
    crc.writeUInt32BE(crc32(Buffer.concat([head.subarray(4), data])), 0);
    return Buffer.concat([head, data, crc]);
  };
  const ihdr = Buffer.alloc(13);
  ihdr.writeUInt32BE(p.width, 0);
  ihdr.writeUInt32BE(p.height, 4);
  ihdr.set([8, 2, 0, 0, 0], 8);
  return Buffer.concat([Buffer.from([0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A]),
    chunk('IHDR', ihdr), chunk('IDAT', zlib.deflateSync(rows)), chunk('IEND', Buffer.alloc(0))]);
}

// Decodes an 8-bit RGB or RGBA PNG (what our tools write) to RGB.
function readPng(file) {
  const bytes = fs.readFileSync(file);
  let at = 8, width = 0, height = 0, channels = 3;
  const idat = [];
  while (at < bytes.length) {
    const length = bytes.readUInt32BE(at);
    const type = bytes.toString('ascii', at + 4, at + 8);
    const data = bytes.subarray(at + 8, at + 8 + length);
    if (type === 'IHDR') {
      width = data.readUInt32BE(0);
      height = data.readUInt32BE(4);
      if (data[8] !== 8 || (data[9] !== 2 && data[9] !== 6) || data[12] !== 0) throw new Error(file + ': unsupported PNG');
      channels = data[9] === 6 ? 4 : 3;
    } else if (type === 'IDAT') idat.push(data);
    at += 12 + length;
  }
  const raw = zlib.inflateSync(Buffer.concat(idat));
  const stride = width * channels;
  const out = Buffer.alloc(stride * height);
  for (let y = 0; y < height; ++y) {
    const filter = raw[y * (stride + 1)];
    for (let x = 0; x < stride; ++x) {
      const v = raw[y * (stride + 1) + 1 + x];
      const a = x >= channels ? out[y * stride + x - channels] : 0;
      const b = y > 0 ? out[(y - 1) * stride + x] : 0;
      const c = x >= channels && y > 0 ? out[(y - 1) * stride + x - channels] : 0;
      let p;
      if (filter === 0) p = 0;
      else if (filter === 1) p = a;
      else if (filter === 2) p = b;
      else if (filter === 3) p = (a + b) >> 1;
      else {
        const e = a + b - c, pa = Math.abs(e - a), pb = Math.abs(e - b), pc = Math.abs(e - c);
        p = pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
      }
      out[y * stride + x] = (v + p) & 0xFF;
    }
  }
  const rgb = Buffer.alloc(width * height * 3);
  for (let i = 0; i < width * height; ++i) out.copy(rgb, i * 3, i * channels, i * channels + 3);
  return { width, height, rgb };
}

function jpegBytes(p, dir) {
  const ppm = path.join(dir, 'picture.ppm');
  fs.writeFileSync(ppm, Buffer.concat([Buffer.from('P6\n' + p.width + ' ' + p.height + '\n255\n'), p.rgb]));
  return execFileSync('cjpeg', ['-quality', '90', ppm], { maxBuffer: 1 << 28 });
}

// A mono 16-bit WAV of a quiet tone.
function wavBytes(seconds) {
  const rate = 8000, count = Math.round(rate * seconds);
  const b = Buffer.alloc(44 + count * 2);
  b.write('RIFF', 0); b.writeUInt32LE(36 + count * 2, 4); b.write('WAVEfmt ', 8);
  b.writeUInt32LE(16, 16); b.writeUInt16LE(1, 20); b.writeUInt16LE(1, 22);
  b.writeUInt32LE(rate, 24); b.writeUInt32LE(rate * 2, 28); b.writeUInt16LE(2, 32); b.writeUInt16LE(16, 34);
  b.write('data', 36); b.writeUInt32LE(count * 2, 40);
  for (let i = 0; i < count; ++i) b.writeInt16LE(Math.round(3000 * Math.sin(i * 2 * Math.PI * 440 / rate)), 44 + i * 2);
  return b;
}

// Packs a slideshow package with qvtool: pictures [Buffer], songs
// [{name, bytes}], effect lines, preferences (six numbers), and the lines of
// "Slides.txt" after its first (the pictures' own settings), when given.
function makePackage(qvtool, dir, file, { pictures, songs = [], effects, preferences, slides }) {
  const work = fs.mkdtempSync(path.join(dir, 'pkg-'));
  const crlf = (lines) => lines.map((l) => l + '\r\n').join('');
  const names = pictures.map((bytes, i) => {
    const name = path.join(work, (i + 1) + '_Image.jpg');
    fs.writeFileSync(name, bytes);
    return name;
  });
  execFileSync(qvtool, ['pack', path.join(work, 'CompImage.qvt'), ...names]);
  const members = [path.join(work, 'CompImage.qvt')];
  if (songs.length > 0) {
    const songDir = path.join(work, 'songs');
    fs.mkdirSync(songDir);
    const songNames = songs.map((s) => {
      fs.writeFileSync(path.join(songDir, s.name), s.bytes);
      return path.join(songDir, s.name);
    });
    execFileSync(qvtool, ['pack', path.join(work, 'CompSong.qvt'), ...songNames]);
    members.push(path.join(work, 'CompSong.qvt'));
  }
  fs.writeFileSync(path.join(work, 'Transitions.txt'), crlf(effects));
  fs.writeFileSync(path.join(work, 'Preferences.txt'), crlf(preferences.map(String)));
  members.push(path.join(work, 'Transitions.txt'), path.join(work, 'Preferences.txt'));
  if (slides) {
    fs.writeFileSync(path.join(work, 'Slides.txt'), crlf(['Quorvane slides 1', ...slides]));
    members.push(path.join(work, 'Slides.txt'));
  }
  execFileSync(qvtool, ['pack', file, ...members]);
  fs.rmSync(work, { recursive: true, force: true });
  return file;
}

module.exports = { picture, pngBytes, readPng, jpegBytes, wavBytes, makePackage };

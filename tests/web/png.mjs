// Reads the PNG screenshots Chromium takes (8 bits a channel, grey, RGB or RGBA, not
// interlaced) into RGBA pixels, so that the tests can look for known colours at known places.
import { inflateSync } from 'node:zlib';

const signature = Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]);
const channelsOf = { 0: 1, 2: 3, 4: 2, 6: 4 };

function paeth(a, b, c) {
  const p = a + b - c,
    pa = Math.abs(p - a),
    pb = Math.abs(p - b),
    pc = Math.abs(p - c);
  return pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
}

export function decodePng(bytes) {
  if (bytes.length < 8 || !bytes.subarray(0, 8).equals(signature)) throw new Error('not a PNG file');
  let width = 0,
    height = 0,
    depth = 0,
    type = 0,
    interlace = 0;
  const data = [];
  for (let at = 8; at + 8 <= bytes.length; ) {
    const length = bytes.readUInt32BE(at);
    const kind = bytes.toString('latin1', at + 4, at + 8);
    const body = bytes.subarray(at + 8, at + 8 + length);
    if (kind === 'IHDR') {
      width = body.readUInt32BE(0);
      height = body.readUInt32BE(4);
      depth = body[8];
      type = body[9];
      interlace = body[12];
    } else if (kind === 'IDAT') data.push(body);
    else if (kind === 'IEND') break;
    at += 12 + length;
  }
  const channels = channelsOf[type];
  if (depth !== 8 || !channels || interlace !== 0)
    throw new Error(`unsupported PNG: depth ${depth}, colour type ${type}, interlace ${interlace}`);
  const raw = inflateSync(Buffer.concat(data));
  const stride = width * channels;
  if (raw.length < height * (stride + 1)) throw new Error('PNG data is cut short');
  const rows = Buffer.alloc(height * stride);
  for (let y = 0; y < height; ++y) {
    const filter = raw[y * (stride + 1)];
    const src = raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1));
    const row = rows.subarray(y * stride, (y + 1) * stride);
    if (filter > 4) throw new Error(`unknown PNG row filter ${filter} in row ${y}`);
    const up = y > 0 ? rows.subarray((y - 1) * stride, y * stride) : null;
    for (let i = 0; i < stride; ++i) {
      const a = i >= channels ? row[i - channels] : 0;
      const b = up ? up[i] : 0;
      const c = up && i >= channels ? up[i - channels] : 0;
      const v = src[i];
      // Uint8 storage wraps each sum modulo 256, as the format wants.
      if (filter === 0) row[i] = v;
      else if (filter === 1) row[i] = v + a;
      else if (filter === 2) row[i] = v + b;
      else if (filter === 3) row[i] = v + ((a + b) >> 1);
      else row[i] = v + paeth(a, b, c);
    }
  }
  const pixels = Buffer.alloc(width * height * 4);
  for (let p = 0; p < width * height; ++p) {
    const s = p * channels;
    const grey = channels <= 2;
    pixels[p * 4] = rows[s];
    pixels[p * 4 + 1] = grey ? rows[s] : rows[s + 1];
    pixels[p * 4 + 2] = grey ? rows[s] : rows[s + 2];
    pixels[p * 4 + 3] = channels === 4 ? rows[s + 3] : channels === 2 ? rows[s + 1] : 255;
  }
  return {
    width,
    height,
    pixels,
    // [r, g, b] at (x, y) counted from the top left
    at(x, y) {
      const i = (Math.round(y) * width + Math.round(x)) * 4;
      return [pixels[i], pixels[i + 1], pixels[i + 2]];
    },
  };
}

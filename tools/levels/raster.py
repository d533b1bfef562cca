"""Pictures as rows of pixels, with the standard library only, so that the tools that draw
pictures need nothing installed: shapes supersampled into pixels, and PNG bytes. The bytes depend
only on the shapes, so the committed pictures stay the same from run to run.
"""

import struct
import zlib


def supersample(width, height, sample, samples=4):
    """Rows of (r, g, b, a) pixels from the top, each the mean of samples x samples points
    weighted by their cover. sample(x, y), x and y in pixels from the top left, gives (r, g, b,
    cover) with the cover 0..1, or None where nothing is drawn; a pixel nothing covers is clear
    white."""
    rows = []
    n = samples * samples
    for py in range(height):
        row = []
        for px in range(width):
            acc = [0.0, 0.0, 0.0, 0.0]
            for sy in range(samples):
                for sx in range(samples):
                    c = sample(px + (sx + 0.5) / samples, py + (sy + 0.5) / samples)
                    if c is None:
                        continue
                    r, g, b, w = c
                    acc[0] += r * w
                    acc[1] += g * w
                    acc[2] += b * w
                    acc[3] += w
            if acc[3] > 0:
                rgb = [int(round(max(0, min(255, acc[i] / acc[3])))) for i in range(3)]
            else:
                rgb = [255, 255, 255]
            row.append((rgb[0], rgb[1], rgb[2], int(round(min(1.0, acc[3] / n) * 255))))
        rows.append(row)
    return rows


def png_bytes(width, height, rows):
    """An 8-bit RGBA PNG; `rows` run from the top, each a list of (r, g, b, a) in 0..255."""
    raw = bytearray()
    for row in rows:
        raw.append(0)  # filter: none
        for px in row:
            raw += bytes(px)

    def chunk(kind, data):
        c = struct.pack(">I", len(data)) + kind + data
        return c + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)) +
            chunk(b"IDAT", zlib.compress(bytes(raw), 9)) + chunk(b"IEND", b""))

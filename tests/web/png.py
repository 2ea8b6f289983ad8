"""Reads the PNG files the game and the browser write (8-bit grey, RGB or RGBA, not
interlaced) into rows of (r, g, b) tuples."""
import struct
import zlib


def read(path):
    data = open(path, "rb").read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise ValueError("%s: not a PNG file" % path)
    pos, chunks, header = 8, [], None
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        if kind == b"IHDR":
            header = struct.unpack(">IIBBBBB", body)
        elif kind == b"IDAT":
            chunks.append(body)
        pos += 12 + length
    width, height, depth, colour, _, _, interlace = header
    channels = {0: 1, 2: 3, 4: 2, 6: 4}.get(colour)
    if depth != 8 or channels is None or interlace:
        raise ValueError("%s: only 8-bit grey, RGB or RGBA PNGs without interlacing" % path)
    raw = zlib.decompress(b"".join(chunks))
    stride = width * channels
    rows, previous = [], bytearray(stride)
    for y in range(height):
        start = y * (stride + 1)
        kind, line = raw[start], bytearray(raw[start + 1:start + 1 + stride])
        for i in range(stride):
            a = line[i - channels] if i >= channels else 0
            b = previous[i]
            c = previous[i - channels] if i >= channels else 0
            if kind == 1:
                line[i] = (line[i] + a) & 255
            elif kind == 2:
                line[i] = (line[i] + b) & 255
            elif kind == 3:
                line[i] = (line[i] + ((a + b) >> 1)) & 255
            elif kind == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        previous = line
        if channels >= 3:
            rows.append([tuple(line[x * channels:x * channels + 3]) for x in range(width)])
        else:
            rows.append([(v, v, v) for v in line[::channels]])
    return rows


def mean(rows, x0, y0, x1, y1):
    """The mean colour of the part (fractions of the width and height, top-left origin)."""
    h, w = len(rows), len(rows[0])
    total, n = [0, 0, 0], 0
    for y in range(int(y0 * h), max(int(y1 * h), int(y0 * h) + 1)):
        for x in range(int(x0 * w), max(int(x1 * w), int(x0 * w) + 1)):
            for c in range(3):
                total[c] += rows[y][x][c]
            n += 1
    return tuple(t / n for t in total)


def brightest(rows, x0, y0, x1, y1, share=0.15):
    """The mean colour of the brightest `share` of the part's pixels: on a button, its text."""
    h, w = len(rows), len(rows[0])
    pixels = [rows[y][x] for y in range(int(y0 * h), int(y1 * h)) for x in range(int(x0 * w), int(x1 * w))]
    pixels.sort(key=sum, reverse=True)
    top = pixels[:max(1, int(len(pixels) * share))]
    return tuple(sum(p[c] for p in top) / len(top) for c in range(3))

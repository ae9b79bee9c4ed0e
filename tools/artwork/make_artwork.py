#!/usr/bin/env python3
"""Renders the program's artwork and writes it as C++ (src/ui/artwork_data.cpp).

Every image is drawn here from the readable sources beside this script:
images.txt (what each image is and its size), letters.txt (stroke letters)
and icons.txt (the icons of the button faces and the frames' one-bit art).
Shapes are sampled 6 x 6 times per pixel; edges are blended against the
background texture's centre tone, and pixels the artwork hardly touches stay
the transparent key colour. Icons are solid where they cover a pixel at
least half and blend into the face only in the face's own colours, so that
the pressed look turns them yellow-green without a fringe. Only the standard library is used, and the
output depends on nothing but these files.

Run from the repository root:

    python3 tools/artwork/make_artwork.py src/ui/artwork_data.cpp
"""
import math
import os
import re
import sys

HERE = os.path.dirname(os.path.abspath(__file__))

KEY = (48, 24, 44)            # IMAGE_KEY_COLOUR
TEXTURE = (36, 20, 40)        # what the artwork is blended against at its edges
SS = 6                        # samples per pixel along each axis
MIN_COVER = 0.12              # less coverage than this is left transparent

LABEL_INK = (200, 178, 246)   # light purple lettering
ICON_INK = (216, 198, 252)    # pale lavender; the pressed look turns it yellow-green
ICON_SHADOW = (14, 4, 18)
LAMP = (219, 184, 212)
LAMP_SOCKET = (16, 6, 20)

# The pressed look doubles the green of a pixel whose green is above 32 and
# quarters its blue, and gives the others 8 more green. A blend of the icon
# into the face would turn brown or olive; so a pixel is wholly icon from
# INK_FULL coverage up, and below that its edge blends toward the face's
# own colours only, its green held at or below FACE_GREEN, which the
# pressed look keeps purple.
INK_FULL = 0.5
EDGE_SHARE = 0.5              # how far an edge pixel just below INK_FULL goes toward the icon
FACE_GREEN = 32

# Pixel art of icons: "#" wholly icon, "+" an edge pixel the icon touches
# lightly, anything else the face.
PIXEL_COVER = {"#": 1.0, "+": 1 / 3}


# ---------------------------------------------------------------- parsing

def read_lines(name):
    with open(os.path.join(HERE, name), encoding="utf-8") as f:
        for number, raw in enumerate(f, 1):
            line = raw.rstrip("\n")
            if line.strip() and not line.lstrip().startswith("#"):
                yield number, line


def parse_letters():
    """letters.txt -> {char: (advance, [commands])}."""
    letters = {}
    current = None
    for number, line in read_lines("letters.txt"):
        words = line.split()
        if words[0] == "glyph":
            char = " " if words[1] == "space" else words[1]
            current = (float(words[2]), [])
            letters[char] = current
            continue
        if current is None:
            raise SystemExit("letters.txt:%d: stroke before any glyph" % number)
        current[1].append(words)
    return letters


def flatten_path(words, letters):
    """One command line of a letter -> list of ('line', points) / ('dot', x, y, r)."""
    op = words[0]
    nums = [float(w) for w in words[1:]] if op in ("E", "A", "D") else []
    if op == "E":
        cx, cy, rx, ry = nums
        steps = 40
        return [("curve", [(cx + rx * math.cos(2 * math.pi * k / steps),
                            cy + ry * math.sin(2 * math.pi * k / steps)) for k in range(steps + 1)])]
    if op == "A":
        cx, cy, rx, ry, a0, a1 = nums
        steps = max(6, int(abs(a1 - a0) / 8))
        pts = []
        for k in range(steps + 1):
            a = math.radians(a0 + (a1 - a0) * k / steps)
            pts.append((cx + rx * math.cos(a), cy + ry * math.sin(a)))
        return [("curve", pts)]
    if op == "D":
        return [("dot", nums[0], nums[1], nums[2])]
    if op == "U":
        advance, commands = letters[words[1]]
        dx = float(words[2]) if len(words) > 2 else 0.0
        out = []
        for command in commands:
            for shape in flatten_path(command, letters):
                out.append(shift_shape(shape, dx))
        return out
    if op == "M":
        # A path: M x y then L / Q segments.
        pts = [(float(words[1]), float(words[2]))]
        rest = words[3:]
        k = 0
        while k < len(rest):
            kind = rest[k]
            if kind == "L":
                pts.append((float(rest[k + 1]), float(rest[k + 2])))
                k += 3
            elif kind == "Q":
                cx, cy, x, y = (float(v) for v in rest[k + 1:k + 5])
                x0, y0 = pts[-1]
                for s in range(1, 9):
                    t = s / 8
                    u = 1 - t
                    pts.append((u * u * x0 + 2 * u * t * cx + t * t * x,
                                u * u * y0 + 2 * u * t * cy + t * t * y))
                k += 5
            else:
                raise SystemExit("letters.txt: unknown path command %r" % kind)
        return [("line", pts)]
    raise SystemExit("letters.txt: unknown command %r" % op)


def shift_shape(shape, dx):
    if shape[0] == "dot":
        return ("dot", shape[1] + dx, shape[2], shape[3])
    return (shape[0], [(x + dx, y) for x, y in shape[1]])


def parse_icons():
    """icons.txt -> ({icon: [shape lines]}, {art: [rows]})."""
    icons, arts = {}, {}
    current = None
    art = None
    with open(os.path.join(HERE, "icons.txt"), encoding="utf-8") as f:
        for raw in f:
            line = raw.rstrip("\n")
            if art is not None:
                if line.strip() == "end":
                    art = None
                else:
                    arts[art].append(line.strip())
                continue
            if not line.strip() or line.lstrip().startswith("#"):
                continue
            words = line.split()
            if words[0] == "icon":
                current = icons.setdefault(words[1], [])
            elif words[0] == "art":
                art = words[1]
                arts[art] = []
            else:
                current.append(line.strip())
    return icons, arts


def parse_images():
    images = []
    pattern = re.compile(r'^(\w+)\s+(\w+)\s+(\d+)\s+(\d+)\s+(?:"([^"]*)"|(\w+))\s*$')
    for number, line in read_lines("images.txt"):
        m = pattern.match(line)
        if not m:
            raise SystemExit("images.txt:%d: cannot read %r" % (number, line))
        kind, name, w, h, text, ref = m.groups()
        images.append((kind, name, int(w), int(h), text if text is not None else ref))
    return images


# ---------------------------------------------------------------- sampling

class Mask:
    """A w x h pixel area sampled SS x SS times per pixel; 1 = painted."""

    def __init__(self, w, h):
        self.w, self.h = w, h
        self.sw, self.sh = w * SS, h * SS
        self.bits = bytearray(self.sw * self.sh)

    # Sample (i, j) sits at pixel position ((i + 0.5) / SS, (j + 0.5) / SS).
    def _range(self, lo, hi, limit):
        a = max(0, int(math.floor(lo * SS - 0.5)))
        b = min(limit - 1, int(math.ceil(hi * SS - 0.5)))
        return a, b

    def segment(self, ax, ay, bx, by, r, value=1, yk=1.0):
        """A round pen of radius r along a-b; with yk > 1 the pen is yk times
        wider than high (a flat nib: heavy stems, light horizontals)."""
        i0, i1 = self._range(min(ax, bx) - r, max(ax, bx) + r, self.sw)
        j0, j1 = self._range(min(ay, by) - r / yk, max(ay, by) + r / yk, self.sh)
        ay, by = ay * yk, by * yk
        dx, dy = bx - ax, by - ay
        length2 = dx * dx + dy * dy
        r2 = r * r
        bits, sw = self.bits, self.sw
        for j in range(j0, j1 + 1):
            py = (j + 0.5) / SS * yk
            row = j * sw
            for i in range(i0, i1 + 1):
                px = (i + 0.5) / SS
                if length2 > 0:
                    t = ((px - ax) * dx + (py - ay) * dy) / length2
                    t = 0.0 if t < 0 else (1.0 if t > 1 else t)
                else:
                    t = 0.0
                ex = px - (ax + t * dx)
                ey = py - (ay + t * dy)
                if ex * ex + ey * ey <= r2:
                    bits[row + i] = value

    def polyline(self, pts, r, value=1, yk=1.0):
        for (ax, ay), (bx, by) in zip(pts, pts[1:]):
            self.segment(ax, ay, bx, by, r, value, yk)

    def disc(self, cx, cy, r, value=1):
        self.segment(cx, cy, cx, cy, r, value)

    def polygon(self, pts, value=1):
        """Even-odd fill of a closed polygon."""
        ys = [p[1] for p in pts]
        j0, j1 = self._range(min(ys), max(ys), self.sh)
        n = len(pts)
        for j in range(j0, j1 + 1):
            py = (j + 0.5) / SS
            xs = []
            for k in range(n):
                (x0, y0), (x1, y1) = pts[k], pts[(k + 1) % n]
                if (y0 <= py < y1) or (y1 <= py < y0):
                    xs.append(x0 + (py - y0) * (x1 - x0) / (y1 - y0))
            xs.sort()
            row = j * self.sw
            for a, b in zip(xs[0::2], xs[1::2]):
                i0 = max(0, int(math.ceil(a * SS - 0.5)))
                i1 = min(self.sw - 1, int(math.floor(b * SS - 0.5)))
                for i in range(i0, i1 + 1):
                    self.bits[row + i] = value

    def pixel(self, x, y, share, value=1):
        """Paints a share (0 to 1) of one pixel's samples, top rows first."""
        if not (0 <= x < self.w and 0 <= y < self.h):
            return
        rows = int(round(share * SS))
        for j in range(y * SS, y * SS + rows):
            base = j * self.sw + x * SS
            self.bits[base:base + SS] = bytes([value]) * SS

    def coverage(self):
        """Per pixel, rows from the top: the painted share of its samples, 0 to 1."""
        out = []
        total = SS * SS
        for y in range(self.h):
            row = []
            for x in range(self.w):
                count = 0
                for j in range(y * SS, y * SS + SS):
                    base = j * self.sw + x * SS
                    count += sum(self.bits[base:base + SS])
                row.append(count / total)
            out.append(row)
        return out


# ---------------------------------------------------------------- lettering

SERIF_LEVELS = (0.0, 7.0, 10.0, 11.0, -4.0)


class Face:
    def __init__(self, scale, pen, slant, serif=0.0, stretch=1.0, nib=1.0):
        self.scale = scale      # pixels per unit vertically
        self.pen = pen          # stroke width in pixels
        self.nib = nib          # pen width / pen height
        self.slant = slant      # x shift per unit of height
        self.serif = serif      # half length of a serif in units (0: none)
        self.stretch = stretch  # horizontal factor

    def with_scale(self, scale):
        return Face(scale, self.pen, self.slant, self.serif, self.stretch, self.nib)

    def with_stretch(self, stretch):
        return Face(self.scale, self.pen, self.slant, self.serif, stretch, self.nib)


def word_strokes(text, letters, face, tracking):
    """The strokes of a word in units: [('line'|'curve', pts) | ('dot', x, y, r)]."""
    shapes = []
    x = 0.0
    for char in text:
        if char not in letters:
            raise SystemExit("letters.txt has no letter %r (needed for %r)" % (char, text))
        advance, commands = letters[char]
        for command in commands:
            for shape in flatten_path(command, letters):
                shapes.append(shift_shape(shape, x))
        x += advance + tracking / (face.scale * face.stretch)
    if face.serif > 0:
        shapes += serifs(shapes, face.serif)
    return shapes


def serifs(shapes, half):
    """Short horizontal strokes at the ends of upright stems."""
    out = []
    for shape in shapes:
        if shape[0] != "line":
            continue
        pts = shape[1]
        for end, near in ((pts[0], pts[1]), (pts[-1], pts[-2])):
            dx, dy = abs(end[0] - near[0]), abs(end[1] - near[1])
            if dy < 2 * dx or dy < 0.5:
                continue
            if any(abs(end[1] - level) < 0.3 for level in SERIF_LEVELS):
                out.append(("line", [(end[0] - half, end[1]), (end[0] + half, end[1])]))
    return out


def to_pixels(shapes, face, ox, baseline):
    """Units (y up) -> pixels (y down), slanted, scaled, origin ox, baseline."""
    s, k, st = face.scale, face.slant, face.stretch
    out = []
    for shape in shapes:
        if shape[0] == "dot":
            _, x, y, r = shape
            out.append(("dot", ox + s * st * (x + k * y), baseline - s * y, r * s))
        else:
            out.append((shape[0], [(ox + s * st * (x + k * y), baseline - s * y) for x, y in shape[1]]))
    return out


def ink_box(shapes, pen, nib=1.0):
    r = pen / 2
    ry = r / nib
    xs, ys = [], []
    for shape in shapes:
        if shape[0] == "dot":
            _, x, y, d = shape
            xs += [x - d - r, x + d + r]
            ys += [y - d - ry, y + d + ry]
        else:
            for x, y in shape[1]:
                xs += [x - r, x + r]
                ys += [y - ry, y + ry]
    return min(xs), min(ys), max(xs), max(ys)


def paint_strokes(mask, shapes, pen, value=1, nib=1.0):
    r = pen / 2
    for shape in shapes:
        if shape[0] == "dot":
            mask.segment(shape[1], shape[2], shape[1], shape[2], shape[3] + r, value, nib)
        else:
            mask.polyline(shape[1], r, value, nib)


def fit_word(text, letters, face, w, h, spread_limit, align):
    """Places a word in a w x h box: returns its strokes in pixels.

    The ink is centred vertically. Horizontally the letter spacing is
    adjusted so the ink fills the width, within spread_limit pixels per
    gap; a word still too wide is narrowed, one still too narrow is aligned
    left or centred."""
    gaps = max(1, len(text) - 1)
    tracking = 0.0
    for _ in range(3):
        shapes = to_pixels(word_strokes(text, letters, face, tracking), face, 0, 0)
        x0, y0, x1, y1 = ink_box(shapes, face.pen, face.nib)
        natural = x1 - x0
        wanted = tracking + (w - natural) / gaps
        if wanted < -spread_limit[0]:
            # Narrow the letters to make up the rest.
            tracking = -spread_limit[0]
            shapes = to_pixels(word_strokes(text, letters, face, tracking), face, 0, 0)
            x0, _, x1, _ = ink_box(shapes, face.pen, face.nib)
            face = face.with_stretch(face.stretch * (w - face.pen) / (x1 - x0 - face.pen))
            continue
        tracking = min(wanted, spread_limit[1])
    shapes = to_pixels(word_strokes(text, letters, face, tracking), face, 0, 0)
    x0, y0, x1, y1 = ink_box(shapes, face.pen, face.nib)
    dx = -x0 if align == "left" else (w - (x1 - x0)) / 2 - x0
    dy = (h - (y1 - y0)) / 2 - y0
    moved = []
    for shape in shapes:
        if shape[0] == "dot":
            moved.append(("dot", shape[1] + dx, shape[2] + dy, shape[3]))
        else:
            moved.append((shape[0], [(x + dx, y + dy) for x, y in shape[1]]))
    return moved, face


# ---------------------------------------------------------------- colours

def mix(a, b, t):
    return tuple(a[i] + (b[i] - a[i]) * t for i in range(3))


def to_int(c):
    return tuple(max(0, min(255, int(round(v)))) for v in c)


def drawn(c):
    """A visible pixel's colour; one that happens to equal the key colour is
    moved off it, or the pixel would be a hole."""
    out = to_int(c)
    return (out[0], out[1], out[2] + 1) if out == KEY else out


def colour_value(c):
    r, g, b = to_int(c)
    return (b << 16) | (g << 8) | r


# ---------------------------------------------------------------- labels

LABEL_FACE = Face(scale=0.91, pen=1.45, slant=0.24)


def render_label(text, w, h, letters):
    shapes, _ = fit_word(text, letters, LABEL_FACE, w, h, (1.2, 1.6), "left")
    mask = Mask(w, h)
    paint_strokes(mask, shapes, LABEL_FACE.pen)
    cover = mask.coverage()
    rows = []
    for y in range(h):
        row = []
        for x in range(w):
            c = cover[y][x]
            row.append(KEY if c < MIN_COVER else drawn(mix(TEXTURE, LABEL_INK, c)))
        rows.append(row)
    return rows


# ---------------------------------------------------------------- buttons

def superellipse(w, h):
    """The oval of a button face: centre, half axes and exponent."""
    return w / 2, h / 2, w / 2 - 0.6, h / 2 - 0.6, 2.6


def oval_value(px, py, oval):
    cx, cy, a, b, n = oval
    return abs((px - cx) / a) ** n + abs((py - cy) / b) ** n


def icon_pixel(colour, ink_colour, cover):
    """A face pixel covered `cover` by an icon of ink_colour: the icon's
    colour itself, or an edge that stays in the face's colours."""
    if cover >= INK_FULL:
        return ink_colour
    t = EDGE_SHARE * cover / INK_FULL
    r, g, b = mix(colour, ink_colour, t)
    g = colour[1] + (max(colour[1], FACE_GREEN) - colour[1]) * t
    return (r, g, b)


def body_colour(px, py, oval):
    """Shading of the oval at a pixel centre. Green stays at or below 32, so
    the pressed look keeps the oval purple and only the icon turns green."""
    cx, cy, a, b, n = oval
    v = (py - (cy - b)) / (2 * b)                    # 0 at the top, 1 at the bottom
    base = mix((92, 30, 108), (40, 14, 50), v)
    # A soft highlight over the upper half.
    hx = (px - cx) / (a * 0.78)
    hy = (py - (cy - b * 0.42)) / (b * 0.42)
    glow = max(0.0, 1 - (hx * hx + hy * hy))
    base = mix(base, (150, 32, 172), 0.55 * glow * glow)
    # A dark rim along the edge.
    edge = oval_value(px, py, oval)
    rim = max(0.0, min(1.0, (edge - 0.62) / 0.38))
    return mix(base, (22, 8, 28), rim * rim)


def icon_mask(w, h, shapes, arts, ox, oy):
    """Paints an icon's shapes, relative to (ox, oy), into a mask."""
    mask = Mask(w, h)
    for line in shapes:
        words = line.split()
        value = 1
        if words[0] == "cut":
            value = 0
            words = words[1:]
        kind = words[0]

        def point(text):
            x, y = (float(v) for v in text.split(","))
            return ox + x, oy + y

        if kind == "poly":
            mask.polygon([point(t) for t in words[1:]], value)
        elif kind == "rect":
            (x0, y0), (x1, y1) = point(words[1]), point(words[2])
            mask.polygon([(x0, y0), (x1, y0), (x1, y1), (x0, y1)], value)
        elif kind == "stroke":
            mask.polyline([point(t) for t in words[2:]], float(words[1]) / 2, value)
        elif kind == "arc":
            pen = float(words[1])
            cx, cy = point(words[2])
            r, a0, a1 = float(words[3]), float(words[4]), float(words[5])
            steps = max(8, int(abs(a1 - a0) / 6))
            pts = [(cx + r * math.cos(math.radians(a0 + (a1 - a0) * k / steps)),
                    cy + r * math.sin(math.radians(a0 + (a1 - a0) * k / steps)))
                   for k in range(steps + 1)]
            mask.polyline(pts, pen / 2, value)
        elif kind == "disc":
            cx, cy = point(words[1])
            mask.disc(cx, cy, float(words[2]), value)
        elif kind == "ring":
            pen = float(words[1])
            cx, cy = point(words[2])
            r = float(words[3])
            pts = [(cx + r * math.cos(2 * math.pi * k / 48), cy + r * math.sin(2 * math.pi * k / 48))
                   for k in range(49)]
            mask.polyline(pts, pen / 2, value)
        elif kind == "pixels":
            rows = arts[words[1]]
            dx, dy = (float(v) for v in (words[2] if len(words) > 2 else "0,0").split(","))
            # Centred on the origin, whole pixels: (ox, oy + 0.5) is the
            # face's middle.
            left = int(math.floor(ox + dx - len(rows[0]) / 2 + 0.5))
            top = int(math.floor(oy + 0.5 + dy - len(rows) / 2 + 0.5))
            for r, text in enumerate(rows):
                for c, ch in enumerate(text):
                    if ch in PIXEL_COVER:
                        mask.pixel(left + c, top + r, PIXEL_COVER[ch], value)
        elif kind == "lamp":
            pass  # drawn by render_button
        else:
            raise SystemExit("icons.txt: unknown shape %r" % kind)
    return mask


def render_button(icon, w, h, icons, arts):
    oval = superellipse(w, h)
    ox, oy = w / 2, h / 2 - 0.5
    shapes = icons[icon]
    ink = icon_mask(w, h, shapes, arts, ox, oy).coverage()
    shadow = icon_mask(w, h, shapes, arts, ox + 1, oy + 1).coverage()
    lamp = None
    for line in shapes:
        if line.split()[0] == "lamp":
            lamp = float(line.split()[1])

    # Coverage of the oval itself.
    oval_mask = Mask(w, h)
    cx, cy, a, b, n = oval
    for j in range(oval_mask.sh):
        py = (j + 0.5) / SS
        row = j * oval_mask.sw
        for i in range(oval_mask.sw):
            if oval_value((i + 0.5) / SS, py, oval) <= 1:
                oval_mask.bits[row + i] = 1
    shape_cover = oval_mask.coverage()

    rows = []
    for y in range(h):
        row = []
        for x in range(w):
            c = shape_cover[y][x]
            if c < MIN_COVER:
                row.append(KEY)
                continue
            px, py = x + 0.5, y + 0.5
            colour = body_colour(px, py, oval)
            colour = mix(colour, ICON_SHADOW, 0.75 * shadow[y][x])
            colour = icon_pixel(colour, ICON_INK, ink[y][x])
            if lamp is not None:
                d = math.hypot(px - ox, py - (oy + 0.5))
                socket = max(0.0, min(1.0, lamp + 1.6 - d))
                colour = mix(colour, LAMP_SOCKET, socket)
                lit = max(0.0, min(1.0, lamp + 0.5 - d))
                colour = icon_pixel(colour, LAMP, lit)
            colour = mix(TEXTURE, colour, min(1.0, c * 1.15))
            row.append(drawn(colour))
        rows.append(row)
    return rows


# ---------------------------------------------------------------- titles

TITLE_FACE = Face(scale=1.0, pen=2.0, slant=0.26, serif=0.9, nib=1.8)


def render_title(text, w, h, letters):
    # Scale so that the word's ink fills the height.
    face = TITLE_FACE
    pen_height = face.pen / face.nib
    probe = to_pixels(word_strokes(text, letters, face, 0), face, 0, 0)
    _, y0, _, y1 = ink_box(probe, face.pen, face.nib)
    span_units = y1 - y0 - pen_height
    face = face.with_scale((h - pen_height + 0.3) / span_units)
    shapes, _ = fit_word(text, letters, face, w, h, (0.9, 1.8), "left")
    mask = Mask(w, h)
    paint_strokes(mask, shapes, face.pen, 1, face.nib)
    cover = mask.coverage()
    return [[1 if cover[y][x] >= 0.5 else 0 for x in range(w)] for y in range(h)]


def render_ink(art, w, h, arts):
    rows = arts[art]
    if len(rows) != h or any(len(r) != w for r in rows):
        raise SystemExit("icons.txt: art %s is not %d x %d" % (art, w, h))
    return [[1 if ch == "#" else 0 for ch in r] for r in rows]


# ---------------------------------------------------------------- output

def render_all():
    letters = parse_letters()
    icons, arts = parse_icons()
    out = []
    for kind, name, w, h, content in parse_images():
        if kind == "label":
            out.append((kind, name, w, h, content, render_label(content, w, h, letters)))
        elif kind == "button":
            if content not in icons:
                raise SystemExit("icons.txt has no icon %r" % content)
            out.append((kind, name, w, h, content,
                        render_button(content, w, h, icons, arts)))
        elif kind == "title":
            out.append((kind, name, w, h, content, render_title(content, w, h, letters)))
        elif kind == "ink":
            out.append((kind, name, w, h, content, render_ink(content, w, h, arts)))
        else:
            raise SystemExit("images.txt: unknown kind %r" % kind)
    return out


def cxx(images):
    lines = [
        "// Generated by tools/artwork/make_artwork.py from images.txt, letters.txt and",
        "// icons.txt in that folder; do not edit. Regenerate from the repository root:",
        "//   python3 tools/artwork/make_artwork.py src/ui/artwork_data.cpp",
        "// Colour images: 0x00BBGGRR, bottom row first (one row per line).",
        "// One-bit art: 1 ink, rows from the top.",
        '#include "ui/artwork.h"',
        "",
        "namespace {",
        "",
        "// clang-format off",
    ]
    for kind, name, w, h, content, rows in images:
        what = '"%s"' % content if kind in ("label", "title") else content
        lines.append("// %s: %s %s, %d x %d" % (name, kind, what, w, h))
        if kind in ("label", "button"):
            lines.append("constexpr Colour %sPixels[] = {" % name)
            for row in reversed(rows):
                lines.append("  " + ",".join("0x%06X" % colour_value(c) for c in row) + ",")
            lines.append("};")
            lines.append("static_assert(sizeof %sPixels / sizeof(Colour) == %d * %d);" % (name, w, h))
        else:
            lines.append("constexpr unsigned char %sBits[] = {" % name)
            for row in rows:
                lines.append("  " + ",".join(str(v) for v in row) + ",")
            lines.append("};")
            lines.append("static_assert(sizeof %sBits == %d * %d);" % (name, w, h))
        lines.append("")
    lines.append("// clang-format on")
    lines.append("")
    lines.append("}  // namespace")
    lines.append("")
    for kind, name, w, h, content, rows in images:
        if kind in ("label", "button"):
            lines.append("const Image %s = {%d, %d, %sPixels};" % (name, w, h, name))
        else:
            lines.append("const InkArt %s = {%d, %d, %sBits};" % (name, w, h, name))
    lines.append("")
    lines.append("const ImageEntry kImageCatalogue[] = {")
    for kind, name, w, h, content, rows in images:
        if kind in ("label", "button"):
            lines.append('    {"%s", &%s, static_cast<int>(sizeof %sPixels / sizeof(Colour))},'
                         % (name, name, name))
    lines.append("};")
    lines.append("const int kImageCatalogueSize = sizeof kImageCatalogue / sizeof kImageCatalogue[0];")
    lines.append("")
    lines.append("const InkArtEntry kInkArtCatalogue[] = {")
    for kind, name, w, h, content, rows in images:
        if kind not in ("label", "button"):
            lines.append('    {"%s", &%s, static_cast<int>(sizeof %sBits)},' % (name, name, name))
    lines.append("};")
    lines.append("const int kInkArtCatalogueSize = sizeof kInkArtCatalogue / sizeof kInkArtCatalogue[0];")
    return "\n".join(lines) + "\n"


def main():
    if len(sys.argv) != 2:
        raise SystemExit("usage: make_artwork.py OUTPUT.cpp")
    text = cxx(render_all())
    with open(sys.argv[1], "w", encoding="utf-8", newline="\n") as f:
        f.write(text)


if __name__ == "__main__":
    main()

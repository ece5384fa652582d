#!/usr/bin/env python3
"""Writes the stand-in's icons, cursors and bitmaps into files/resources/, and the kit's folder icons into files/.

The artwork is our own, drawn here from simple shapes. Names are the resource names the system asks for
(upper case) or the numbers of the standard icons and cursors (IDI_*, IDC_*). Run it again after changing a
drawing; the files are committed.
"""
import os
import struct

FILES = os.path.join(os.path.dirname(os.path.abspath(__file__)), "files")
OUT = os.path.join(FILES, "resources")
SIZE = 32

BLACK, WHITE = (0, 0, 0), (255, 255, 255)
GREY, DARK, LIGHT = (128, 128, 128), (64, 64, 64), (192, 192, 192)
BLUE, NAVY, RED, GREEN, YELLOW, TEAL = (0, 96, 200), (0, 0, 128), (200, 0, 0), (0, 160, 0), (240, 200, 40), (0, 128, 128)


class Canvas:
    """`size` pixels wide and `height` tall (32 x 32 unless told), None where transparent."""

    def __init__(self, size=SIZE, height=None):
        self.size = size
        self.height = height or size
        self.px = [[None] * size for _ in range(self.height)]

    def set(self, x, y, c):
        if 0 <= x < self.size and 0 <= y < self.height:
            self.px[y][x] = c

    def rect(self, x0, y0, x1, y1, fill=None, frame=None):
        for y in range(y0, y1 + 1):
            for x in range(x0, x1 + 1):
                edge = x in (x0, x1) or y in (y0, y1)
                if edge and frame is not None:
                    self.set(x, y, frame)
                elif fill is not None:
                    self.set(x, y, fill)

    def line(self, x0, y0, x1, y1, c):
        dx, dy = abs(x1 - x0), -abs(y1 - y0)
        sx, sy = (1 if x0 < x1 else -1), (1 if y0 < y1 else -1)
        err = dx + dy
        while True:
            self.set(x0, y0, c)
            if (x0, y0) == (x1, y1):
                break
            e2 = 2 * err
            if e2 >= dy:
                err += dy
                x0 += sx
            if e2 <= dx:
                err += dx
                y0 += sy

    def polygon(self, points, fill, frame=BLACK):
        for y in range(self.height):
            cy = y + 0.5
            xs = []
            for (ax, ay), (bx, by) in zip(points, points[1:] + points[:1]):
                if (ay <= cy) != (by <= cy):
                    xs.append(ax + (cy - ay) * (bx - ax) / (by - ay))
            xs.sort()
            for a, b in zip(xs[::2], xs[1::2]):
                for x in range(int(a + 0.5), int(b + 0.5)):
                    self.set(x, y, fill)
        for (ax, ay), (bx, by) in zip(points, points[1:] + points[:1]):
            self.line(ax, ay, bx, by, frame)

    def disc(self, cx, cy, r, fill, frame=BLACK):
        for y in range(self.height):
            for x in range(self.size):
                d = ((x - cx) ** 2 + (y - cy) ** 2) ** 0.5
                if d <= r - 1:
                    self.set(x, y, fill)
                elif d <= r:
                    self.set(x, y, frame)


def dib(canvas):
    """A 24-bit XOR image and a 1-bit AND mask, bottom-up, as icon and cursor files hold them."""
    n = canvas.size
    header = struct.pack("<IiiHHIIiiII", 40, n, 2 * n, 1, 24, 0, 0, 0, 0, 0, 0)
    xor = bytearray()
    mask = bytearray()
    mask_stride = ((n + 31) // 32) * 4
    for y in reversed(range(n)):
        row = bytearray()
        bits = bytearray(mask_stride)
        for x in range(n):
            c = canvas.px[y][x]
            if c is None:
                row += bytes((0, 0, 0))
                bits[x // 8] |= 0x80 >> (x % 8)
            else:
                row += bytes((c[2], c[1], c[0]))
        row += bytes((-len(row)) % 4)
        xor += row
        mask += bits
    return header + bytes(xor) + bytes(mask)


def write_icon(name, canvas, cursor=None, folder=OUT):
    """`name` without an extension gets ".ico" (".cur" for a cursor); a name with one keeps it."""
    image = dib(canvas)
    kind = 2 if cursor else 1
    hx, hy = cursor if cursor else (1, 24)
    directory = struct.pack("<HHH", 0, kind, 1)
    entry = struct.pack("<BBBBHHII", canvas.size % 256, canvas.size % 256, 0, 0, hx, hy, len(image), 6 + 16)
    file = name if "." in name else name + (".cur" if cursor else ".ico")
    with open(os.path.join(folder, file), "wb") as f:
        f.write(directory + entry + image)


def write_bitmap(name, canvas, background=WHITE):
    width, height = canvas.size, canvas.height
    rows = bytearray()
    for y in reversed(range(height)):
        row = bytearray()
        for x in range(width):
            c = canvas.px[y][x] or background
            row += bytes((c[2], c[1], c[0]))
        row += bytes((-len(row)) % 4)
        rows += row
    header = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 24, 0, len(rows), 2835, 2835, 0, 0)
    file_header = struct.pack("<2sIHHI", b"BM", 14 + 40 + len(rows), 0, 0, 14 + 40)
    with open(os.path.join(OUT, name + ".bmp"), "wb") as f:
        f.write(file_header + header + rows)


# Drawings ---------------------------------------------------------------------------------------------

def page(fill=WHITE, mark=None):
    c = Canvas()
    c.polygon([(7, 2), (20, 2), (25, 7), (25, 29), (7, 29)], fill)
    c.line(20, 2, 20, 7, BLACK)
    c.line(20, 7, 25, 7, BLACK)
    if mark:
        mark(c)
    return c


def text_lines(c):
    for y in range(11, 27, 3):
        c.line(10, y, 22, y, GREY)


def world_mark(c):
    c.disc(16, 18, 7, BLUE)
    c.line(9, 18, 23, 18, GREEN)
    c.line(16, 11, 16, 25, GREEN)


def prog_mark(c):
    c.rect(10, 12, 22, 24, LIGHT, NAVY)
    c.rect(10, 12, 22, 14, NAVY, NAVY)


def data_mark(c):
    for i, y in enumerate(range(12, 26, 4)):
        c.rect(10, y, 10 + 4 + 3 * i, y + 2, TEAL, TEAL)


# The small object icons are 16 x 16: they stand in the 20 x 20 cell of small-icon views.
SMALL = 16


def small_page(fill=WHITE, mark=None):
    c = Canvas(SMALL)
    c.polygon([(3, 1), (10, 1), (13, 4), (13, 14), (3, 14)], fill)
    c.line(10, 1, 10, 4, BLACK)
    c.line(10, 4, 13, 4, BLACK)
    if mark:
        mark(c)
    return c


def small_text_lines(c):
    for y in range(6, 13, 2):
        c.line(5, y, 11, y, GREY)


def small_world_mark(c):
    c.disc(8, 9, 4, BLUE)
    c.line(5, 9, 11, 9, GREEN)
    c.line(8, 6, 8, 12, GREEN)


def small_prog_mark(c):
    c.rect(5, 6, 11, 12, LIGHT, NAVY)
    c.rect(5, 6, 11, 7, NAVY, NAVY)


def small_data_mark(c):
    for i, y in enumerate(range(6, 13, 3)):
        c.rect(5, y, 5 + 2 + 2 * i, y + 1, TEAL, TEAL)


def small_parent():
    """A folder with an arrow pointing up: the entry that leads to the parent folder."""
    c = Canvas(SMALL)
    c.polygon([(1, 4), (6, 4), (7, 5), (14, 5), (14, 13), (1, 13)], YELLOW)
    c.line(8, 7, 8, 12, BLACK)
    c.line(6, 9, 8, 7, BLACK)
    c.line(10, 9, 8, 7, BLACK)
    return c


def small_program():
    """A program window with its title bar."""
    c = Canvas(SMALL)
    c.rect(1, 2, 14, 13, WHITE, NAVY)
    c.rect(1, 2, 14, 4, NAVY, NAVY)
    c.rect(3, 7, 12, 11, LIGHT, GREY)
    return c


def template_mark(c):
    data_mark(c)
    # A dashed frame: the page is a pattern for new ones.
    for x in range(9, 24, 2):
        c.set(x, 10, GREY)
        c.set(x, 27, GREY)


def folder():
    c = Canvas()
    c.polygon([(3, 8), (12, 8), (14, 11), (28, 11), (28, 26), (3, 26)], YELLOW)
    c.line(4, 13, 27, 13, BLACK)
    return c


def cube():
    c = Canvas()
    c.polygon([(16, 3), (28, 9), (16, 15), (4, 9)], (120, 180, 255))
    c.polygon([(4, 9), (16, 15), (16, 29), (4, 23)], BLUE)
    c.polygon([(16, 15), (28, 9), (28, 23), (16, 29)], NAVY)
    return c


def box_sign(plus, small=False):
    c = Canvas()
    lo, hi = (12, 20) if small else (8, 24)
    c.rect(lo, lo, hi, hi, WHITE, GREY)
    mid = (lo + hi) // 2
    c.line(lo + 2, mid, hi - 2, mid, BLACK)
    if plus:
        c.line(mid, lo + 2, mid, hi - 2, BLACK)
    return c


def stack(small=False):
    c = Canvas()
    offsets = (0, 4, 8)
    for d in offsets:
        s = 14 if small else 18
        c.rect(4 + d, 4 + d, 4 + d + s, 4 + d + s + 4, WHITE, BLACK)
    return c


def arrow(fill=WHITE, frame=BLACK):
    c = Canvas()
    c.polygon([(0, 0), (0, 16), (4, 12), (7, 19), (9, 18), (6, 11), (11, 11)], fill, frame)
    return c


def ibeam():
    c = Canvas()
    c.line(13, 2, 19, 2, BLACK)
    c.line(16, 2, 16, 28, BLACK)
    c.line(13, 28, 19, 28, BLACK)
    return c


def hourglass():
    c = Canvas()
    c.polygon([(8, 2), (24, 2), (17, 15), (24, 29), (8, 29), (15, 15)], WHITE)
    c.polygon([(11, 24), (21, 24), (22, 27), (10, 27)], YELLOW, YELLOW)
    return c


def cross():
    c = Canvas()
    c.line(16, 4, 16, 28, BLACK)
    c.line(4, 16, 28, 16, BLACK)
    return c


def double_arrow(dx, dy):
    c = Canvas()
    x0, y0, x1, y1 = 16 - 11 * dx, 16 - 11 * dy, 16 + 11 * dx, 16 + 11 * dy
    c.line(x0, y0, x1, y1, BLACK)
    # Heads: two short strokes at each end.
    for (x, y, s) in ((x0, y0, 1), (x1, y1, -1)):
        if dx and dy:
            c.line(x, y, x + s * 5 * dx, y, BLACK)
            c.line(x, y, x, y + s * 5 * dy, BLACK)
        elif dx:
            c.line(x, y, x + s * 4, y - 4, BLACK)
            c.line(x, y, x + s * 4, y + 4, BLACK)
        else:
            c.line(x, y, x - 4, y + s * 4, BLACK)
            c.line(x, y, x + 4, y + s * 4, BLACK)
    return c


def four_arrows():
    c = double_arrow(1, 0)
    d = double_arrow(0, 1)
    for y in range(SIZE):
        for x in range(SIZE):
            if d.px[y][x] is not None:
                c.px[y][x] = d.px[y][x]
    return c


def no_entry():
    c = Canvas()
    c.disc(16, 16, 11, WHITE, RED)
    for i in range(-7, 8):
        c.set(16 + i, 16 + i, RED)
        c.set(17 + i, 16 + i, RED)
    for y in range(SIZE):
        for x in range(SIZE):
            d = ((x - 16) ** 2 + (y - 16) ** 2) ** 0.5
            if 8.5 <= d <= 11:
                c.set(x, y, RED)
    return c


def hand():
    c = Canvas()
    c.rect(10, 2, 13, 16, WHITE, BLACK)
    c.rect(8, 14, 22, 28, WHITE, BLACK)
    return c


def pointing_hand():
    """A hand pointing up with its index finger, the thumb to the left: the cursor over a linked 3D object."""
    c = Canvas()
    c.polygon([(4, 15), (7, 13), (12, 18), (10, 22)], WHITE)  # thumb
    c.rect(12, 1, 15, 15, WHITE, BLACK)  # index finger
    c.rect(15, 8, 18, 15, WHITE, BLACK)
    c.rect(18, 9, 21, 15, WHITE, BLACK)
    c.rect(21, 10, 24, 15, WHITE, BLACK)
    c.rect(10, 15, 24, 27, WHITE, BLACK)  # palm
    c.line(13, 15, 23, 15, WHITE)
    return c


def gauge_cell(fill):
    """One 8 x 8 step of a status gauge: a filled cell when lit, an empty frame when not."""
    c = Canvas(8)
    c.rect(0, 0, 7, 7, fill or LIGHT, DARK)
    return c


def copy_arrow():
    c = arrow()
    c.rect(14, 18, 24, 28, WHITE, BLACK)
    c.line(19, 20, 19, 26, BLACK)
    c.line(16, 23, 22, 23, BLACK)
    return c


def no_drop():
    c = no_entry()
    a = arrow()
    for y in range(SIZE):
        for x in range(SIZE):
            if a.px[y][x] is not None:
                c.px[y][x] = a.px[y][x]
    return c


def template_folder():
    """A folder with a dashed outline of a page: a folder made from a template."""
    c = folder()
    for y in range(15, 24, 2):
        c.set(10, y, BLACK)
        c.set(20, y, BLACK)
    for x in range(10, 21, 2):
        c.set(x, 15, BLACK)
        c.set(x, 23, BLACK)
    return c


def small_folder():
    c = Canvas(SMALL)
    c.polygon([(1, 3), (6, 3), (7, 5), (14, 5), (14, 13), (1, 13)], YELLOW)
    c.line(2, 7, 13, 7, BLACK)
    return c


def small_drive():
    c = Canvas(SMALL)
    c.rect(1, 5, 14, 11, LIGHT, BLACK)
    c.line(2, 9, 13, 9, GREY)
    c.rect(11, 10, 12, 10, GREEN, GREEN)
    return c


def small_menu():
    c = Canvas(SMALL)
    c.rect(2, 1, 13, 14, WHITE, BLACK)
    for y in (4, 7, 10):
        c.line(4, y, 9, y, GREY)
    c.polygon([(10, 5), (12, 7), (10, 9)], BLACK)
    return c


# The rip down a left edge, tiled every 60 pixels.
NAV_SIZE = 36


def pictogram(c, mode, ox, oy, colour):
    """The mark of a navigation mode (or of the chat button) inside a 24 x 24 box at (ox, oy)."""
    if mode == "WALK":  # a walking figure
        c.disc(ox + 12, oy + 4, 3, colour, colour)
        c.line(ox + 12, oy + 7, ox + 11, oy + 15, colour)
        c.line(ox + 11, oy + 15, ox + 7, oy + 22, colour)
        c.line(ox + 11, oy + 15, ox + 16, oy + 22, colour)
        c.line(ox + 12, oy + 9, ox + 6, oy + 13, colour)
        c.line(ox + 12, oy + 9, ox + 18, oy + 12, colour)
    elif mode == "FLY":  # a paper plane
        c.polygon([(ox + 2, oy + 12), (ox + 22, oy + 3), (ox + 15, oy + 21), (ox + 11, oy + 14)], colour, colour)
    elif mode == "POINT":  # a target
        c.disc(ox + 12, oy + 12, 10, None, colour)
        c.disc(ox + 12, oy + 12, 5, None, colour)
        c.disc(ox + 12, oy + 12, 2, colour, colour)
    elif mode == "AUTHOR":  # a pencil
        c.polygon([(ox + 4, oy + 20), (ox + 6, oy + 14), (ox + 17, oy + 3), (ox + 21, oy + 7), (ox + 10, oy + 18)],
                  YELLOW, colour)
    else:  # a speech balloon
        c.rect(ox + 2, oy + 3, ox + 21, oy + 15, WHITE, colour)
        c.polygon([(ox + 6, oy + 15), (ox + 12, oy + 15), (ox + 5, oy + 21)], WHITE, colour)
        for x in (7, 11, 15):
            c.set(ox + x, oy + 9, colour)


def nav_button(mode, pressed, checked):
    """A navigation-bar button face: raised, sunken when pressed; a checked one is lit and sunken."""
    c = Canvas(NAV_SIZE)
    face = (224, 224, 224) if checked else LIGHT
    c.rect(0, 0, NAV_SIZE - 1, NAV_SIZE - 1, face)
    down = pressed or checked
    light, dark = (DARK, WHITE) if down else (WHITE, DARK)
    c.line(0, 0, NAV_SIZE - 1, 0, light)
    c.line(0, 0, 0, NAV_SIZE - 1, light)
    c.line(NAV_SIZE - 1, 0, NAV_SIZE - 1, NAV_SIZE - 1, dark)
    c.line(0, NAV_SIZE - 1, NAV_SIZE - 1, NAV_SIZE - 1, dark)
    shift = 7 if down else 6
    pictogram(c, mode, shift, shift, NAVY if checked else BLACK)
    return c


def tool_image(mode):
    """A tool-bar image: the mark on the light grey that push buttons draw as transparent."""
    c = Canvas(24)
    c.rect(0, 0, 23, 23, LIGHT)
    pictogram(c, mode, 0, 0, BLACK)
    return c


RIP_HEIGHT = 60


def rip():
    c = Canvas(SIZE, RIP_HEIGHT)
    for y in range(RIP_HEIGHT):
        x = 12 + (4 if (y // 4) % 2 else 0) - (y % 4 if (y // 4) % 2 else -(y % 4))
        c.line(0, y, max(0, x), y, LIGHT)
        c.set(x, y, DARK)
    return c


def camera_mark(c, small=False):
    """A movie camera seen from the side: body, lens and two reels."""
    if small:
        c.rect(9, 15, 20, 22, DARK, BLACK)
        c.polygon([(20, 17), (24, 15), (24, 22), (20, 20)], GREY)
        c.disc(11, 12, 2, LIGHT)
        c.disc(17, 12, 2, LIGHT)
    else:
        c.rect(4, 14, 22, 26, DARK, BLACK)
        c.polygon([(22, 17), (29, 13), (29, 27), (22, 23)], GREY)
        c.disc(8, 9, 4, LIGHT)
        c.disc(17, 9, 4, LIGHT)


def viewpoint(small=False):
    c = Canvas()
    camera_mark(c, small)
    return c


def main():
    os.makedirs(OUT, exist_ok=True)
    icons = {
        "32512": cube(),  # IDI_APPLICATION
        "32513": no_entry(),  # IDI_HAND
        "32514": page(WHITE, lambda c: c.disc(16, 17, 6, BLUE)),  # IDI_QUESTION
        "32515": page(YELLOW, lambda c: c.line(16, 10, 16, 22, BLACK)),  # IDI_EXCLAMATION
        "32516": page(WHITE, lambda c: c.line(16, 12, 16, 24, BLUE)),  # IDI_ASTERISK
        "OVEX": cube(),
        "OVEXDATA": page(WHITE, data_mark),
        "OVEXFOLDER": folder(),
        "OVEXCOLLAPSE": box_sign(False),
        "OVEXEXPAND": box_sign(True),
        "OVEXMCOLLAPSE": box_sign(False, True),
        "OVEXMEXPAND": box_sign(True, True),
        "OVEXMULTDRAG": stack(),
        "OVEXMMULTDRAG": stack(True),
        "OVEXDOCUMENT": page(WHITE, text_lines),
        "OVEXWORLD": page(WHITE, world_mark),
        "OVEXPROG": page(WHITE, prog_mark),
        "OVEXDATATEMPLATE": page((255, 255, 220), template_mark),
        "OVEXMDOC": small_page(WHITE, small_text_lines),
        "OVEXMWORLD": small_page(WHITE, small_world_mark),
        "OVEXMPROG": small_page(WHITE, small_prog_mark),
        "OVEXMDATA": small_page(WHITE, small_data_mark),
        "OVEXMPARENT": small_parent(),
        "OVEXMPROGRAM": small_program(),
        "OVEXVIEWPOINT": viewpoint(),
        "OVEXMVIEWPOINT": viewpoint(True),
    }
    for name, canvas in icons.items():
        write_icon(name, canvas)
    cursors = {
        "32512": (arrow(), (0, 0)),  # IDC_ARROW
        "32513": (ibeam(), (16, 15)),  # IDC_IBEAM
        "32514": (hourglass(), (16, 15)),  # IDC_WAIT
        "32515": (cross(), (16, 16)),  # IDC_CROSS
        "32516": (double_arrow(0, 1), (16, 5)),  # IDC_UPARROW
        "32642": (double_arrow(1, 1), (16, 16)),  # IDC_SIZENWSE
        "32643": (double_arrow(1, -1), (16, 16)),  # IDC_SIZENESW
        "32644": (double_arrow(1, 0), (16, 16)),  # IDC_SIZEWE
        "32645": (double_arrow(0, 1), (16, 16)),  # IDC_SIZENS
        "32646": (four_arrows(), (16, 16)),  # IDC_SIZEALL
        "32648": (no_entry(), (16, 16)),  # IDC_NO
        "32649": (hand(), (11, 2)),  # IDC_HAND
        "32650": (arrow(), (0, 0)),  # IDC_APPSTARTING
        "NODROPCURSOR": (no_drop(), (0, 0)),
        "OVEXDRAGCOPYCURSOR": (copy_arrow(), (0, 0)),
        "SPIDERHANDCURSOR": (pointing_hand(), (13, 1)),
        "OVEXHANDCURSOR": (hand(), (11, 2)),  # a tool bar dragged as a whole
    }
    for name, (canvas, hot) in cursors.items():
        write_icon(name, canvas, hot)
    write_bitmap("OVEXLEFTRIP", rip())
    # The navigation bar's buttons: normal, pressed, checked, checked and pressed; and tool-bar images.
    for mode in ("WALK", "FLY", "POINT", "AUTHOR", "CHAT"):
        for suffix, pressed, checked in (("", False, False), ("P", True, False), ("C", False, True), ("D", True, True)):
            write_bitmap("OVEXNAV" + mode + suffix, nav_button(mode, pressed, checked))
        write_bitmap("OVEXTOOL" + mode, tool_image(mode))
    # The 3D view's status gauges: parse and build, each step lit or not.
    write_bitmap("OVEX3DPARSEON", gauge_cell(GREEN))
    write_bitmap("OVEX3DPARSEOFF", gauge_cell(None))
    write_bitmap("OVEX3DRENDERON", gauge_cell(BLUE))
    write_bitmap("OVEX3DRENDEROFF", gauge_cell(None))
    # Icons the kit names by file in its data directory: folders shown with large and small icons.
    data_icons = {
        "FOLDER.ICO": folder(),
        "FLRTEMP.ICO": template_folder(),
        "mdir.ICO": small_folder(),
        "mdrive.ico": small_drive(),
        "mpmenu.ICO": small_menu(),
    }
    for name, canvas in data_icons.items():
        write_icon(name, canvas, folder=FILES)


if __name__ == "__main__":
    main()

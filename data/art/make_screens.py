#!/usr/bin/env python3
"""Draws the game's three ANSI screens and writes them beside this folder.

    python3 data/art/make_screens.py

The screens are drawn on an 80 x 25 grid of PC text cells (a CP437 character,
a foreground 0..15 and a background 0..7) and written as the DOS console
expects them: CP437 bytes, CR LF line ends, SGR colour sequences. A row never
reaches column 80 (the console wraps eagerly there and would add a blank
line), and no file goes past the rows the program leaves to the art, so
nothing scrolls under the status line.
"""

import os

# PC colour numbers.
BLACK, BLUE, GREEN, CYAN, RED, MAGENTA, BROWN, GREY = range(8)
DARK_GREY, LIGHT_BLUE, LIGHT_GREEN, LIGHT_CYAN, LIGHT_RED, LIGHT_MAGENTA, YELLOW, WHITE = range(8, 16)

# PC colour number to ANSI colour digit.
ANSI_DIGIT = [0, 4, 2, 6, 1, 5, 3, 7]

COLUMNS = 79  # the last column a row may write

# The double frames round each screen. Dark blue all but vanishes on black.
FRAME = LIGHT_BLUE


class Canvas:
    def __init__(self, rows):
        self.rows = rows
        self.cells = [[(" ", GREY, BLACK) for _ in range(COLUMNS)] for _ in range(rows)]

    def put(self, row, column, text, fg, bg=BLACK):
        """Writes text from (row, column), both from 1, clipped to the canvas."""
        for i, ch in enumerate(text):
            c = column + i
            if 1 <= row <= self.rows and 1 <= c <= COLUMNS:
                self.cells[row - 1][c - 1] = (ch, fg, bg)

    def paint(self, row, column, text, palette, bg=BLACK):
        """Draws a picture row: each character is a colour key of the palette;
        a blank leaves the cell alone."""
        for i, key in enumerate(text):
            if key == " ":
                continue
            ch, fg, cell_bg = palette[key]
            self.put(row, column + i, ch, fg, bg if cell_bg is None else cell_bg)

    def fill(self, top, left, bottom, right, ch, fg, bg=BLACK):
        for row in range(top, bottom + 1):
            self.put(row, left, ch * (right - left + 1), fg, bg)

    def frame(self, top, left, bottom, right, fg, bg=BLACK, double=False):
        h, v, tl, tr, bl, br = "═║╔╗╚╝" if double else "─│┌┐└┘"
        self.put(top, left, tl + h * (right - left - 1) + tr, fg, bg)
        self.put(bottom, left, bl + h * (right - left - 1) + br, fg, bg)
        for row in range(top + 1, bottom):
            self.put(row, left, v, fg, bg)
            self.put(row, right, v, fg, bg)

    def blank(self, row, column, width):
        self.put(row, column, " " * width, GREY, BLACK)

    def to_ansi(self):
        lines = []
        current = (GREY, BLACK)  # what ESC[0m gives
        for number, row in enumerate(self.cells):
            line = "\x1b[0m" if number == 0 else ""
            last = len(row)
            while last > 0 and row[last - 1][0] == " " and row[last - 1][2] == BLACK:
                last -= 1
            for ch, fg, bg in row[:last]:
                # A blank shows only its background.
                wanted = (current[0], bg) if ch == " " else (fg, bg)
                line += sgr_change(current, wanted)
                current = wanted
                line += ch
            if number == len(self.cells) - 1:
                # Leave the colours the door kit believes are current.
                line += sgr_change(current, (WHITE, BLACK))
            data = line.encode("cp437")
            # The door reads a line into 255 characters and its CR LF must fit too.
            assert len(data) <= MAX_LINE_BYTES, "row %d is %d bytes" % (number + 1, len(data))
            lines.append(data)
        return b"".join(data + b"\r\n" for data in lines)


MAX_LINE_BYTES = 253

# The drink stand drawn on the title and the game screen: a striped awning,
# posts, a counter and the grass.
STAND = {
    "r": ("█", LIGHT_RED, None), "w": ("█", WHITE, None),
    "R": ("▀", LIGHT_RED, None), "W": ("▀", WHITE, None),
    "|": ("║", BROWN, None), "c": ("▄", BROWN, None), "C": ("█", BROWN, None),
    "g": ("▒", GREEN, None),
}


def sgr_change(current, wanted):
    """The shortest SGR sequence that turns the current colours into the wanted ones."""
    if current == wanted:
        return ""
    (fg, bg), (new_fg, new_bg) = current, wanted
    params = []
    if fg > 7 and new_fg <= 7:
        params.append("0")  # only a reset turns bright off
        fg, bg = GREY, BLACK
    if new_fg > 7 and fg <= 7:
        params.append("1")
    if new_fg & 7 != fg & 7:
        params.append("3%d" % ANSI_DIGIT[new_fg & 7])
    if new_bg != bg:
        params.append("4%d" % ANSI_DIGIT[new_bg])
    return "\x1b[" + ";".join(params) + "m" if params else ""


# A block font, five rows high.
FONT = {
    "A": [" ### ", "#   #", "#####", "#   #", "#   #"],
    "D": ["#### ", "#   #", "#   #", "#   #", "#### "],
    "E": ["#####", "#    ", "#### ", "#    ", "#####"],
    "F": ["#####", "#    ", "#### ", "#    ", "#    "],
    "H": ["#   #", "#   #", "#####", "#   #", "#   #"],
    "I": ["###", " # ", " # ", " # ", "###"],
    "L": ["#    ", "#    ", "#    ", "#    ", "#####"],
    "N": ["#   #", "##  #", "# # #", "#  ##", "#   #"],
    "S": [" ####", "#    ", " ### ", "    #", "#### "],
    "T": ["#####", "  #  ", "  #  ", "  #  ", "  #  "],
    "W": ["#   #", "#   #", "# # #", "## ##", "#   #"],
    "Z": ["#####", "   # ", "  #  ", " #   ", "#####"],
}


def big_text_width(word):
    return sum(len(FONT[ch][0]) + 1 for ch in word) - 1


def big_text(canvas, row, column, word, colours):
    """Block letters; colours are the five rows' colours, top to bottom."""
    c = column
    for ch in word:
        glyph = FONT[ch]
        for r, line in enumerate(glyph):
            for i, px in enumerate(line):
                if px == "#":
                    canvas.put(row + r, c + i, "█", colours[r])
        c += len(glyph[0]) + 1


def centre(text, left=1, right=COLUMNS):
    return left + (right - left + 1 - len(text)) // 2


def title_screen():
    # Rows 22 and below belong to the program's prompt.
    canvas = Canvas(21)
    canvas.frame(1, 1, 21, 79, FRAME, double=True)

    # The sun, top left, with its rays.
    sun = {"#": ("█", YELLOW, None), "-": ("─", BROWN, None),
           "|": ("│", BROWN, None), "/": ("/", BROWN, None), "\\": ("\\", BROWN, None)}
    for r, line in enumerate([
        " \\   |   / ",
        "   #####   ",
        "- ####### -",
        "  #######  ",
        "   #####   ",
        " /   |   \\ ",
    ]):
        canvas.paint(2 + r, 4, line, sun)

    # The name in block letters.
    canvas.put(2, 18, "~ The ~", LIGHT_CYAN)
    big_text(canvas, 3, 18, "FIZZWELL", [YELLOW, YELLOW, YELLOW, LIGHT_RED, LIGHT_RED])
    big_text(canvas, 9, 26, "STAND", [LIGHT_GREEN, LIGHT_GREEN, LIGHT_GREEN, GREEN, GREEN])
    canvas.put(13, 56, "v1.1", WHITE)

    # A tall glass with a bendy straw, ice and bubbles, on the right.
    glass = {
        "s": ("█", LIGHT_RED, None), "t": ("▀", LIGHT_RED, None), "b": ("▄", LIGHT_RED, None),
        "|": ("│", WHITE, None), "L": ("└", WHITE, None), "J": ("┘", WHITE, None),
        "-": ("─", WHITE, None), "~": ("▄", LIGHT_CYAN, None),
        "d": ("▓", YELLOW, BROWN), "i": ("■", WHITE, BROWN), "o": ("o", WHITE, BROWN),
        ".": ("·", YELLOW, BROWN), "w": ("▒", LIGHT_CYAN, None),
    }
    for r, line in enumerate([
        "        sss  ",
        "        s    ",
        "   |    s  | ",
        "   |~~~~s~~| ",
        "   |ddidsdd| ",
        "   |dodsd.d| ",
        "   |d.dsidd| ",
        "   |ddosddo| ",
        "   |idds.dd| ",
        "   |dd.sddi| ",
        "   |dosdd.d| ",
        "   L-------J ",
        "  wwwwwwwwwww",
    ]):
        canvas.paint(3 + r, 62, line, glass)
    canvas.put(16, 63, "Ice cold!", LIGHT_CYAN)

    # The stand itself, lower left: a striped awning, a sign and a counter.
    for r, line in enumerate([
        "rrwwrrwwrrwwrrwwrrww",
        "RRWWRRWWRRWWRRWWRRWW",
        " |                | ",
        " |                | ",
        " |                | ",
        "cCCCCCCCCCCCCCCCCCCc",
        " C                C ",
        "gggggggggggggggggggg",
    ]):
        canvas.paint(12 + r, 4, line, STAND)
    canvas.put(14, 8, "FRESH FIZZ", YELLOW)
    canvas.put(15, 8, " 25¢ ", LIGHT_BLUE, GREY)
    canvas.put(15, 14, "a cup", WHITE)

    canvas.put(16, 28, "Run a roadside drink stand for", WHITE)
    canvas.put(17, 28, "a hot four-week season: buy the", WHITE)
    canvas.put(18, 28, "sugar, mix and cups, set your price,", WHITE)
    canvas.put(19, 28, "watch the weather, and make a", WHITE)
    canvas.put(20, 28, "fortune before the month is out!", YELLOW)
    return canvas


def menu_screen():
    canvas = Canvas(20)
    canvas.frame(1, 1, 20, 79, FRAME, double=True)
    heading = "The Fizzwell Stand"
    canvas.fill(2, 2, 4, 78, " ", WHITE, BLUE)
    canvas.put(3, centre(heading), heading, YELLOW, BLUE)
    canvas.put(5, 1, "╟" + "─" * 77 + "╢", FRAME)
    canvas.put(6, centre("- Main Menu -"), "- Main Menu -", LIGHT_CYAN)

    canvas.frame(7, 22, 12, 57, CYAN)
    choices = [
        ("1", "Play a season"),
        ("2", "Read the instructions"),
        ("3", "See this month's high scores"),
        ("4", "Return to the BBS"),
    ]
    for i, (key, text) in enumerate(choices):
        canvas.put(8 + i, 25, "[", LIGHT_BLUE)
        canvas.put(8 + i, 26, key, WHITE)
        canvas.put(8 + i, 27, "]", LIGHT_BLUE)
        canvas.put(8 + i, 29, text, LIGHT_GREEN)

    # The choice is typed at row 14, column 49.
    label = "Your choice:"
    canvas.put(14, 48 - len(label), label, YELLOW)

    # A glass on each side of the menu.
    glass = {"|": ("│", WHITE, None), "d": ("▓", YELLOW, BROWN), "s": ("█", LIGHT_RED, None),
             "L": ("└", WHITE, None), "J": ("┘", WHITE, None), "-": ("─", WHITE, None)}
    picture = ["   s  ", "|  s |", "|ddsd|", "|dsdd|", "|ddsd|", "L----J"]
    for r, line in enumerate(picture):
        canvas.paint(7 + r, 8, line, glass)
        canvas.paint(7 + r, 66, line, glass)

    canvas.put(17, centre("Press the number of your choice."), "Press the number of your choice.", CYAN)
    canvas.put(18, centre("Ctrl-C returns you to the BBS at any time."),
               "Ctrl-C returns you to the BBS at any time.", CYAN)
    return canvas


def game_screen():
    # Rows 19 and below carry the prompts, sales, messages and news.
    canvas = Canvas(18)

    # Heading: the week on row 2 at column 68.
    canvas.frame(1, 1, 3, 79, FRAME, double=True)
    canvas.put(2, 4, "The Fizzwell Stand", YELLOW)
    canvas.put(2, 23, "- a season in the sun", CYAN)
    canvas.put(2, 61, "Week #", WHITE)
    canvas.blank(2, 67, 6)
    canvas.put(2, 74, "of 4", WHITE)

    # The forecast on row 4 at column 37.
    canvas.put(4, 3, "*", YELLOW)
    canvas.put(4, 5, "This week's forecast", LIGHT_CYAN)
    canvas.put(4, 26, "........:", DARK_GREY)
    canvas.blank(4, 36, 36)

    # Supplies: sugar, mix and cups on rows 7 to 9 at column 60; the glasses
    # they make on row 11 at column 50, under the box.
    canvas.frame(6, 38, 10, 79, CYAN)
    canvas.put(6, 40, " Supplies ", WHITE)
    canvas.put(7, 41, "Sugar", WHITE)
    canvas.put(7, 47, "(pounds) .....", DARK_GREY)
    canvas.put(8, 41, "Drink mix", WHITE)
    canvas.put(8, 51, "(quarts) .", DARK_GREY)
    canvas.put(9, 41, "Cups", WHITE)
    canvas.put(9, 46, "..............", DARK_GREY)
    for row in (7, 8, 9):
        canvas.blank(row, 59, 11)
    canvas.put(11, 39, "=", YELLOW)
    canvas.put(11, 41, "Makes", LIGHT_CYAN)
    canvas.blank(11, 49, 10)
    canvas.put(11, 60, "glasses", LIGHT_CYAN)

    # The stand, with its price sign on row 13 at column 15 (the program
    # draws the price in light blue on light grey).
    for r, line in enumerate([
        "rrwwrrwwrrwwrrwwrrwwrrwwrr",
        "RRWWRRWWRRWWRRWWRRWWRRWWRR",
        " |                      | ",
        " |                      | ",
        " |                      | ",
        " |                      | ",
        "cCCCCCCCCCCCCCCCCCCCCCCCCc",
        " C                      C ",
        "gggggggggggggggggggggggggg",
    ]):
        canvas.paint(6 + r, 4, line, STAND)
    canvas.put(9, 9, "Price of a glass", YELLOW)
    canvas.put(10, 11, "(in cents)", DARK_GREY)
    canvas.fill(12, 11, 14, 21, " ", LIGHT_BLUE, GREY)
    canvas.put(13, 18, "¢", LIGHT_BLUE, GREY)

    # Sales: the weekly totals and the day's weather on rows 13 and 14 from
    # column 37, between two rules as wide as they are; the lines reach to the
    # edge, so the section has no sides.
    heading = " Sales and weather "
    canvas.put(12, 36, "──" + heading + "─" * (44 - 2 - len(heading)), CYAN)
    canvas.put(12, 38, heading, WHITE)
    for row in (13, 14):
        canvas.blank(row, 36, 44)
    canvas.put(15, 36, "─" * 44, CYAN)

    # Money on row 17 at column 25.
    canvas.frame(16, 3, 18, 44, GREEN)
    canvas.put(17, 5, "Money in hand", LIGHT_GREEN)
    canvas.put(17, 19, ".... $", DARK_GREY)
    canvas.blank(17, 25, 12)
    canvas.put(17, 38, "$$$", GREEN)
    canvas.put(16, 50, "Four weeks. Seven days each.", DARK_GREY)
    canvas.put(17, 50, "Hot days bring thirsty folks!", DARK_GREY)
    return canvas


def main():
    data = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    for name, canvas in [
        ("!FIZZ11a.ASC", title_screen()),
        ("!fizz11c.asc", menu_screen()),
        ("!FIZZ11b.ASC", game_screen()),
    ]:
        with open(os.path.join(data, name), "wb") as f:
            f.write(canvas.to_ansi())


if __name__ == "__main__":
    main()

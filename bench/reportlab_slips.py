# Draws the bench's bank slips with ReportLab's canvas into one PDF and prints the
# seconds it took. The slips come as the page items our side draws (texts with
# their boxes, fonts and alignment, lines, the bank's logo and the 44 digits of the bar
# code), read from a JSON file outside the time, as the slips of our side are filled
# before its timing; drawing them, the interleaved 2 of 5 symbol included, and writing
# the file is inside. `runs` drawings in one process, the seconds of each a line.
import json, sys, time
from reportlab.lib.pagesizes import A4
from reportlab.lib.units import mm
from reportlab.lib.utils import ImageReader
from reportlab.graphics.barcode.common import I2of5
from reportlab.pdfgen import canvas

src, out, logos_dir = sys.argv[1], sys.argv[2], sys.argv[3]
# "-": one run for every line read from the standard input, until it ends (the bench
# takes turns with it run by run).
runs = sys.argv[4] if len(sys.argv) > 4 else "1"
with open(src, encoding="utf-8") as f:
    pages = json.load(f)
w, h = A4
logos = {}


def font(bold):
    return "Helvetica-Bold" if bold else "Helvetica"


def draw():
    c = canvas.Canvas(out, pagesize=A4)
    for page in pages:
        for it in page:
            kind = it[0]
            if kind == "t":
                _, x, y, bw, size, bold, align, text = it
                c.setFont(font(bold), size)
                base = h - (y * mm) - size * 0.9
                if align == 1:
                    c.drawCentredString((x + bw / 2) * mm, base, text)
                elif align == 2:
                    c.drawRightString((x + bw) * mm, base, text)
                else:
                    c.drawString(x * mm, base, text)
            elif kind == "l":
                _, x1, y1, x2, y2, lw = it
                c.setLineWidth(lw * mm)
                c.line(x1 * mm, h - y1 * mm, x2 * mm, h - y2 * mm)
            elif kind == "i":
                _, x, y, bw, bh, name = it
                if name not in logos:
                    logos[name] = ImageReader("%s/%s.png" % (logos_dir, name))
                c.drawImage(logos[name], x * mm, h - (y + bh) * mm, bw * mm, bh * mm,
                            preserveAspectRatio=True, mask="auto")
            elif kind == "b":
                _, x, y, bh, module, digits = it
                bc = I2of5(digits, barWidth=module * mm, ratio=3.0, barHeight=bh * mm,
                           checksum=0, bearers=0, quiet=0)
                bc.drawOn(c, x * mm, h - (y + bh) * mm)
        c.showPage()
    c.save()


def timed():
    t0 = time.perf_counter()
    draw()
    print("%.6f" % (time.perf_counter() - t0), flush=True)


for _ in (sys.stdin if runs == "-" else range(int(runs))):
    timed()

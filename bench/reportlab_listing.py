# Draws the bench's grid listing (rows x 8 columns, header and footer on every page)
# with ReportLab's canvas and prints the seconds spent, process start excluded.
import sys, time, datetime
from reportlab.lib.pagesizes import A4
from reportlab.lib.units import mm
from reportlab.pdfgen import canvas

rows, out = int(sys.argv[1]), sys.argv[2]
t0 = time.perf_counter()
w, h = A4
c = canvas.Canvas(out, pagesize=A4)
lefts = [10 + i * 23.5 for i in range(8)]
caps = ["Código", "Nome", "CNPJ", "Valor", "Qtd", "Emissão", "Cidade", "UF"]
base = datetime.date(2024, 1, 1)
page, y = 0, 0
def start():
    global page, y
    page += 1
    c.setFont("Helvetica", 14); c.drawRightString(w - 10 * mm, h - 18 * mm, "Listagem")
    c.line(10 * mm, h - 27 * mm, w - 10 * mm, h - 27 * mm)
    c.setFont("Helvetica-Bold", 8)
    for x, t in zip(lefts, caps): c.drawString(x * mm, h - 32 * mm, t)
    y = h - 37 * mm
    c.setFont("Helvetica", 8)
def finish():
    c.setFont("Helvetica", 7)
    c.line(10 * mm, 16 * mm, w - 10 * mm, 16 * mm)
    c.drawString(10 * mm, 12 * mm, "ZORVA - Sistemas Corporativos")
    c.drawString(110 * mm, 12 * mm, "Emissão: 01/01/2024 00:00:00")
    c.drawRightString(w - 10 * mm, 12 * mm, "Página: %d" % page)
    c.showPage()
start()
for i in range(rows):
    if y < 22 * mm:
        finish(); start()
    vals = ["%06d" % i, "Fornecedor %d" % i, "%014d" % (i * 7919), ("%.2f" % (i * 1.25)).replace(".", ","),
            str(i % 100), (base + datetime.timedelta(days=i % 3000)).strftime("%d/%m/%Y"), "Cidade %d" % (i % 50), "SP"]
    for k, (x, v) in enumerate(zip(lefts, vals)):
        if k in (3, 4): c.drawRightString((x + 22) * mm, y, v)
        else: c.drawString(x * mm, y, v)
    y -= 4.2 * mm
finish()
c.save()
print("%.6f" % (time.perf_counter() - t0))

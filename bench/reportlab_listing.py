# Draws the bench's grid listing (rows x 8 columns, header and footer on every page)
# with ReportLab's canvas `runs` times in one process and prints the seconds of each
# run, one a line: the first is the process's first listing (fonts cold), the others
# warm. Process start, imports and the rows' values stay outside the time, as the
# rows of our side are built before its timing; formatting and drawing them is inside.
import sys, time, datetime
from reportlab.lib.pagesizes import A4
from reportlab.lib.units import mm
from reportlab.pdfgen import canvas

rows, out = int(sys.argv[1]), sys.argv[2]
# "-": one run for every line read from the standard input, until it ends (the bench
# takes turns with it run by run).
runs = sys.argv[3] if len(sys.argv) > 3 else "1"
w, h = A4
lefts = [10 + i * 23.5 for i in range(8)]
caps = ["Código", "Nome", "CNPJ", "Valor", "Qtd", "Emissão", "Cidade", "UF"]
base = datetime.date(2024, 1, 1)
data = [("%06d" % i, "Fornecedor %d" % i, "%014d" % (i * 7919), i * 1.25, i % 100,
         base + datetime.timedelta(days=i % 3000), "Cidade %d" % (i % 50), "SP")
        for i in range(rows)]


def listing():
    c = canvas.Canvas(out, pagesize=A4)
    state = {"page": 0, "y": 0}

    def start():
        state["page"] += 1
        c.setFont("Helvetica", 14); c.drawRightString(w - 10 * mm, h - 18 * mm, "Listagem")
        c.line(10 * mm, h - 27 * mm, w - 10 * mm, h - 27 * mm)
        c.setFont("Helvetica-Bold", 8)
        for x, t in zip(lefts, caps): c.drawString(x * mm, h - 32 * mm, t)
        state["y"] = h - 37 * mm
        c.setFont("Helvetica", 8)

    def finish():
        c.setFont("Helvetica", 7)
        c.line(10 * mm, 16 * mm, w - 10 * mm, 16 * mm)
        c.drawString(10 * mm, 12 * mm, "ZORVA - Sistemas Corporativos")
        c.drawString(110 * mm, 12 * mm, "Emissão: 01/01/2024 00:00:00")
        c.drawRightString(w - 10 * mm, 12 * mm, "Página: %d" % state["page"])
        c.showPage()

    start()
    for codigo, nome, cnpj, valor, qtd, emissao, cidade, uf in data:
        if state["y"] < 22 * mm:
            finish(); start()
        y = state["y"]
        vals = [codigo, nome, cnpj, ("%.2f" % valor).replace(".", ","), str(qtd),
                emissao.strftime("%d/%m/%Y"), cidade, uf]
        for k, (x, v) in enumerate(zip(lefts, vals)):
            if k in (3, 4): c.drawRightString((x + 22) * mm, y, v)
            else: c.drawString(x * mm, y, v)
        state["y"] = y - 4.2 * mm
    finish()
    c.save()


def timed():
    t0 = time.perf_counter()
    listing()
    print("%.6f" % (time.perf_counter() - t0), flush=True)


for _ in (sys.stdin if runs == "-" else range(int(runs))):
    timed()

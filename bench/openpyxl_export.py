# Writes the bench's rows x 20 columns with openpyxl's write-only mode and prints the
# seconds spent, process start excluded.
import sys, time, datetime
from openpyxl import Workbook

rows, out = int(sys.argv[1]), sys.argv[2]
t0 = time.perf_counter()
wb = Workbook(write_only=True)
ws = wb.create_sheet("Relatório")
ws.append(["COL%d" % c for c in range(20)])
base = datetime.datetime(2024, 1, 1)
for r in range(rows):
    row = []
    for c in range(20):
        k = c % 4
        if k == 0: row.append("%06d" % (r * 20 + c))
        elif k == 1: row.append(r * 1.25 + c)
        elif k == 2: row.append(r + c)
        else: row.append(base + datetime.timedelta(days=(r + c) % 3000))
    ws.append(row)
wb.save(out)
print("%.6f" % (time.perf_counter() - t0))

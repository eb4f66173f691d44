# Writes the bench's rows x 20 columns with openpyxl's write-only mode `runs` times
# and prints the seconds of each run, one a line. Process start, imports and the rows'
# values stay outside the time, as the rows of our side are built before its timing.
import sys, time, datetime
from openpyxl import Workbook

rows, out = int(sys.argv[1]), sys.argv[2]
# "-": one run for every line read from the standard input, until it ends (the bench
# takes turns with it run by run).
runs = sys.argv[3] if len(sys.argv) > 3 else "1"
base = datetime.datetime(2024, 1, 1)


def value(r, c):
    k = c % 4
    if k == 0: return "%06d" % (r * 20 + c)
    if k == 1: return r * 1.25 + c
    if k == 2: return r + c
    return base + datetime.timedelta(days=(r + c) % 3000)


data = [[value(r, c) for c in range(20)] for r in range(rows)]
header = ["COL%d" % c for c in range(20)]

for _ in (sys.stdin if runs == "-" else range(int(runs))):
    t0 = time.perf_counter()
    wb = Workbook(write_only=True)
    ws = wb.create_sheet("Relatório")
    ws.append(header)
    for row in data:
        ws.append(row)
    wb.save(out)
    print("%.6f" % (time.perf_counter() - t0), flush=True)

"""A first look at vornal.zaviz on the stand-in platform, along the road a
user takes: cells written and read by index and by name, a style made and
applied, a chart added to a sheet and drawn to an image file, a table over
a range, the workbook saved to a file and opened again.

The stand-in platform is a test double: it keeps what it is given and
calculates nothing, and its "image" is a short placeholder that names the
call, not a picture. Its save keeps each sheet, the simple properties of
the workbook, of its settings and of each sheet (a sheet's name, the
settings' author, ...), and each cell's value of the kinds a cell takes
(booleans, integers, floats, text, decimals, dates and times, time spans,
GUIDs and bytes) and its formula; charts, tables, styles, comments,
hyperlinks and a cell's r1c1_formula are not kept, nor a cell left None
without a formula, so the reopened workbook is only asked for what the
file holds (docs/USING.md, "What a save keeps").

    python examples/demo.py [FOLDER]

The workbook and the chart's image are written to FOLDER (tools/demo gives
build/demo/) or, without it, to a new temporary folder; they are kept there
and the demo names them."""
import datetime
import os
import sys
import tempfile

print("Python", sys.version.split()[0])

import vornal.zaviz as zaviz

ChartType = zaviz.charts.ChartType
print("%s %s" % (zaviz.__name__, zaviz.VERSION))
if len(sys.argv) > 1:
    folder = os.path.abspath(sys.argv[1])
    os.makedirs(folder, exist_ok=True)
else:
    folder = tempfile.mkdtemp(prefix="zaviz-demo-")

workbook = zaviz.Workbook()
sheet = workbook.worksheets[0]
sheet.name = "Sales"
workbook.settings.author = "Demo"

# Cells by index and by name.
cells = sheet.zaviz
for column, header in enumerate(["Month", "Units", "Price"]):
    cells.get(0, column).put_value(header)
rows = [("Jan", 120, 2.5), ("Feb", 95, 2.75), ("Mar", 143, 2.5)]
for row, (month, units, price) in enumerate(rows, start=1):
    cells.get(row, 0).put_value(month)
    cells.get(row, 1).put_value(units)
    cells.get(row, 2).value = price
cells.get("E1").put_value("Updated")
cells.get("E2").value = datetime.date(2024, 4, 1)
print("cells: %d, rows %d to %d, columns %d to %d" % (cells.count, cells.min_row, cells.max_row,
                                                    cells.min_column, cells.max_column))
print("  B3 = %r (by name), row 2 column 1 = %r (by index)" % (cells.get("B3").value, cells.get(2, 1).value))
print("  E2 = %r (a date reads back as the datetime the cell holds)" % (cells.get("E2").value,))

# A style made by the workbook and applied to the header cells.
bold = workbook.create_style()
bold.font.is_bold = True
bold.number = 3
for column in range(3):
    cells.get(0, column).set_style(bold)
style = cells.get("A1").get_style()
print("style of A1: bold %s, number format %d" % (style.font.is_bold, style.number))

# A chart over the data, drawn to an image file.
index = sheet.charts.add(ChartType.COLUMN, 5, 0, 20, 6)
chart = sheet.charts[index]
chart.n_series.add("B2:B4", True)
image = os.path.join(folder, "units.png")
chart.to_image(image)
print("chart %d with %d series, drawn to %s (%d bytes of placeholder)" % (index, len(chart.n_series),
                                                                         image,
                                                                         os.path.getsize(image)))

# A table over the range of the data, its columns named by the header row.
table = sheet.list_objects[sheet.list_objects.add(0, 0, 3, 2, True)]
names = [table.list_columns[i].name for i in range(len(table.list_columns))]
print("table %s over rows %d to %d: columns %s" % (table.display_name, table.start_row, table.end_row,
                                                   ", ".join(names)))

# Saved and opened again.
path = os.path.join(folder, "demo-book.txt")
workbook.save(path)
print("saved to %s" % path)
opened = zaviz.Workbook(path)
again = opened.worksheets[0]
kept = again.zaviz
print("opened again: sheet %r by %r, %d cells" % (again.name, opened.settings.author, kept.count))
for row in range(kept.max_row + 1):
    print("  " + " | ".join("%s" % kept.get(row, column).value for column in range(3)))
print("  E2 = %r" % (kept.get("E2").value,))

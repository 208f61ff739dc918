"""A first look at vornal.zaviz on the stand-in platform: a workbook is
created, given worksheets and settings, saved to a file and opened again."""
import os
import sys
import tempfile

print("Python", sys.version.split()[0])

import vornal.zaviz as zaviz

print("%s %s" % (zaviz.__name__, zaviz.VERSION))

workbook = zaviz.Workbook()
sheets = workbook.worksheets
sheets[0].name = "Summary"
sheets.add("Data").is_selected = True
sheets.add("Notes")
settings = workbook.settings
settings.author = "Demo"
settings.calc_mode = zaviz.CalcModeType.MANUAL
settings.max_change = 0.001

folder = tempfile.mkdtemp()
path = os.path.join(folder, "demo-book.txt")
workbook.save(path)
print("saved %d worksheets to %s" % (len(sheets), path))

opened = zaviz.Workbook(path)
print("opened again:")
for sheet in [opened.worksheets[i] for i in range(len(opened.worksheets))]:
    print("  sheet %d: %s%s" % (sheet.index, sheet.name, " (selected)" if sheet.is_selected else ""))
settings = opened.settings
print("  author %r, calculation %s, max change %s" % (settings.author, settings.calc_mode.name, settings.max_change))

os.remove(path)
os.rmdir(folder)

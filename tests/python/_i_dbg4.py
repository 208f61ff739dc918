import io, vornal.zaviz as z
from vornal.zaviz import metadata as md, drawing as D
print([n for n in dir(md) if not n.startswith("_")])
try:
    o = md.MetadataOptions(md.MetadataType.DOCUMENT_PROPERTIES) if hasattr(md, "MetadataType") else None
    print(o)
    m = md.WorkbookMetadata(io.BytesIO(b""), o); print(m, m.options)
except Exception as e: print(repr(e))
wb = z.Workbook(); sh = wb.worksheets.get(0)
print([n for n in dir(sh.shapes) if n.startswith("add")][:60])

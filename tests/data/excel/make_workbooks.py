#!/usr/bin/python3
"""Writes the workbook fixtures of the data source tests with two independent writers:
xlwt (binary .xls) and openpyxl (.xlsx), both from Debian (python3-xlwt, python3-openpyxl).
openpyxl writes its strings inline; shared.xlsx is written part by part, for shared strings
with runs and phonetic runs, cached formula strings, escapes, custom number formats, the
1904 date system and relationships with their own names and paths; unheld.xlsx holds
characters that Windows-1252 lacks; broken.xlsx holds a sheet whose XML is cut short.

Run from anywhere:  /usr/bin/python3 tests/data/excel/make_workbooks.py
"""
import datetime
import os
import zipfile

import openpyxl
import xlwt

HERE = os.path.dirname(os.path.abspath(__file__))

# Sheet "Values": one column per kind of cell.
HEADER = ["CODE", "NAME", None, "NAME", "NAME", "AMOUNT", "DAY", "STAMP", "TIME", "PAID", "CHECK", "NOTE"]
ROWS = [
    ["007", "M\u00fcller \u20ac", "x", "first", "second", 12, datetime.date(2001, 3, 7),
     datetime.datetime(2001, 3, 7, 14, 5, 9), datetime.time(14, 5, 9), True, "#N/A", None],
    ["008", "Smith", "y", "third", "fourth", 1.5, datetime.date(1999, 12, 31),
     datetime.datetime(2000, 1, 1, 0, 0, 0), datetime.time(0, 0, 1), False, "#DIV/0!", "last"],
]
ERRORS = {"#N/A": 0x2A, "#DIV/0!": 0x07}
FORMATS = {datetime.date: "MM/DD/YYYY", datetime.datetime: "MM/DD/YYYY HH:MM:SS", datetime.time: "HH:MM:SS"}


def sheets():
    """(name, rows) of every sheet, the first row of each being its header row."""
    yield "Values", [HEADER] + ROWS
    yield "Header", [["A", "B"]]
    yield "Skipped", [["Report"], ["of the week"], ["ITEM", "QTY"], ["pen", 3], ["ink", 4]]
    yield "Numbers", [["N", "SQUARE", "CUBE", "TEXT"]] + [[i, i * i, i * i * i, "row %d" % i] for i in range(1, 51)]


def write_xls(path):
    book = xlwt.Workbook(encoding="utf-8")
    styles = {kind: xlwt.easyxf(num_format_str=fmt) for kind, fmt in FORMATS.items()}
    for name, rows in sheets():
        sheet = book.add_sheet(name)
        for r, row in enumerate(rows):
            for c, value in enumerate(row):
                if value is None:
                    continue
                if value in ERRORS:
                    sheet.row(r).set_cell_error(c, ERRORS[value])
                elif type(value) in styles:
                    sheet.write(r, c, value, styles[type(value)])
                else:
                    sheet.write(r, c, value)
    book.save(path)


def write_xlsx(path):
    book = openpyxl.Workbook()
    book.remove(book.active)
    for name, rows in sheets():
        sheet = book.create_sheet(name)
        for r, row in enumerate(rows, start=1):
            for c, value in enumerate(row, start=1):
                if value is None:
                    continue
                cell = sheet.cell(row=r, column=c, value=value)
                if type(value) in FORMATS:
                    cell.number_format = FORMATS[type(value)].lower()
    book.create_chartsheet("Chart")
    book.save(path)


def write_parts(path, parts):
    with zipfile.ZipFile(path, "w", zipfile.ZIP_DEFLATED) as archive:
        for name, text in parts.items():
            archive.writestr(name, text)


CONTENT_TYPES = """<?xml version="1.0" encoding="UTF-8"?>
<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types">
<Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/>
<Default Extension="xml" ContentType="application/xml"/>
</Types>"""
ROOT_RELS = """<?xml version="1.0" encoding="UTF-8"?>
<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">
<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument" Target="book/main.xml"/>
</Relationships>"""
BOOK_RELS = """<?xml version="1.0" encoding="UTF-8"?>
<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">
<Relationship Id="s1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet" Target="sheets/first.xml"/>
<Relationship Id="st" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/styles" Target="/book/styles.xml"/>
<Relationship Id="ss" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/sharedStrings" Target="../book/strings.xml"/>
</Relationships>"""
BOOK = """<?xml version="1.0" encoding="UTF-8"?>
<workbook xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" xmlns:rel="http://schemas.openxmlformats.org/officeDocument/2006/relationships">
<workbookPr date1904="1"/>
<sheets><sheet name="Shared" sheetId="7" rel:id="s1"/></sheets>
</workbook>"""
STYLES = """<?xml version="1.0" encoding="UTF-8"?>
<styleSheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main">
<numFmts count="2"><numFmt numFmtId="164" formatCode="&quot;Day&quot; dd.mm.yyyy"/><numFmt numFmtId="165" formatCode="0.00;[Red]\\-0.00"/></numFmts>
<cellXfs count="3"><xf numFmtId="0"/><xf numFmtId="164"/><xf numFmtId="165"/></cellXfs>
</styleSheet>"""
STRINGS = """<?xml version="1.0" encoding="UTF-8"?>
<sst xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" count="4" uniqueCount="4">
<si><t>KEY</t></si>
<si><r><t>VAL</t></r><r><rPr><b/></rPr><t>UE</t></r><rPh sb="0" eb="1"><t>x</t></rPh></si>
<si><t>tab_x0009_here</t></si>
<si><t xml:space="preserve"> ä </t></si>
</sst>"""
SHEET = """<?xml version="1.0" encoding="UTF-8"?>
<worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main">
<sheetData>
<row r="2"><c r="B2" t="s"><v>0</v></c><c r="C2" t="s"><v>1</v></c><c r="D2" t="inlineStr"><is><t>WHEN</t></is></c></row>
<row r="3"><c r="B3" t="str"><f>"a"&amp;"b"</f><v>ab</v></c><c r="C3" s="2"><v>-2.5</v></c><c r="D3" s="1"><v>0</v></c></row>
<row><c t="s"><v>2</v></c><c><v>1E+21</v></c><c t="b"><v>1</v></c><c t="e"><v>#REF!</v></c></row>
<row><c r="B5" t="s"><v>3</v></c><c r="C5"><v>0.1</v></c><c r="D5" s="1"><v>1.75</v></c></row>
</sheetData>
</worksheet>"""


def write_shared(path):
    write_parts(path, {"[Content_Types].xml": CONTENT_TYPES, "_rels/.rels": ROOT_RELS,
                       "book/_rels/main.xml.rels": BOOK_RELS, "book/main.xml": BOOK,
                       "book/styles.xml": STYLES, "book/strings.xml": STRINGS,
                       "book/sheets/first.xml": SHEET})


# unheld.xlsx: a shelf whose third item holds characters Windows-1252 lacks, once as a
# shared string and once inline.
UNHELD_BOOK = """<?xml version="1.0" encoding="UTF-8"?>
<workbook xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" xmlns:rel="http://schemas.openxmlformats.org/officeDocument/2006/relationships">
<sheets><sheet name="Shelf" sheetId="1" rel:id="s1"/></sheets>
</workbook>"""
UNHELD_RELS = """<?xml version="1.0" encoding="UTF-8"?>
<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">
<Relationship Id="s1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet" Target="sheets/first.xml"/>
<Relationship Id="ss" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/sharedStrings" Target="strings.xml"/>
</Relationships>"""
UNHELD_STRINGS = """<?xml version="1.0" encoding="UTF-8"?>
<sst xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" count="2" uniqueCount="2">
<si><t>ITEM</t></si>
<si><t>\u6771\u4eac Tee</t></si>
</sst>"""
UNHELD_SHEET = """<?xml version="1.0" encoding="UTF-8"?>
<worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main">
<sheetData>
<row r="1"><c r="A1" t="inlineStr"><is><t>POS</t></is></c><c r="B1" t="s"><v>0</v></c><c r="C1" t="inlineStr"><is><t>NOTE</t></is></c></row>
<row r="2"><c r="A2"><v>1</v></c><c r="B2" t="inlineStr"><is><t>Kaffee</t></is></c><c r="C2" t="inlineStr"><is><t>M\u00fcller</t></is></c></row>
<row r="3"><c r="A3"><v>2</v></c><c r="B3" t="inlineStr"><is><t>Tee</t></is></c><c r="C3" t="inlineStr"><is><t>\u00c6r\u00f8</t></is></c></row>
<row r="4"><c r="A4"><v>3</v></c><c r="B4" t="s"><v>1</v></c><c r="C4" t="inlineStr"><is><t>\u6771\u4eac</t></is></c></row>
<row r="5"><c r="A5"><v>4</v></c><c r="B5" t="inlineStr"><is><t>Zucker</t></is></c></row>
</sheetData>
</worksheet>"""


def write_unheld(path):
    write_parts(path, {"[Content_Types].xml": CONTENT_TYPES, "_rels/.rels": ROOT_RELS,
                       "book/_rels/main.xml.rels": UNHELD_RELS, "book/main.xml": UNHELD_BOOK,
                       "book/strings.xml": UNHELD_STRINGS, "book/sheets/first.xml": UNHELD_SHEET})


def write_broken(path, good):
    with zipfile.ZipFile(good) as source:
        parts = {name: source.read(name) for name in source.namelist()}
    first = "xl/worksheets/sheet1.xml"
    parts[first] = parts[first][: len(parts[first]) // 2]
    write_parts(path, parts)


if __name__ == "__main__":
    write_xls(os.path.join(HERE, "orders.xls"))
    write_xlsx(os.path.join(HERE, "orders.xlsx"))
    write_shared(os.path.join(HERE, "shared.xlsx"))
    write_unheld(os.path.join(HERE, "unheld.xlsx"))
    write_broken(os.path.join(HERE, "broken.xlsx"), os.path.join(HERE, "orders.xlsx"))

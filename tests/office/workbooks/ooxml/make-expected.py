#!/usr/bin/python3
"""Writes expected.json: every cell of every worksheet of the workbooks here, as an independent reader
(openpyxl, with LibreOffice where openpyxl cannot open the file) gives it, in the reader's text form: numbers
in their general form (15 significant digits, "E" for exponents), dates "yyyy-mm-dd" with " hh:mm:ss" when they
carry a time, times "hh:mm:ss", TRUE/FALSE, formulas as their last result.

Encrypted files are first decrypted with msoffcrypto-tool, under Excel's default password where it opens them
and under the password their name gives otherwise. Files openpyxl 3.0 cannot open are made readable first:
Strict workbooks and a package whose workbook is not in xl/ through LibreOffice (saved again as a
Transitional .xlsx), a package with "\\" in its part names by renaming its entries.

Needs Debian's python3-openpyxl, python3-msoffcrypto-tool and libreoffice-calc-nogui.
"""
import datetime
import io
import json
import os
import subprocess
import sys
import tempfile
import zipfile

import msoffcrypto
import openpyxl

HERE = os.path.dirname(os.path.abspath(__file__))
PASSWORDS = {"agile-password-123q.xlsx": "123q"}
THROUGH_LIBREOFFICE = {"strict-excel.xlsx", "workbook-at-package-root.xlsx"}
RENAMED_ENTRIES = {"windows-separators.xlsx"}
# Checked by a test of its own, its 6,000 rows of 17 mostly empty cells kept out of expected.json.
NOT_RECORDED = {"closedxml-table-to-row-6000.xlsx"}
# Sheets that are no worksheets although openpyxl lists them (an Excel 4.0 macro sheet).
NOT_WORKSHEETS = {"macro-sheet.xlsm": {"Macro1"}}


def number_text(value):
    if value == int(value) and abs(value) < 1e15:
        return str(int(value))
    text = "%.15g" % value
    return text.replace("e", "E")


def cell_text(value):
    if value is None:
        return ""
    if isinstance(value, bool):
        return "TRUE" if value else "FALSE"
    if isinstance(value, datetime.datetime):
        value = value.replace(microsecond=0) + datetime.timedelta(seconds=round(value.microsecond / 1e6))
        if value.time() == datetime.time(0, 0):
            return value.strftime("%Y-%m-%d")
        return value.strftime("%Y-%m-%d %H:%M:%S")
    if isinstance(value, datetime.date):
        return value.strftime("%Y-%m-%d")
    if isinstance(value, datetime.time):
        return value.strftime("%H:%M:%S")
    if isinstance(value, (int, float)):
        return number_text(float(value))
    return str(value)


def readable(name, scratch):
    path = os.path.join(HERE, name)
    if msoffcrypto.olefile.isOleFile(path):
        with open(path, "rb") as f:
            office = msoffcrypto.OfficeFile(f)
            office.load_key(password=PASSWORDS.get(name, "VelvetSweatshop"))
            out = os.path.join(scratch, name)
            with open(out, "wb") as plain:
                office.decrypt(plain)
        return out
    if name in THROUGH_LIBREOFFICE:
        subprocess.run(["soffice", "--headless", "--convert-to", "xlsx", "--outdir", scratch, path],
                       check=True, capture_output=True)
        return os.path.join(scratch, os.path.splitext(name)[0] + ".xlsx")
    if name in RENAMED_ENTRIES:
        out = os.path.join(scratch, name)
        with zipfile.ZipFile(path) as source, zipfile.ZipFile(out, "w") as target:
            for entry in source.namelist():
                target.writestr(entry.replace("\\", "/"), source.read(entry))
        return out
    return path


def main():
    expected = {}
    with tempfile.TemporaryDirectory() as scratch:
        for name in sorted(os.listdir(HERE)):
            if not name.endswith((".xlsx", ".xlsm")) or name in NOT_RECORDED:
                continue
            book = openpyxl.load_workbook(readable(name, scratch), data_only=True)
            sheets = []
            for sheet in book.worksheets:
                if sheet.title in NOT_WORKSHEETS.get(name, set()):
                    continue
                rows = [[cell_text(v) for v in row] for row in sheet.iter_rows(values_only=True)]
                sheets.append((sheet.title, rows))
            expected[name] = sheets
    # In workbook order, one row to a line: {"file": [{"sheet": name, "rows": [[cell, ...], ...]}, ...]}.
    with open(os.path.join(HERE, "expected.json"), "w", encoding="utf-8") as out:
        books = []
        for name, sheets in expected.items():
            tables = []
            for title, rows in sheets:
                lines = ",\n".join("   " + json.dumps(row, ensure_ascii=False) for row in rows)
                tables.append('  {"sheet": %s, "rows": [\n%s\n  ]}' % (json.dumps(title, ensure_ascii=False), lines))
            books.append(" %s: [\n%s\n ]" % (json.dumps(name), ",\n".join(tables)))
        out.write("{\n" + ",\n".join(books) + "\n}\n")


if __name__ == "__main__":
    sys.exit(main())

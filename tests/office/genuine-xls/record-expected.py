#!/usr/bin/python3
# Records what an independent reader shows of each readable workbook here: xlrd (Debian's python3-xlrd) for
# the plain files; an encrypted one Gnumeric decrypts and saves again as BIFF8 (ssconvert, which keeps the
# formulas' stored results, where LibreOffice recalculates them), and xlrd reads that. Each
# NAME.xls gets NAME.cells: a line "sheets" with the worksheet names, then one line per cell with a text,
# "sheet row column text" (tab-separated, 0-based; tab, newline and backslash escaped), the texts as the
# import reads them: numbers in their general form, dates "yyyy-mm-dd[ hh:mm:ss]", TRUE and FALSE.
import datetime, os, subprocess, sys, tempfile, unicodedata
import xlrd

def general(v):
    if v == int(v) and abs(v) < 1e15:
        return str(int(v))
    s = '%.15g' % v
    if 'e' in s:
        m, e = s.split('e')
        s = '%sE%s%02d' % (m, '+' if int(e) >= 0 else '-', abs(int(e)))
    return s

def escape(t):
    return t.replace('\\', '\\\\').replace('\t', '\\t').replace('\n', '\\n').replace('\r', '\\r')

def with_xlrd(path):
    try:
        book = xlrd.open_workbook(path)
    except UnicodeDecodeError:
        # An Excel 5.0 file without a CODEPAGE record: its texts are read as Windows' western page.
        book = xlrd.open_workbook(path, encoding_override='cp1252')
    # iconv composes a Vietnamese letter and the accent after it into one character; Python's codec
    # leaves them apart.
    text_of = (lambda t: unicodedata.normalize('NFC', t)) if book.codepage == 1258 else (lambda t: t)
    names, cells = [], []
    for sheet in book.sheets():
        if sheet.visibility < 0:
            continue
        names.append(text_of(sheet.name))
        for r in range(sheet.nrows):
            for c in range(sheet.ncols):
                t, v = sheet.cell_type(r, c), sheet.cell_value(r, c)
                if t == xlrd.XL_CELL_TEXT and v != '':
                    text = text_of(v)
                elif t == xlrd.XL_CELL_NUMBER:
                    text = general(v)
                elif t == xlrd.XL_CELL_BOOLEAN:
                    text = 'TRUE' if v else 'FALSE'
                elif t == xlrd.XL_CELL_DATE and v < 0:
                    text = general(v)  # no date: Excel fills the cell with #, the import takes the number
                elif t == xlrd.XL_CELL_DATE:
                    # To the nearest second, as Excel shows a time.
                    d = xlrd.xldate.xldate_as_datetime(v, book.datemode) + datetime.timedelta(microseconds=500000)
                    d = d.replace(microsecond=0)
                    text = d.strftime('%H:%M:%S') if v < 1 else d.strftime(
                        '%Y-%m-%d' if (d.hour, d.minute, d.second) == (0, 0, 0) else '%Y-%m-%d %H:%M:%S')
                else:
                    continue
                cells.append((text_of(sheet.name), r, c, text))
    return names, cells

def with_gnumeric(path):
    out = tempfile.mkdtemp()
    plain = os.path.join(out, 'plain.xls')
    subprocess.run(['ssconvert', '-T', 'Gnumeric_Excel:excel_biff8', path, plain], check=True,
                   capture_output=True)
    return with_xlrd(plain)

for path in sys.argv[1:]:
    try:
        names, cells = with_xlrd(path)
    except xlrd.XLRDError as e:
        if 'encrypted' not in str(e):
            raise
        names, cells = with_gnumeric(path)
    with open(os.path.splitext(path)[0] + '.cells', 'w', encoding='utf-8') as out:
        out.write('\t'.join(['sheets'] + names) + '\n')
        for name, r, c, text in cells:
            out.write('%s\t%d\t%d\t%s\n' % (escape(name), r, c, escape(text)))

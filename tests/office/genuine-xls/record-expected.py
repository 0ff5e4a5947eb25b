#!/usr/bin/python3
# Records what an independent reader shows of each readable workbook here: xlrd (Debian's python3-xlrd) for
# the plain files, LibreOffice's CSV export (headless, every sheet) for the ones only it can decrypt. Each
# NAME.xls gets NAME.cells: a line "sheets" with the worksheet names, then one line per cell with a text,
# "sheet row column text" (tab-separated, 0-based; tab, newline and backslash escaped), the texts as the
# import reads them: numbers in their general form, dates "yyyy-mm-dd[ hh:mm:ss]", TRUE and FALSE.
import csv, glob, os, subprocess, sys, tempfile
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
    book = xlrd.open_workbook(path)
    names, cells = [], []
    for sheet in book.sheets():
        if sheet.visibility < 0:
            continue
        names.append(sheet.name)
        for r in range(sheet.nrows):
            for c in range(sheet.ncols):
                t, v = sheet.cell_type(r, c), sheet.cell_value(r, c)
                if t == xlrd.XL_CELL_TEXT and v != '':
                    text = v
                elif t == xlrd.XL_CELL_NUMBER:
                    text = general(v)
                elif t == xlrd.XL_CELL_BOOLEAN:
                    text = 'TRUE' if v else 'FALSE'
                elif t == xlrd.XL_CELL_DATE:
                    d = xlrd.xldate.xldate_as_datetime(v, book.datemode)
                    text = d.strftime('%H:%M:%S') if v < 1 else d.strftime(
                        '%Y-%m-%d' if (d.hour, d.minute, d.second) == (0, 0, 0) else '%Y-%m-%d %H:%M:%S')
                else:
                    continue
                cells.append((sheet.name, r, c, text))
    return names, cells

def with_libreoffice(path):
    out = tempfile.mkdtemp()
    subprocess.run(['soffice', '--headless', '--norestore', '-env:UserInstallation=file://' + out + '/profile',
                    '--convert-to', 'csv:Text - txt - csv (StarCalc):9,34,76,1,,0,false,true,false,false,false,-1',
                    '--outdir', out, path], check=True, capture_output=True)
    stem = os.path.splitext(os.path.basename(path))[0]
    names, cells = [], []
    for f in sorted(glob.glob(os.path.join(out, stem + '-*.csv'))):
        name = os.path.basename(f)[len(stem) + 1:-4]
        names.append(name)
        with open(f, newline='', encoding='utf-8') as rows:
            for r, row in enumerate(csv.reader(rows, delimiter='\t')):
                cells += [(name, r, c, v) for c, v in enumerate(row) if v != '']
    return names, cells

for path in sys.argv[1:]:
    try:
        names, cells = with_xlrd(path)
    except xlrd.XLRDError as e:
        if 'encrypted' not in str(e):
            raise
        names, cells = with_libreoffice(path)
    with open(os.path.splitext(path)[0] + '.cells', 'w', encoding='utf-8') as out:
        out.write('\t'.join(['sheets'] + names) + '\n')
        for name, r, c, text in cells:
            out.write('%s\t%d\t%d\t%s\n' % (escape(name), r, c, escape(text)))

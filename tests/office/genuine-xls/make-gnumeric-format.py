#!/usr/bin/python3
# Makes gnumeric-format-id-50.xls: a goods sheet written by openpyxl (Debian's python3-openpyxl), prices in
# the format "0.0", quantities in "0.00", dates in "yyyy-mm-dd", saved again as .xls by Gnumeric
# (ssconvert, Debian's gnumeric), which files its first format of its own under the id 50.
import datetime, os, subprocess, tempfile
import openpyxl

book = openpyxl.Workbook()
sheet = book.active
sheet.title = '产品'
sheet.append(['*产品编号', '*产品名称', '单价1', '数量', '生产日期'])
for row in [('CP001', '螺丝 M8', 12.5, 3, datetime.date(2024, 3, 1)),
            ('CP002', '垫片', 0.3, 10, datetime.date(2024, 12, 31)),
            ('CP003', '螺母', 7, 2.5, datetime.date(2025, 1, 15))]:
    sheet.append(list(row))
for r in range(2, 5):
    sheet.cell(r, 3).number_format = '0.0'
    sheet.cell(r, 4).number_format = '0.00'
    sheet.cell(r, 5).number_format = 'yyyy-mm-dd'
source = os.path.join(tempfile.mkdtemp(), 'goods.xlsx')
book.save(source)
subprocess.run(['ssconvert', '-T', 'Gnumeric_Excel:excel_biff8', source, 'gnumeric-format-id-50.xls'], check=True,
               capture_output=True)

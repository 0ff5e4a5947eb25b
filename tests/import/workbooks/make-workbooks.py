#!/usr/bin/env python3
"""Writes the sheets as flat ODF (.fods), then has LibreOffice and Gnumeric save each as .xls and .xlsx.

Run from this folder with LibreOffice (soffice) and Gnumeric (ssconvert) installed; see README.md.
"""
import os
import subprocess
import sys
import tempfile
from xml.sax.saxutils import escape

LONG_CUSTOMER = "上海浦东新区某某五金机电设备有限公司第三分公司（张江高科技园区碧波路690号仓库）"
SECOND_CUSTOMER = "杭州某某建材贸易有限公司"


class Text(str):
    """A text cell, also when it reads like a number ("00123", "12.50") or is empty."""


class Date(str):
    """A date cell, yyyy-mm-dd, shown in a date format."""


class Merged(str):
    """A heading merged over two columns."""


def cell(value):
    if value is None:
        return "<table:table-cell/>"
    if isinstance(value, Merged):
        return ('<table:table-cell office:value-type="string" table:number-columns-spanned="2">'
                f"<text:p>{escape(value)}</text:p></table:table-cell><table:covered-table-cell/>")
    if isinstance(value, Date):
        return (f'<table:table-cell table:style-name="date" office:value-type="date" office:date-value="{value}">'
                f"<text:p>{value}</text:p></table:table-cell>")
    if isinstance(value, (int, float)):
        return f'<table:table-cell office:value-type="float" office:value="{value}"><text:p>{value}</text:p></table:table-cell>'
    return f'<table:table-cell office:value-type="string"><text:p>{escape(value)}</text:p></table:table-cell>'


def table(name, rows):
    body = "".join("<table:table-row>" + "".join(cell(v) for v in row) + "</table:table-row>" for row in rows)
    return f'<table:table table:name="{escape(name)}">{body}</table:table>'


def document(sheet, rows):
    notes = table("说明", [[Merged("导入说明")], ["第一行为标题，数据从第二行开始。"]])
    return f"""<?xml version="1.0" encoding="UTF-8"?>
<office:document xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0"
 xmlns:style="urn:oasis:names:tc:opendocument:xmlns:style:1.0"
 xmlns:table="urn:oasis:names:tc:opendocument:xmlns:table:1.0"
 xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0"
 xmlns:number="urn:oasis:names:tc:opendocument:xmlns:datastyle:1.0"
 office:version="1.2" office:mimetype="application/vnd.oasis.opendocument.spreadsheet">
<office:automatic-styles>
<number:date-style style:name="ymd"><number:year number:style="long"/><number:text>-</number:text><number:month number:style="long"/><number:text>-</number:text><number:day number:style="long"/></number:date-style>
<style:style style:name="date" style:family="table-cell" style:data-style-name="ymd"/>
</office:automatic-styles>
<office:body><office:spreadsheet>{notes}{table(sheet, rows)}</office:spreadsheet></office:body>
</office:document>
"""


T, D, M = Text, Date, Merged
E = Text("")  # a cell holding an empty text

SHEETS = {
    "goods": ("产品资料", [
        ["*产品编号", "*产品名称", "规格型号", "单位", "单价1", "成本价", "条码", M("备注")],
        [T("00123"), "不锈钢六角螺栓 GB/T 5783 A2-70", "M8×30", "个", 1.25, T("0.8"), T("6901234567890"), "常用"],
        ["WJ1854", "水龙头", "普通x16", "个", T("12.50"), 8, E, E],
        ["WJ0141", "水龙头", "B型", "只", 15, E, E, "含税价"],
    ]),
    "customers": ("客户资料", [
        ["*客户编号", "*客户名称", "联系电话", "联系人", "地址", "邮编", "折扣", M("备注")],
        ["KH0101", LONG_CUSTOMER, T("021-58881234"), "王先生", "上海市浦东新区张江高科技园区碧波路690号", T("201203"), 0.95, E],
        ["KH0102", SECOND_CUSTOMER, T("13800001111"), E, "浙江省杭州市西湖区", E, T("0.9"), "月结"],
    ]),
    "notes-by-line": ("送货单", [
        ["*明细行数", "单据编号", "开单日期", "*客户名称", "联系人", "*产品编号", "*产品名称", "规格型号", "单位",
         "数量", "单价", "折扣", "生产日期", M("说明")],
        [2, "SH-0301-01", D("2025-03-01"), LONG_CUSTOMER, "王先生", "WJ1854", "水龙头", "普通x16", "个", 10, 12.5, E,
         D("2025-02-15"), "含税"],
        [E, E, E, E, E, T("00123"), "不锈钢六角螺栓", "M8×30", "个", T("100"), T("0.85"), 0.9, E, E],
        [1, "SH-0302-01", D("2025-03-02"), SECOND_CUSTOMER, E, "WJ0141", "水龙头", "B型", "只", 2, 15, E, E, E],
    ]),
    "notes-by-item": ("费用单", [
        ["*明细行数", "单据编号", "开单日期", "*客户名称", "运费", "装卸费", M("说明")],
        [1, "FY-01", D("2025-04-01"), LONG_CUSTOMER, 50, E, "四月运费"],
        [1, "FY-02", D("2025-04-02"), SECOND_CUSTOMER, T("0"), T("12.50"), E],
    ]),
    # Enough distinct texts that the shared texts go on over many records, Latin and Chinese by turns.
    "goods-many": ("产品资料", [["*产品编号", "*产品名称", "规格型号", "单价1"]] + [
        [f"WJ{i:04d}", f"不锈钢六角螺栓第{i}号" if i % 2 else f"Hex bolt number {i}", f"M8×{i}", i / 100]
        for i in range(1, 1501)]),
}


def run(*command):
    # LibreOffice ends with 81 after it made a fresh profile, asking to be started again.
    for _ in range(2):
        done = subprocess.run(command, stdout=subprocess.DEVNULL)
        if done.returncode != 81:
            break
    done.check_returncode()


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    profile = tempfile.mkdtemp(prefix="lo-profile-")
    # SOFFICE may name the program itself (/usr/lib/libreoffice/program/soffice.bin) where the launcher hangs.
    soffice = [os.environ.get("SOFFICE", "soffice"), f"-env:UserInstallation=file://{profile}", "--headless",
               "--norestore"]
    with tempfile.TemporaryDirectory() as work:
        sources = []
        for name, (sheet, rows) in SHEETS.items():
            sources.append(os.path.join(work, "source", name + ".fods"))
            os.makedirs(os.path.dirname(sources[-1]), exist_ok=True)
            with open(sources[-1], "w", encoding="utf-8") as out:
                out.write(document(sheet, rows))
        for filt in ("xls:MS Excel 97", "xlsx:Calc MS Excel 2007 XML", "ods"):
            run(*soffice, "--convert-to", filt, "--outdir", work, *sources)
        for name in SHEETS:
            for kind in ("xls", "xlsx"):
                os.replace(os.path.join(work, f"{name}.{kind}"), os.path.join(here, f"{name}-libreoffice.{kind}"))
            ods = os.path.join(work, name + ".ods")
            for kind, exporter in (("xls", "Gnumeric_Excel:excel_biff8"), ("xlsx", "Gnumeric_Excel:xlsx")):
                run("ssconvert", "-T", exporter, ods, os.path.join(here, f"{name}-gnumeric.{kind}"))
    return 0


if __name__ == "__main__":
    sys.exit(main())

#!/usr/bin/env python3
"""Writes the print templates of the construction-completion and the decrease bills into
resources/templates/模板. The programs fill their header, detail, words and sign-off
cells; the row layout here is what they count on: 11 rows for the construction bill
(head rows 1-5, words 6, block captions 7, sign-offs 8-10, foot 11) and 7 for the
decrease bill (head rows 1-4, words 5, sign-offs 6, foot 7)."""
import json, os

THIN = [2, 2, 2, 2]
LEFT, CENTRE = 33, 36


def col(n):
    return "ABCDEFGHIJKL"[n - 1]


def sheet(widths, heights, merges, cells, top, bottom):
    return {"format": "zcgl-cll", "version": 1, "currentSheet": 0, "sheets": [{
        "label": "Sheet1", "cols": len(widths), "rows": len(heights),
        "colWidths": widths, "rowHeights": heights, "merges": merges,
        "page": {"paper": 9, "orientation": 1, "margins": [15, 15, 15, 15], "centre": True, "scale": 100,
                 "topRows": top, "bottomRows": bottom},
        "cells": cells}]}


def title(text, last):
    return {"at": "A1", "text": text, "align": CENTRE, "font": {"name": "楷体_GB2312", "size": 16, "bold": True}}


def heading(at, text):
    return {"at": at, "text": text, "align": CENTRE, "font": {"bold": True}, "borders": THIN}


def construction():
    heads = ["资产类别", "工程项目", "单位", "建筑面积", "资金来源", "资金来源", "资金来源", "资金来源",
             "土地证号", "房产证号", "用途", "备注"]
    funds = ["政府补助", "工会补助", "自筹经费", "其他经费"]
    cells = [title("基本建设竣工报告(入库)单", 12),
             {"at": "A3", "text": "使用部门：", "align": LEFT},
             {"at": "G3", "text": "附件：", "align": LEFT},
             {"at": "K3", "text": "编号：", "align": LEFT}]
    merges = ["A1:L2", "A3:F3", "G3:J3", "K3:L3", "E4:H4", "A6:L6",
              "A7:D7", "E7:H7", "I7:L7", "A11:L11"]
    for c, text in enumerate(heads, 1):
        if 5 <= c <= 8:
            cells.append(heading("%s5" % col(c), funds[c - 5]))
            if c == 5:
                cells.append(heading("E4", text))
            else:
                cells.append({"at": "%s4" % col(c), "text": "", "borders": THIN})
        else:
            merges.append("%s4:%s5" % (col(c), col(c)))
            cells.append(heading("%s4" % col(c), text))
    cells.append({"at": "A6", "text": "", "align": LEFT, "borders": THIN})
    for first, caption in ((1, "财务(审计)部门审核"), (5, "资产部门验收"), (9, "基建部门")):
        cells.append({"at": "%s7" % col(first), "text": caption, "align": CENTRE, "font": {"bold": True}})
        for row, label in ((8, "负责人："), (9, "经办人："), (10, "日  期：")):
            merges.append("%s%d:%s%d" % (col(first), row, col(first + 3), row))
            cells.append({"at": "%s%d" % (col(first), row), "text": label, "align": LEFT})
    cells.append({"at": "A11", "text": "第一联：财务部门    第二联：资产部门    第三联：基建部门", "align": CENTRE})
    widths = [90, 130, 40, 80, 85, 85, 85, 85, 70, 70, 80, 70]
    heights = [24, 24, 26, 24, 24, 28, 26, 24, 24, 24, 24]
    return sheet(widths, heights, merges, cells, [1, 5], [11, 11])


def decrease():
    heads = ["资产编号", "资产类别", "资产名称", "规格型号", "单位", "数量", "单价", "金额", "用途", "备注"]
    cells = [title("固定资产减少、领用(出库)单", 10),
             {"at": "I2", "text": "单据类型：", "align": LEFT},
             {"at": "A3", "text": "使用部门：", "align": LEFT},
             {"at": "D3", "text": "支付日期：", "align": LEFT},
             {"at": "F3", "text": "附件：", "align": LEFT},
             {"at": "I3", "text": "编号：", "align": LEFT}]
    merges = ["A1:J1", "I2:J2", "A3:C3", "D3:E3", "F3:H3", "I3:J3", "A5:J5",
              "A6:B6", "C6:E6", "F6:H6", "I6:J6", "A7:J7"]
    for c, text in enumerate(heads, 1):
        cells.append(heading("%s4" % col(c), text))
    cells.append({"at": "A5", "text": "", "align": LEFT, "borders": THIN})
    for at, label in (("A6", "资产负责人："), ("C6", "仓库保管员："), ("F6", "使用单位负责人："), ("I6", "领用人：")):
        cells.append({"at": at, "text": label, "align": LEFT})
    cells.append({"at": "A7", "text": "第一联：存根    第二联：资产部门    第三联：使用部门", "align": CENTRE})
    widths = [110, 110, 110, 100, 60, 70, 80, 90, 100, 80]
    heights = [45, 24, 26, 28, 28, 28, 24]
    return sheet(widths, heights, merges, cells, [1, 4], [7, 7])


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    out = os.path.join(here, "..", "..", "resources", "templates", "模板")
    for name, book in (("基本建设竣工报告(入库)单.cll", construction()), ("固定资产减少、领用(出库)单.cll", decrease())):
        with open(os.path.join(out, name), "w", encoding="utf-8") as f:
            json.dump(book, f, ensure_ascii=False, indent=1)
            f.write("\n")


if __name__ == "__main__":
    main()

#!/usr/bin/env python3
"""Writes the approval bills' print templates under resources/templates/模板/.

Scrap and loss bill: columns A to J, head rows 1 to 4 (values in row 3, column captions in
row 4), no detail rows, then the total row and the four opinion blocks (titles, then two
names and a date). Transfer and sale bill: columns A to K, head rows 1 to 5 (bill type in
row 2, values in row 3, two caption rows), then two total rows, the reason row and the
three opinion blocks (titles, then up to three names and a date). Surplus and deficit bill:
columns A to N, eleven rows: title, bill type in row 2, values in row 3, two caption rows,
the total row, the block titles and four rows of names and dates. The
window inserts the detail rows before the first foot row."""
import json, os

THIN = [2, 2, 2, 2]
LEFT, CENTRE = 33, 36   # left or centred, vertically middle


def col(n):
    return "ABCDEFGHIJKLMN"[n - 1]


def text(at, value, align=LEFT, **extra):
    cell = {"at": at, "text": value, "align": align}
    cell.update(extra)
    return cell


def sheet(cols, widths, heights, merges, cells, top_rows, bottom_row):
    return {"label": "Sheet1", "cols": cols, "rows": len(heights), "colWidths": widths, "rowHeights": heights,
            "merges": merges,
            "page": {"paper": 9, "orientation": 1, "margins": [15, 15, 15, 15], "centre": True, "scale": 100,
                     "topRows": top_rows, "bottomRows": [bottom_row, bottom_row]},
            "cells": cells}


def captions(row, titles, lower=None):
    cells = []
    for i, title in enumerate(titles, start=1):
        cells.append(text("%s%d" % (col(i), row), title, CENTRE, font={"bold": True}, borders=THIN))
        if lower:
            cells.append(text("%s%d" % (col(i), row + 1), lower[i - 1], CENTRE, font={"bold": True}, borders=THIN))
    return cells


def scrap():
    title = "固定资产报废、报损及非正常损失报批（入帐）单"
    cells = [text("A1", title, CENTRE, font={"name": "楷体_GB2312", "size": 16, "bold": True}),
             text("A3", "单位："), text("F3", "附件："), text("I3", "编号：")]
    cells += captions(4, ["资产类别", "资产名称", "规格型号", "单位", "数量", "单价", "金额", "已使用时间",
                          "报废损失原因", "备注"])
    blocks = [("A", "澜岳意见", ["主管领导：", "资产负责人：", "日  期："]),
              ("C", "单位意见", ["主管领导：", "经办人：", "日  期："]),
              ("E", "技术部门", ["负责人：", "经办人：", "日  期："]),
              ("H", "资产部门意见", ["负责人：", "经办人：", "日  期："])]
    for c, name, labels in blocks:
        cells.append(text("%s6" % c, name, CENTRE, font={"bold": True}))
        cells += [text("%s%d" % (c, 7 + i), label) for i, label in enumerate(labels)]
    merges = ["A1:J1", "A3:E3", "F3:H3", "I3:J3", "A5:J5"]
    for row in range(6, 10):
        merges += ["A%d:B%d" % (row, row), "C%d:D%d" % (row, row), "E%d:G%d" % (row, row), "H%d:J%d" % (row, row)]
    return sheet(10, [110, 90, 60, 40, 60, 70, 80, 70, 100, 60], [45, 10, 26, 30, 26, 26, 26, 26, 26], merges, cells,
                 [1, 5], 9)


def transfer():
    title = "固定资产调拨、变卖（出租、投资）报批（入帐）单"
    cells = [text("A1", title, CENTRE, font={"name": "楷体_GB2312", "size": 16, "bold": True}),
             text("J2", "单据类型："), text("A3", "原单位："), text("D3", "接受单位："), text("H3", "附件："),
             text("J3", "编号：")]
    cells += captions(4, ["资产类别", "资产名称", "规格型号", "单位", "数量", "已使用时间", "单价（元）", "单价（元）",
                          "金额（元）", "金额（元）", "备注"],
                      ["资产类别", "资产名称", "规格型号", "单位", "数量", "已使用时间", "原值", "现值", "原值", "现值",
                       "备注"])
    blocks = [("A", "接收单位意见", ["单位负责人：", "经  办  人：", "日  期："]),
              ("D", "澜岳意见", ["主管领导：", "资产负责人：", "日  期："]),
              ("H", "原单位意见", ["主管领导：", "资产负责人：", "经  办  人：", "日  期："])]
    for c, name, labels in blocks:
        cells.append(text("%s9" % c, name, CENTRE, font={"bold": True}))
        cells += [text("%s%d" % (c, 10 + i), label) for i, label in enumerate(labels)]
    merges = ["A1:K1", "J2:K2", "A3:C3", "D3:G3", "H3:I3", "J3:K3", "G4:H4", "I4:J4"]
    merges += ["%s4:%s5" % (c, c) for c in "ABCDEFK"]
    merges += ["A%d:K%d" % (r, r) for r in (6, 7, 8)]
    for row in range(9, 14):
        merges += ["A%d:C%d" % (row, row), "D%d:G%d" % (row, row), "H%d:K%d" % (row, row)]
    return sheet(11, [100, 80, 60, 40, 40, 60, 70, 70, 80, 80, 60],
                 [45, 26, 26, 26, 26, 26, 26, 26, 26, 26, 26, 26, 26], merges, cells, [1, 5], 13)


def stocktake():
    title = "固定资产盘盈盘亏报批（入账）单"
    cells = [text("A1", title, CENTRE, font={"name": "楷体_GB2312", "size": 16, "bold": True}),
             text("M2", "单据类型："), text("A3", "单位："), text("F3", "附件："), text("M3", "编号：")]
    cells += captions(4, ["资产类别", "资产名称", "规格型号", "单位", "单价", "帐存", "帐存", "实存", "实存", "盘盈",
                          "盘盈", "盘亏", "盘亏", "原因"],
                      ["资产类别", "资产名称", "规格型号", "单位", "单价", "数量", "原值", "数量", "原值", "数量", "原值",
                       "数量", "原值", "原因"])
    blocks = [("A", "澜岳意见", ["主管领导：", "资产负责人：", "日  期："]),
              ("D", "财务（审计）部门意见", ["负责人：", "经办人：", "日  期："]),
              ("H", "单位意见", ["主管领导：", "资产部门负责人：", "经  办  人：", "日  期："]),
              ("L", "使用部门意见", ["负责人：", "经办人：", "日  期："])]
    for c, name, labels in blocks:
        cells.append(text("%s7" % c, name, CENTRE, font={"bold": True}))
        cells += [text("%s%d" % (c, 8 + i), label) for i, label in enumerate(labels)]
    merges = ["A1:N1", "A3:E3", "F3:L3", "M3:N3", "M2:N2", "F4:G4", "H4:I4", "J4:K4", "L4:M4", "A6:N6"]
    merges += ["%s4:%s5" % (c, c) for c in "ABCDEN"]
    for row in range(7, 12):
        merges += ["A%d:C%d" % (row, row), "D%d:G%d" % (row, row), "H%d:K%d" % (row, row), "L%d:N%d" % (row, row)]
    return sheet(14, [100, 80, 60, 36, 70, 46, 80, 46, 80, 46, 80, 46, 80, 70],
                 [45, 26, 26, 26, 26, 26, 26, 26, 26, 26, 26], merges, cells, [1, 5], 11)


def write(name, body):
    folder = os.path.join(os.path.dirname(__file__), "..", "..", "resources", "templates", "模板")
    book = {"format": "zcgl-cll", "version": 1, "currentSheet": 0, "sheets": [body]}
    with open(os.path.join(folder, name), "w", encoding="utf-8") as f:
        json.dump(book, f, ensure_ascii=False, indent=1)
        f.write("\n")


write("固定资产报废、报损报批单.cll", scrap())
write("固定资产调拨报批单.cll", transfer())
write("固定资产盘盈盘亏报批（入账）单.cll", stocktake())

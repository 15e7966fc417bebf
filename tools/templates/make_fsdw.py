#!/usr/bin/env python3
"""Writes the affiliated units' print template resources/templates/模板/附属单位统计表.cll.

Columns A to C hold the group, the line number and the item, column D onwards the figures
(the windows set the column count and write the headings of the types or units and the
total). Row 1 the title, row 2 the units, row 3 the first heading, rows 4 to 10 the
non-business block, row 11 a gap, row 12 the second heading, rows 13 to 19 the business
block, row 20 the maker line."""
import json, os

THIN = [2, 2, 2, 2]
LEFT, CENTRE, RIGHT = 33, 36, 34

BLOCK = [("1", "资产总额"), ("2", "固定资产"), ("", "占资产总额的比率（%）"), ("3", "负债总额"), ("4", "净资产"),
         ("5", "占用土地面积"), ("6", "房屋建筑物面积")]


def block(first, group):
    cells = []
    for i, (line, item) in enumerate(BLOCK):
        row = first + i
        cells.append({"at": "A%d" % row, "text": group if i < 5 else "补充资料", "align": CENTRE, "borders": THIN})
        cells.append({"at": "B%d" % row, "text": line, "align": CENTRE, "borders": THIN})
        cells.append({"at": "C%d" % row, "text": item, "align": LEFT, "borders": THIN})
        figure = {"at": "D%d" % row, "align": RIGHT, "borders": THIN}
        if i == 2:
            figure["format"] = "0.00"
        cells.append(figure)
    return cells, ["A%d:A%d" % (first, first + 4), "A%d:A%d" % (first + 5, first + 6)]


def heading(row):
    return [{"at": "A%d" % row, "text": "项目", "align": CENTRE, "font": {"bold": True}, "borders": THIN},
            {"at": "D%d" % row, "align": CENTRE, "font": {"bold": True}, "borders": THIN}], ["A%d:C%d" % (row, row)]


def main():
    cells = [{"at": "A1", "text": "附属单位资产汇总表", "align": CENTRE,
              "font": {"name": "楷体_GB2312", "size": 16, "bold": True}},
             {"at": "A2", "text": "金额单位：万元    面积单位：平方米", "align": RIGHT}]
    merges = ["A1:D1", "A2:D2"]
    for part in (heading(3), block(4, "非经营性资产存量和结构"), heading(12), block(13, "经营性资产存量和结构")):
        cells += part[0]
        merges += part[1]
    cells.append({"at": "A20", "text": "制表人：", "align": LEFT})
    heights = [40, 22, 26] + [24] * 7 + [10, 26] + [24] * 7 + [26]
    body = {"label": "Sheet1", "cols": 4, "rows": 20, "colWidths": [150, 34, 150, 107], "rowHeights": heights,
            "merges": merges,
            "page": {"paper": 9, "orientation": 1, "margins": [15, 15, 15, 15], "centre": True, "scale": 100,
                     "topRows": [1, 3], "bottomRows": [20, 20]},
            "cells": cells}
    folder = os.path.join(os.path.dirname(__file__), "..", "..", "resources", "templates", "模板")
    book = {"format": "zcgl-cll", "version": 1, "currentSheet": 0, "sheets": [body]}
    with open(os.path.join(folder, "附属单位统计表.cll"), "w", encoding="utf-8") as f:
        json.dump(book, f, ensure_ascii=False, indent=1)
        f.write("\n")


main()

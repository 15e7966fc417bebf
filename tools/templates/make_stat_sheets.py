#!/usr/bin/env python3
"""Writes the two statistics sheets under resources/templates/模板/.

资产统计汇总表: columns C to G the level digits 1 to 5 and H their total, rows 5 to 22 the
non-business block and 23 to 40 the business block; the rows the window leaves alone carry
formulas over the filled rows. Title in A1, maker line in A41.

基层工会资产统计表: column D non-business, E business, F the two computed texts (rows 5 and
11); the rows the window leaves alone (7, 10, 12, 18) carry formulas. Title in A1, maker line
in A21."""
import json, os

THIN = [2, 2, 2, 2]
CENTRE = 36
LEFT = 33


def col(n):
    return "ABCDEFGH"[n - 1]


def text(at, value, align=LEFT, **extra):
    cell = {"at": at, "text": value, "align": align}
    cell.update(extra)
    return cell


# (item, formula over the column "{c}" with the block's first row "{r}" or None)
HZB_ITEMS = [
    ("实有单位数（个）", None), ("统计单位数（个）", None), ("未统计单位数（个）", "{c}{r0}-{c}{r1}"),
    ("资产总额（万元）", None), ("  其中：流动及其他资产（万元）", "{c}{r3}-{c}{r5}"), ("固定资产（万元）", None),
    ("非国有资产（万元）", "{c}{r3}-{c}{r7}"), ("国有和其他资产（万元）", None),
    ("负债和净资产合计（万元）", "{c}{r9}+{c}{r10}"), ("负债总额（万元）", None), ("净资产（万元）", None),
    ("占有土地（㎡）", None), ("房屋建筑物面积（㎡）", None), ("资产流失（万元）", None),
    ("资产总额扣除流失（万元）", "{c}{r3}-{c}{r13}"), ("实有产权登记（个）", None), ("已产权登记（个）", None),
    ("未产权登记（个）", "{c}{r15}-{c}{r16}"),
]
LEVELS = ["澜岳", "省级工会", "市级工会", "县级工会", "基层工会"]


def hzb():
    cells = [text("A1", "工会资产统计汇总表", CENTRE, font={"size": 16, "bold": True}),
             text("A2", "金额单位：万元  面积单位：㎡", 2),
             text("A3", "项目", CENTRE, borders=THIN, font={"bold": True}),
             text("C3", "各级工会", CENTRE, borders=THIN, font={"bold": True}),
             text("H3", "合    计", CENTRE, borders=THIN, font={"bold": True})]
    for i, level in enumerate(LEVELS):
        cells.append(text("%s4" % col(3 + i), level, CENTRE, borders=THIN, font={"bold": True}))
    merges = ["A1:H1", "A2:H2", "A3:B4", "C3:G3", "H3:H4"]
    for first, kind in ((5, "非经营性资产"), (23, "经营性资产")):
        cells.append(text("A%d" % first, kind, CENTRE, borders=THIN))
        merges.append("A%d:A%d" % (first, first + 17))
        rows = {"r%d" % i: first + i for i in range(18)}
        for i, (item, formula) in enumerate(HZB_ITEMS):
            row = first + i
            cells.append(text("B%d" % row, item, LEFT, borders=THIN))
            for c in range(3, 8):
                cell = {"at": "%s%d" % (col(c), row), "borders": THIN}
                if formula:
                    cell["formula"] = formula.format(c=col(c), **rows)
                cells.append(cell)
            cells.append({"at": "H%d" % row, "formula": "SUM(C%d:G%d)" % (row, row), "borders": THIN})
    cells.append(text("A41", "制表人："))
    merges.append("A41:H41")
    return {"label": "Sheet1", "cols": 8, "rows": 41, "colWidths": [90, 210, 90, 90, 90, 90, 90, 90],
            "rowHeights": [40] + [22] * 40, "merges": merges,
            "page": {"paper": 9, "orientation": 0, "margins": [15, 15, 15, 15], "centre": True, "scale": 80,
                     "topRows": [3, 4], "bottomRows": [0, 0]},
            "cells": cells}


# row: item, formula over the column "{c}" or None
JC_ITEMS = {
    5: ("实有单位数（个）", None), 6: ("统计单位数（个）", None), 7: ("未统计单位数（个）", "{c}5-{c}6"),
    8: ("资产总额（万元）", None), 9: ("固定资产（万元）", None), 10: ("流动及其他资产（万元）", "{c}8-{c}9"),
    11: ("国有和其他资产（万元）", None), 12: ("非国有资产（万元）", "{c}8-{c}11"), 13: ("负债总额（万元）", None),
    14: ("净资产（万元）", None), 15: ("占有土地（㎡）", None), 16: ("房屋建筑物面积（㎡）", None),
    17: ("国有房产面积（㎡）", None), 18: ("非国有房产面积（㎡）", "{c}16-{c}17"), 19: ("资产流失（万元）", None),
    20: ("已产权登记（个）", None),
}


def jctjb():
    cells = [text("A1", "基层工会资产统计表", CENTRE, font={"size": 16, "bold": True}),
             text("A2", "金额单位：万元  面积单位：㎡", 2),
             text("A3", "项目", CENTRE, borders=THIN, font={"bold": True}),
             text("D3", "基层工会", CENTRE, borders=THIN, font={"bold": True}),
             text("D4", "非经营性资产", CENTRE, borders=THIN, font={"bold": True}),
             text("E4", "经营性资产", CENTRE, borders=THIN, font={"bold": True}),
             text("F3", "分析", CENTRE, borders=THIN, font={"bold": True})]
    merges = ["A1:F1", "A2:F2", "A3:C4", "D3:E3", "F3:F4"]
    for row, (item, formula) in JC_ITEMS.items():
        cells.append(text("A%d" % row, item, LEFT, borders=THIN))
        merges.append("A%d:C%d" % (row, row))
        for c in "DE":
            cell = {"at": "%s%d" % (c, row), "borders": THIN}
            if formula:
                cell["formula"] = formula.format(c=c)
            cells.append(cell)
        label = {5: "非经营性资产与经营性资产之比：", 11: "国有资产和其他资产总额："}.get(row)
        cells.append(text("F%d" % row, label, LEFT, borders=THIN) if label else {"at": "F%d" % row, "borders": THIN})
    cells.append(text("A21", "制表人："))
    merges.append("A21:F21")
    return {"label": "Sheet1", "cols": 6, "rows": 21, "colWidths": [60, 60, 90, 110, 110, 260],
            "rowHeights": [40] + [22] * 20, "merges": merges,
            "page": {"paper": 9, "orientation": 0, "margins": [15, 15, 15, 15], "centre": True, "scale": 100,
                     "topRows": [0, 0], "bottomRows": [0, 0]},
            "cells": cells}


def write(name, sheet):
    out = os.path.join(os.path.dirname(__file__), "..", "..", "resources", "templates", "模板", name)
    book = {"format": "zcgl-cll", "version": 1, "currentSheet": 0, "sheets": [sheet]}
    with open(out, "w", encoding="utf-8") as f:
        f.write(json.dumps(book, ensure_ascii=False, indent=1))
        f.write("\n")


if __name__ == "__main__":
    write("资产统计汇总表.cll", hzb())
    write("基层工会资产统计表.cll", jctjb())

#!/usr/bin/env python3
"""Writes the unit change report template resources/templates/模板/增减变动情况表.cll and its
backup under 模板/back.

Sheet 0: row 2 the header (unit name B2, date J2, report number U2), rows 3 and 4 the
two-level headings, rows 5 to 10 six class rows, row 11 the total row, row 12 the
signatures (B12, F12, J12, T12). Values go to columns B to U, the class code to V."""
import json, os

INCREASE = ["购买", "有偿调入", "无偿调入", "自制自建", "接受捐赠、赞助、奖励", "盘盈", "租入", "接受投资",
            "增加其他", "增加小计"]
DECREASE = ["有偿调出", "无偿调出", "变卖、出租、投资", "报废、报损", "盘亏", "非正常损失", "减少其他", "减少小计"]
THIN = [2, 2, 2, 2]


def col(n):
    return chr(ord("A") + n - 1)


def main():
    cells = [
        {"at": "A1", "text": "年度增减变动情况表", "align": 36, "font": {"size": 18, "bold": True}},
        {"at": "A2", "text": "单位名称：", "align": 2},
        {"at": "I2", "text": "报表日期：", "align": 2},
        {"at": "T2", "text": "编号：", "align": 2},
        {"at": "A3", "text": "类别项目", "align": 36, "borders": THIN},
        {"at": "B3", "text": "期初数(万元)", "align": 36, "borders": THIN},
        {"at": "C3", "text": "本年增加(万元)", "align": 36, "borders": THIN},
        {"at": "M3", "text": "本年减少(万元)", "align": 36, "borders": THIN},
        {"at": "U3", "text": "期末数", "align": 36, "borders": THIN},
    ]
    for i, t in enumerate(INCREASE):
        cells.append({"at": "%s4" % col(3 + i), "text": t, "align": 36, "borders": THIN})
    for i, t in enumerate(DECREASE):
        cells.append({"at": "%s4" % col(13 + i), "text": t, "align": 36, "borders": THIN})
    for r in range(5, 12):
        label = "合计" if r == 11 else ""
        if label:
            cells.append({"at": "A%d" % r, "text": label, "align": 36, "borders": THIN})
        else:
            cells.append({"at": "A%d" % r, "align": 17, "borders": THIN})
        for c in range(2, 22):
            cells.append({"at": "%s%d" % (col(c), r), "number": 0, "format": "#,##0.00", "borders": THIN})
    for c, label in ((1, "单位负责人："), (5, "财务负责人："), (9, "资产负责人："), (19, "制表人：")):
        cells.append({"at": "%s12" % col(c), "text": label, "align": 2})
    sheet = {
        "label": "Sheet1", "cols": 22, "rows": 12,
        "colWidths": [120] + [64] * 20 + [0], "rowHeights": [40, 24, 24, 48] + [22] * 8,
        "hiddenCols": [22],
        "merges": ["A1:U1", "B2:G2", "J2:L2", "A3:A4", "B3:B4", "C3:L3", "M3:T3", "U3:U4"],
        "page": {"paper": 9, "orientation": 1, "margins": [10, 15, 10, 15], "centre": True, "scale": 80,
                 "topRows": [0, 0], "bottomRows": [0, 0]},
        "cells": cells,
    }
    book = {"format": "zcgl-cll", "version": 1, "currentSheet": 0, "sheets": [sheet]}
    root = os.path.join(os.path.dirname(__file__), "..", "..", "resources", "templates", "模板")
    text = json.dumps(book, ensure_ascii=False, indent=1)
    for folder in (root, os.path.join(root, "back")):
        os.makedirs(folder, exist_ok=True)
        with open(os.path.join(folder, "增减变动情况表.cll"), "w", encoding="utf-8") as f:
            f.write(text + "\n")


if __name__ == "__main__":
    main()

#!/usr/bin/env python3
"""Writes the statistics workbook template resources/templates/zcqk.cll.

Sheet 0 is the cover, sheets 1 to 11 the tables, sheet 12 ("审核") the audit rules:
left formula, operator, right formula, message. On every table sheet C1 holds the year,
columns D to G the figures of the unit levels 0 to 3 from row 4 down, I this year's and
J last year's totals."""
import json, os

TABLES = ["行政性资产统计表", "企事业资产情况统计表", "所属疗休养院资产情况统计表",
          "所属报社资产情况统计表", "所属工人体育馆资产情况统计表", "所属文化宫俱乐部资产情况统计表",
          "所属国际海员俱乐部资产情况统计表", "所属职工旅行社资产情况统计表", "所属工会院校资产情况统计表",
          "所属工会职工学校资产情况统计表", "所属工会宾馆饭店资产情况统计表"]
# (row, item, formula over the level column "{c}" or None)
ITEMS = [
    (4, "一、流动资产合计", "SUM({c}5:{c}8)"), (5, "  其中：货币资金", None), (6, "        应收及暂付款", None),
    (7, "        存货", None), (8, "        其他流动资产", None), (9, "二、对外投资", None),
    (10, "三、固定资产合计", "SUM({c}11:{c}18)"), (11, "  房屋及构筑物", None), (12, "  专用设备", None),
    (13, "  通用设备", None), (14, "  交通运输设备", None), (15, "  电气设备", None),
    (16, "  电子产品及通信设备", None), (17, "  图书文物及陈列品", None), (18, "  其他固定资产", None),
    (19, "四、无形资产", None), (20, "五、其他资产", None), (21, "六、负债合计", None),
    (22, "七、净资产", None), (23, "八、职工人数（人）", None), (24, "九、占地面积（平方米）", None),
    (25, "资产总计", "{c}4+{c}9+{c}10+{c}19+{c}20"),
]
LEVELS = ["全国总工会", "省级工会", "地市级工会", "县级工会"]
THIN = [2, 2, 2, 2]


def col(n):
    return "ABCDEFGHIJ"[n - 1]


def cover():
    cells = [
        {"at": "A1", "text": "年度", "align": 36},
        {"at": "A3", "text": "工会资产情况统计表", "align": 36, "font": {"size": 20, "bold": True}},
    ]
    for i, label in enumerate(["填报单位：", "单位负责人：", "财务负责人：", "填表人：", "联系电话："]):
        cells.append({"at": "B%d" % (7 + 2 * i), "text": label, "align": 2})
    cells += [{"at": "A19", "text": "填报日期：", "align": 2}, {"at": "D19", "text": "年"},
              {"at": "F19", "text": "月"}, {"at": "H19", "text": "日"}]
    # Column B holds the longest label ("单位负责人：") whole; row 3 the 20-point title.
    return {"label": "封面", "cols": 8, "rows": 20, "colWidths": [80, 100, 90, 30, 60, 30, 60, 30],
            "rowHeights": [20, 20, 45], "merges": ["A3:H3"], "cells": cells}


def table(n, title):
    cells = [{"at": "A1", "text": "表%d：%s" % (n, title), "font": {"bold": True}},
             {"at": "B1", "text": "年度：", "align": 2},
             {"at": "J2", "text": "金额单位：元", "align": 2}]
    heads = ["项目", "行次", "合计"] + LEVELS + ["本年增减", "本年末数", "上年末数"]
    for c, h in enumerate(heads, 1):
        cells.append({"at": "%s3" % col(c), "text": h, "align": 36, "borders": THIN})
    for row, item, f in ITEMS:
        cells.append({"at": "A%d" % row, "text": item, "borders": THIN})
        cells.append({"at": "B%d" % row, "text": str(row - 3), "align": 36, "borders": THIN})
        cells.append({"at": "C%d" % row, "formula": "SUM(D%d:G%d)" % (row, row), "format": "0.00", "borders": THIN})
        for c in range(4, 8):
            cell = {"at": "%s%d" % (col(c), row), "format": "0.00", "borders": THIN}
            if f:
                cell["formula"] = f.format(c=col(c))
            cells.append(cell)
        cells.append({"at": "H%d" % row, "formula": "I%d-J%d" % (row, row), "format": "0.00", "borders": THIN})
        cells.append({"at": "I%d" % row, "formula": "C%d" % row, "format": "0.00", "borders": THIN})
        cells.append({"at": "J%d" % row, "format": "0.00", "borders": THIN})
    return {"label": "表%d" % n, "cols": 10, "rows": 26,
            "colWidths": [170, 40, 90, 90, 90, 90, 90, 90, 90, 90], "cells": cells}


def audit():
    rules = []
    for n in range(1, 12):
        t = "表%d" % n
        rules.append((t + "!C22", "=", "%s!C25-%s!C21" % (t, t), "%s：净资产应等于资产总计减负债合计" % t))
        rules.append((t + "!C10", "<=", t + "!C25", "%s：固定资产合计不能大于资产总计" % t))
    rules.append(("SUM(表1:表11!C25)", ">=", "SUM(表1:表11!C10)", "各表资产总计之和不能小于固定资产合计之和"))
    rules.append(("表1!J25", ">=", "0", "表1：上年末资产总计不能为负数"))
    cells = []
    for i, (left, op, right, msg) in enumerate(rules, 1):
        cells += [{"at": "A%d" % i, "text": left}, {"at": "B%d" % i, "text": op},
                  {"at": "C%d" % i, "text": right}, {"at": "D%d" % i, "text": msg}]
    return {"label": "审核", "cols": 4, "rows": len(rules), "colWidths": [200, 40, 200, 360], "cells": cells}


def main():
    book = {"format": "zcgl-cll", "version": 1, "currentSheet": 0,
            "sheets": [cover()] + [table(n, t) for n, t in enumerate(TABLES, 1)] + [audit()]}
    out = os.path.join(os.path.dirname(__file__), "..", "..", "resources", "templates", "zcqk.cll")
    compact = lambda v: json.dumps(v, ensure_ascii=False, separators=(",", ":"))
    sheets = []
    for sheet in book["sheets"]:
        head = ",".join("%s:%s" % (compact(k), compact(v)) for k, v in sheet.items() if k != "cells")
        cells = ",\n    ".join(compact(c) for c in sheet["cells"])
        sheets.append("  {%s,\n   \"cells\":[\n    %s]}" % (head, cells))
    with open(out, "w", encoding="utf-8") as f:
        f.write('{"format":"zcgl-cll","version":1,"currentSheet":0,"sheets":[\n%s]}\n' % ",\n".join(sheets))


if __name__ == "__main__":
    main()

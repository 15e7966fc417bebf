-- One account set's data file. Flags hold -1 (or 1 where the program writes 1) for set
-- and 0 for not set; any non-zero value reads as set. Dates are "yyyy-mm-dd" text.
-- Codes and names that users type are COLLATE NOCASE, as the desktop database compared.

-- The one row that describes the account set.
CREATE TABLE copys (
    copy_id     TEXT NOT NULL COLLATE NOCASE PRIMARY KEY,
    copy_name   TEXT,
    co_name     TEXT,
    acc_manager TEXT,
    cur_year    INTEGER,
    cur_month   INTEGER,
    start_year  INTEGER,
    start_month INTEGER,
    co_type     TEXT,
    IfTraUnit   INTEGER NOT NULL DEFAULT 0,
    iffirstgd   INTEGER NOT NULL DEFAULT -1,
    UnitType    INTEGER NOT NULL DEFAULT 2,
    Uindex1     INTEGER NOT NULL DEFAULT 6,
    Uindex2     INTEGER NOT NULL DEFAULT 3,
    Uindex3     INTEGER NOT NULL DEFAULT 0,
    Uindex4     INTEGER NOT NULL DEFAULT 0
);

-- The one row of asset settings and asset state, made at the first sign-in.
CREATE TABLE fix_copys (
    ifdec       INTEGER NOT NULL DEFAULT 0,
    "Index"     INTEGER NOT NULL DEFAULT 6,
    index1      INTEGER NOT NULL DEFAULT 3,
    Index2      INTEGER NOT NULL DEFAULT 2,
    Index3      INTEGER NOT NULL DEFAULT 2,
    Index4      INTEGER NOT NULL DEFAULT 2,
    index5      INTEGER NOT NULL DEFAULT 2,
    index6      INTEGER NOT NULL DEFAULT 2,
    nolen       INTEGER NOT NULL DEFAULT 10,
    IfAuto      INTEGER NOT NULL DEFAULT 0,
    auto_type   INTEGER NOT NULL DEFAULT 0,
    dec_month   INTEGER NOT NULL DEFAULT 0,
    start_month TEXT,
    cur_month   TEXT,
    start_date  TEXT,
    end_date    TEXT,
    Start_Flag  INTEGER NOT NULL DEFAULT 0,
    Iffinish    INTEGER NOT NULL DEFAULT 0,
    v_type      TEXT
);

-- Decimal places: 2 = unit price, 3 = quantity (1 is kept but not used).
CREATE TABLE copysys (
    sys_id      INTEGER NOT NULL PRIMARY KEY,
    sys_len     INTEGER
);
INSERT INTO copysys (sys_id, sys_len) VALUES (1, 4), (2, 2), (3, 4);

-- The accounting calendar: one row per year and month, inclusive dates, closed flags.
CREATE TABLE acc_periods (
    copyyear    TEXT NOT NULL,
    copy_month  TEXT NOT NULL,
    start_date  TEXT,
    end_date    TEXT,
    post_flag   INTEGER NOT NULL DEFAULT 0,
    fix_flag    INTEGER NOT NULL DEFAULT 0,
    wage_flag   INTEGER NOT NULL DEFAULT 0,
    PRIMARY KEY (copyyear, copy_month)
);
-- Dates are looked up in the calendar mostly around the current period, near its end.
CREATE INDEX acc_periods_dates ON acc_periods (end_date, start_date);

-- The own unit, the units of its level, the subordinate units and outside units.
CREATE TABLE UnitInfo (
    UnitCode    TEXT NOT NULL COLLATE NOCASE PRIMARY KEY,
    Unitname    TEXT COLLATE NOCASE,
    Manager     TEXT,
    UnitLevel   INTEGER NOT NULL DEFAULT 0,
    IfSelf      INTEGER NOT NULL DEFAULT 0,
    IfTraUnit   INTEGER NOT NULL DEFAULT 0,
    IfOther     INTEGER NOT NULL DEFAULT 0,
    UnitXz      INTEGER NOT NULL DEFAULT 0,
    sub_id_flag INTEGER NOT NULL DEFAULT 0
);
CREATE INDEX UnitInfo_name ON UnitInfo (Unitname);

-- Asset classes; a card's class is a leaf (sub_id_flag 0).
CREATE TABLE fix_code (
    code          TEXT NOT NULL COLLATE NOCASE PRIMARY KEY,
    name          TEXT COLLATE NOCASE UNIQUE,
    unit          TEXT,
    dec_method    TEXT,
    salvage_ratio REAL NOT NULL DEFAULT 0,
    gb_code       TEXT COLLATE NOCASE,
    sub_id_flag   INTEGER NOT NULL DEFAULT 0
);

-- National-standard classes, codes of the fixed structure 2-1-1-2.
CREATE TABLE fix_gb_code (
    code        TEXT NOT NULL COLLATE NOCASE PRIMARY KEY,
    name        TEXT COLLATE NOCASE,
    unit        TEXT,
    Comment     TEXT,
    sub_id_flag INTEGER NOT NULL DEFAULT 0
);

-- One row per asset, keyed by the asset number; extra card items add columns at the end.
CREATE TABLE fix_card (
    card        TEXT NOT NULL COLLATE NOCASE PRIMARY KEY,
    code        TEXT COLLATE NOCASE,
    CardCode    TEXT COLLATE NOCASE,
    acc_date    TEXT,
    start_date  TEXT,
    add_date    TEXT,
    add_type    TEXT,
    e_name      TEXT,
    E_Type      TEXT,
    E_Unit      TEXT,
    e_place     TEXT,
    used_type   TEXT,
    Dept_Id     TEXT COLLATE NOCASE,
    user_man    TEXT,
    Manager     TEXT,
    operator    TEXT,
    Value0      REAL NOT NULL DEFAULT 0,
    work_sum    REAL,
    b_reg_work  REAL,
    work_unit   TEXT,
    work_total  REAL NOT NULL DEFAULT 0,
    b_reg_month INTEGER NOT NULL DEFAULT 0,
    year_total  INTEGER NOT NULL DEFAULT 0,
    sal_ratio   REAL NOT NULL DEFAULT 0,
    dec0        REAL NOT NULL DEFAULT 0,
    dec_flag    INTEGER NOT NULL DEFAULT 0,
    dec_method  TEXT,
    numb        REAL NOT NULL DEFAULT 0,
    fix_dj      REAL NOT NULL DEFAULT 0,
    value       REAL NOT NULL DEFAULT 0,
    fix_state   TEXT,
    dec         REAL NOT NULL DEFAULT 0,
    dec_date    TEXT,
    dec_type    TEXT,
    dec_acc_id  TEXT
);
CREATE INDEX fix_card_cardcode ON fix_card (CardCode);
CREATE INDEX fix_card_class ON fix_card (code);
-- Asset numbers are counted per length and prefix, card codes per two-digit year by the
-- serial's value; these keep both proposals to one index step.
CREATE INDEX fix_card_numbering ON fix_card (length(card), card);
CREATE INDEX fix_card_code_serial ON fix_card (substr(CardCode, 7, 2), CAST(substr(CardCode, 10) AS INTEGER));

-- One row per event of a card: 'a' addition, 'd' decrease, 'e' value change,
-- 'b' department transfer, 'g' monthly depreciation. A card's latest change has the
-- highest sno, so numbers are never reused.
CREATE TABLE fix_change (
    sno         INTEGER PRIMARY KEY AUTOINCREMENT,
    card        TEXT COLLATE NOCASE,
    chan_date   TEXT,
    add_flag    TEXT,
    chan_type   TEXT,
    chan_reason TEXT,
    copyyear    TEXT,
    copy_month  TEXT,
    a_chan_info TEXT,
    b_chan_info TEXT,
    dec_total   REAL NOT NULL DEFAULT 0,
    a_e_place   TEXT,
    b_e_place   TEXT,
    value_m     REAL NOT NULL DEFAULT 0,
    dec_m       REAL NOT NULL DEFAULT 0,
    v_flag      INTEGER NOT NULL DEFAULT 0,
    v_type      TEXT,
    v_no        INTEGER,
    -- The ledgers take only rows of state 1; no writer sets it, so new rows get 1.
    fix_state   INTEGER NOT NULL DEFAULT 1
);
CREATE INDEX fix_change_card ON fix_change (card, add_flag);
CREATE INDEX fix_change_period ON fix_change (copyyear, copy_month, add_flag);
-- The ledgers read a month's rows by date and add up each card's depreciation rows to a
-- date or period from the index alone.
CREATE INDEX fix_change_date ON fix_change (chan_date);
CREATE INDEX fix_change_depr ON fix_change (card, chan_date, copyyear, copy_month, a_chan_info, add_flag)
    WHERE add_flag IN ('g','G');
-- A span's movements (every flag but depreciation, a few rows in a hundred) by flag and
-- period, and its depreciation rows in period and date order from the index alone, so a
-- ledger of a department or a year reads neither the other rows nor the table.
CREATE INDEX fix_change_moves ON fix_change (add_flag, copyyear, copy_month, chan_date, card)
    WHERE add_flag IN ('a','A','d','D','e','E','b','B');
CREATE INDEX fix_change_span ON fix_change (copyyear, copy_month, chan_date, card, chan_type, add_flag, a_e_place,
    fix_state, a_chan_info) WHERE add_flag IN ('g','G');

-- Attached equipment of a card, in the card's grid order.
CREATE TABLE fix_att (
    card        TEXT NOT NULL COLLATE NOCASE,
    att_name    TEXT,
    att_type    TEXT,
    att_unit    TEXT,
    att_amt     REAL,
    att_price   REAL,
    att_money   REAL,
    att_source  TEXT
);
CREATE INDEX fix_att_card ON fix_att (card);

-- Repair records of a card, in the card's grid order.
CREATE TABLE fix_repair (
    card         TEXT NOT NULL COLLATE NOCASE,
    repair_date  TEXT,
    out_unit     TEXT,
    rec_unit     TEXT,
    reno_money   REAL,
    change_money REAL,
    repair_money REAL,
    operator     TEXT
);
CREATE INDEX fix_repair_card ON fix_repair (card);

-- Monthly balances per year, month, department and class: the opening balances of the month
-- and, once it is closed, its movements. Amounts start at 0 and are raised by the closing.
CREATE TABLE fix_month (
    CopyYear      TEXT NOT NULL,
    copy_month    TEXT NOT NULL,
    dept_id       TEXT NOT NULL COLLATE NOCASE,
    fix_code      TEXT NOT NULL COLLATE NOCASE,
    fix_value     REAL NOT NULL DEFAULT 0,
    fix_add       REAL NOT NULL DEFAULT 0,
    fix_dec       REAL NOT NULL DEFAULT 0,
    fix_value_add REAL NOT NULL DEFAULT 0,
    fix_value_dec REAL NOT NULL DEFAULT 0,
    fix_dept_in   REAL NOT NULL DEFAULT 0,
    fix_dept_out  REAL NOT NULL DEFAULT 0,
    dec_total     REAL NOT NULL DEFAULT 0,
    dec_add       REAL NOT NULL DEFAULT 0,
    dec_dec       REAL NOT NULL DEFAULT 0,
    dec_plan      REAL NOT NULL DEFAULT 0,
    dec_dept_in   REAL NOT NULL DEFAULT 0,
    dec_dept_out  REAL NOT NULL DEFAULT 0,
    PRIMARY KEY (CopyYear, copy_month, dept_id, fix_code)
);
-- Month-end closing asks whether any year holds rows of a month number.
CREATE INDEX fix_month_month ON fix_month (copy_month);

-- Depreciation state per period: ifdec 1 = to be computed again, 0 = done.
CREATE TABLE fix_deprlist (
    iyear       INTEGER NOT NULL,
    iperiod     INTEGER NOT NULL,
    ddate       TEXT,
    ifdec       INTEGER NOT NULL DEFAULT 0,
    PRIMARY KEY (iyear, iperiod)
);

-- Print format of each grid report, keyed by the report name (the window's caption).
-- for_id stays the first column: a new report's row copies the others by position from
-- the default row "缺省报表格式". Lengths in cm; flags -1/0; font sizes in points.
CREATE TABLE PrnFormat (
    for_id              TEXT NOT NULL COLLATE NOCASE PRIMARY KEY,
    Title1Text          TEXT,
    Title2Text          TEXT,
    Title3Text          TEXT,
    YMText              TEXT,
    YJText              TEXT,
    n11                 REAL,
    n12                 REAL,
    n13                 REAL,
    n14                 REAL,
    n21                 REAL,
    n22                 REAL,
    b31                 INTEGER,
    b32                 INTEGER,
    bprnitem            TEXT,
    TitleColsNumber     INTEGER,
    iRowHei             REAL,
    iTabHei             REAL,
    YMFontName          TEXT,
    YMFontSize          INTEGER,
    YMFontBold          INTEGER,
    YMFontItalic        INTEGER,
    YMFontUnderline     INTEGER,
    YJFontName          TEXT,
    YJFontSize          INTEGER,
    YJFontBold          INTEGER,
    YJFontItalic        INTEGER,
    YJFontUnderLine     INTEGER,
    Title1Fontname      TEXT,
    Title1FontSize      INTEGER,
    Title1FontBold      INTEGER,
    Title1FontItalic    INTEGER,
    Title1FontUnderLine INTEGER,
    Title2Fontname      TEXT,
    Title2FontSize      INTEGER,
    Title2FontBold      INTEGER,
    Title2FontItalic    INTEGER,
    Title2FontUnderLine INTEGER,
    Title3FontName      TEXT,
    Title3FontSize      INTEGER,
    Title3FontBold      INTEGER,
    Title3FontItalic    INTEGER,
    Title3FontUnderline INTEGER,
    HeadFontName        TEXT,
    HeadFontSize        INTEGER,
    HeadFontBold        INTEGER,
    HeadFontItalic      INTEGER,
    HeadFontUnderLine   INTEGER,
    ContFontName        TEXT,
    ContFontSize        INTEGER,
    ContFontBold        INTEGER,
    ContFontItalic      INTEGER,
    ContFontUnderLine   INTEGER
);
INSERT INTO PrnFormat VALUES (
    '缺省报表格式', ',缺省报表格式,', ',,', ',,', ',,', ',[第几页][共几页],',
    2.5, 2.5, 2, 2, 1.5, 1.5, -1, 0,
    '111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111',
    0, 0, 0,
    '宋体', 9, 0, 0, 0,
    '宋体', 9, 0, 0, 0,
    '宋体', 16, -1, 0, 0,
    '宋体', 10, 0, 0, 0,
    '宋体', 10, 0, 0, 0,
    '宋体', 10, -1, 0, 0,
    '宋体', 9, 0, 0, 0);

-- Printed column widths (cm) of each report, one row per grid column from "0".
CREATE TABLE PrnColsWidth (
    for_id      TEXT NOT NULL COLLATE NOCASE,
    for_no      TEXT NOT NULL,
    ColWidth    REAL,
    PRIMARY KEY (for_id, for_no)
);

-- Code editors: a national-standard code in use by a class is found through this index.
CREATE INDEX fix_code_gb ON fix_code (gb_code);

-- Federation statistics tables: their keys and the unit columns the unit register rewrites.
CREATE TABLE TjUnitType (
    UnitType     INTEGER NOT NULL PRIMARY KEY,
    UnitTypeName TEXT
);
-- The affiliated units' kinds, one per table of the statistics workbook that names one.
INSERT INTO TjUnitType (UnitType, UnitTypeName)
    SELECT * FROM (VALUES (1, '疗休养院'), (2, '报社'), (3, '工人体育馆'), (4, '文化宫俱乐部'), (5, '国际海员俱乐部'),
                          (6, '职工旅行社'), (7, '工会院校'), (8, '工会职工学校'), (9, '工会宾馆饭店'))
    WHERE NOT EXISTS (SELECT 1 FROM TjUnitType);
CREATE TABLE TjZcQk (
    TjYear    TEXT NOT NULL,
    UnitCode  TEXT NOT NULL COLLATE NOCASE,
    UnitName  TEXT,
    JyLx      TEXT NOT NULL,
    IfSum     TEXT NOT NULL,
    UnitLevel INTEGER NOT NULL DEFAULT 0,
    Sydws1 REAL DEFAULT 0, Sydws2 REAL DEFAULT 0, Sydws3 REAL DEFAULT 0, Sydws4 REAL DEFAULT 0, Sydws5 REAL DEFAULT 0,
    Tjdws1 REAL DEFAULT 0, Tjdws2 REAL DEFAULT 0, Tjdws3 REAL DEFAULT 0, Tjdws4 REAL DEFAULT 0, Tjdws5 REAL DEFAULT 0,
    ZcZe1 REAL DEFAULT 0, ZcZe2 REAL DEFAULT 0, ZcZe3 REAL DEFAULT 0, ZcZe4 REAL DEFAULT 0, ZcZe5 REAL DEFAULT 0,
    KvEl1 REAL DEFAULT 0, KvEl2 REAL DEFAULT 0, KvEl3 REAL DEFAULT 0, KvEl4 REAL DEFAULT 0, KvEl5 REAL DEFAULT 0,
    GyZc1 REAL DEFAULT 0, GyZc2 REAL DEFAULT 0, GyZc3 REAL DEFAULT 0, GyZc4 REAL DEFAULT 0, GyZc5 REAL DEFAULT 0,
    FzZe1 REAL DEFAULT 0, FzZe2 REAL DEFAULT 0, FzZe3 REAL DEFAULT 0, FzZe4 REAL DEFAULT 0, FzZe5 REAL DEFAULT 0,
    Jzc1 REAL DEFAULT 0, Jzc2 REAL DEFAULT 0, Jzc3 REAL DEFAULT 0, Jzc4 REAL DEFAULT 0, Jzc5 REAL DEFAULT 0,
    ZyTd1 REAL DEFAULT 0, ZyTd2 REAL DEFAULT 0, ZyTd3 REAL DEFAULT 0, ZyTd4 REAL DEFAULT 0, ZyTd5 REAL DEFAULT 0,
    FwJz1 REAL DEFAULT 0, FwJz2 REAL DEFAULT 0, FwJz3 REAL DEFAULT 0, FwJz4 REAL DEFAULT 0, FwJz5 REAL DEFAULT 0,
    GyFc1 REAL DEFAULT 0, GyFc2 REAL DEFAULT 0, GyFc3 REAL DEFAULT 0, GyFc4 REAL DEFAULT 0, GyFc5 REAL DEFAULT 0,
    ZcLs1 REAL DEFAULT 0, ZcLs2 REAL DEFAULT 0, ZcLs3 REAL DEFAULT 0, ZcLs4 REAL DEFAULT 0, ZcLs5 REAL DEFAULT 0,
    SyCq1 REAL DEFAULT 0, SyCq2 REAL DEFAULT 0, SyCq3 REAL DEFAULT 0, SyCq4 REAL DEFAULT 0, SyCq5 REAL DEFAULT 0,
    YcqDj1 REAL DEFAULT 0, YcqDj2 REAL DEFAULT 0, YcqDj3 REAL DEFAULT 0, YcqDj4 REAL DEFAULT 0, YcqDj5 REAL DEFAULT 0,
    PRIMARY KEY (TjYear, UnitCode, IfSum, JyLx)
);
CREATE INDEX TjZcQk_code ON TjZcQk (UnitCode);
CREATE INDEX TjZcQk_level ON TjZcQk (TjYear, UnitLevel, IfSum, UnitCode);
CREATE TABLE TjZcFlQk (
    TjYear    TEXT NOT NULL,
    UnitCode  TEXT NOT NULL COLLATE NOCASE,
    Unitname  TEXT,
    IfSum     TEXT NOT NULL,
    ZcType    TEXT NOT NULL,
    UnitLevel INTEGER NOT NULL DEFAULT 0,
    ZcZe1 REAL DEFAULT 0, ZcZe2 REAL DEFAULT 0, ZcZe3 REAL DEFAULT 0, ZcZe4 REAL DEFAULT 0, ZcZe5 REAL DEFAULT 0,
    PRIMARY KEY (TjYear, UnitCode, IfSum, ZcType)
);
CREATE INDEX TjZcFlQk_code ON TjZcFlQk (UnitCode);
CREATE INDEX TjZcFlQk_level ON TjZcFlQk (TjYear, UnitLevel, IfSum, UnitCode);
CREATE TABLE TjFsDw (
    TjYear    TEXT NOT NULL,
    UnitCode  TEXT NOT NULL COLLATE NOCASE,
    Unitname  TEXT,
    UnitType  INTEGER NOT NULL,
    IfSum     TEXT NOT NULL,
    UnitLevel INTEGER NOT NULL DEFAULT 0,
    JyZcZe REAL DEFAULT 0, JyKvEl REAL DEFAULT 0, JyFzZe REAL DEFAULT 0, JyJzc REAL DEFAULT 0, JyTdMj REAL DEFAULT 0,
    JyFwJz REAL DEFAULT 0, FJyZcZe REAL DEFAULT 0, FJyKvEl REAL DEFAULT 0, FJyFzZe REAL DEFAULT 0, FJyJzc REAL DEFAULT 0,
    FJyTdMj REAL DEFAULT 0, FJyFwJz REAL DEFAULT 0,
    PRIMARY KEY (TjYear, UnitCode, UnitType, IfSum)
);
CREATE INDEX TjFsDw_code ON TjFsDw (UnitCode);
CREATE INDEX TjFsDw_level ON TjFsDw (TjYear, UnitLevel, IfSum, UnitCode);

-- Code lists kept by their list editors, and the user-defined items of the asset card.
CREATE TABLE dept_info (
    dept_id   TEXT NOT NULL COLLATE NOCASE PRIMARY KEY,
    dept_name TEXT,
    manager   TEXT
);
CREATE TABLE fix_used (
    code      TEXT NOT NULL COLLATE NOCASE PRIMARY KEY,
    used_type TEXT NOT NULL COLLATE NOCASE UNIQUE
);
-- add_flag: 'a' increase, 'd' decrease, 'e' value change, 'g' depreciation.
CREATE TABLE fix_chan_type (
    code      TEXT NOT NULL COLLATE NOCASE PRIMARY KEY,
    chan_type TEXT NOT NULL COLLATE NOCASE UNIQUE,
    add_flag  TEXT,
    v_type    TEXT,
    abstracts TEXT,
    acc_id    TEXT
);
-- card_type '0' built-in items, '1' the user's; each user item is a column of fix_card.
-- item_id: the item's own identity, which a deletion and a remaking change: taken from the
-- sequence of fix_card_item_ids, which never gives a number twice, as the row is inserted (the
-- data file's own rule, installed as it opens).
CREATE TABLE fix_card_items (
    card_code     TEXT NOT NULL COLLATE NOCASE PRIMARY KEY,
    card_name     TEXT NOT NULL COLLATE NOCASE UNIQUE,
    card_datatype TEXT,
    card_datalen  INTEGER NOT NULL DEFAULT 60,
    card_type     TEXT NOT NULL DEFAULT '1',
    card_table    TEXT NOT NULL DEFAULT 'fix_card',
    item_id       INTEGER
);
CREATE UNIQUE INDEX fix_card_items_item_id ON fix_card_items (item_id);
CREATE TABLE fix_card_item_ids (id INTEGER PRIMARY KEY AUTOINCREMENT);

-- The asset card: paging by state and card code, and the tables the card editor reads or
-- carries a renumbered or deleted card into (each kept by its own subsystem, which may
-- define it first).
CREATE INDEX fix_card_state_code ON fix_card (fix_state, CardCode);
CREATE INDEX fix_change_card_sno ON fix_change (card, sno);
CREATE TABLE IF NOT EXISTS BAddBCard (BillCode TEXT COLLATE NOCASE, BillNo INTEGER, card TEXT COLLATE NOCASE);
CREATE TABLE IF NOT EXISTS BConsCard (BillCode TEXT COLLATE NOCASE, BillNo INTEGER, card TEXT COLLATE NOCASE);
CREATE TABLE IF NOT EXISTS BSelfCard (BillCode TEXT COLLATE NOCASE, card TEXT COLLATE NOCASE);
CREATE INDEX IF NOT EXISTS BAddBCard_card ON BAddBCard (card);
CREATE INDEX IF NOT EXISTS BConsCard_card ON BConsCard (card);
CREATE INDEX IF NOT EXISTS BSelfCard_card ON BSelfCard (card);
CREATE TABLE IF NOT EXISTS BDelB (
    BillCode    TEXT NOT NULL COLLATE NOCASE PRIMARY KEY,
    DelDate     TEXT,
    dept_id     TEXT,
    BillType    TEXT,
    Attis       REAL NOT NULL DEFAULT 0,
    UnitPer     TEXT,
    AssetPer    TEXT,
    WareHouPer  TEXT,
    UsePer      TEXT,
    IsDec       INTEGER NOT NULL DEFAULT 0
);
CREATE TABLE IF NOT EXISTS BDelBInfo (
    BillCode    TEXT NOT NULL COLLATE NOCASE,
    BillNo      INTEGER NOT NULL,
    Card        TEXT COLLATE NOCASE,
    AsseUse     TEXT,
    AsseNote    TEXT,
    PRIMARY KEY (BillCode, BillNo)
);
CREATE INDEX IF NOT EXISTS BDelBInfo_card ON BDelBInfo (Card);
CREATE TABLE IF NOT EXISTS fix_work (
    copyyear    TEXT NOT NULL,
    copy_month  TEXT NOT NULL,
    card        TEXT NOT NULL COLLATE NOCASE,
    work_month  REAL NOT NULL DEFAULT 0,
    work_sum    REAL NOT NULL DEFAULT 0,
    PRIMARY KEY (card, copyyear, copy_month)
);
-- The depreciation run reads one period's workload rows.
CREATE INDEX IF NOT EXISTS fix_work_period ON fix_work (copyyear, copy_month);

-- Tables of the accounting and inventory products that share the data file; this program
-- reads them (pickers, card vouchers, ledger check) and the table transfer moves them.
-- Chart of accounts: checktype1..6 name the auxiliary checks of an account ("部门" ...),
-- check_flag 1 marks an account with any check; acc_name is the name under its other
-- spelling.
CREATE TABLE acc_chart (
    acc_id      TEXT NOT NULL COLLATE NOCASE PRIMARY KEY,
    acc_comment TEXT,
    acc_name    TEXT GENERATED ALWAYS AS (acc_comment) VIRTUAL,
    sub_id_flag INTEGER NOT NULL DEFAULT 0,
    if_debit    INTEGER NOT NULL DEFAULT -1,
    check_flag  INTEGER NOT NULL DEFAULT 0,
    checktype1  TEXT,
    checktype2  TEXT,
    checktype3  TEXT,
    checktype4  TEXT,
    checktype5  TEXT,
    checktype6  TEXT,
    fc_flag     INTEGER NOT NULL DEFAULT 0,
    cur_id      TEXT,
    check_type  TEXT,
    check_item  TEXT
);
-- The items of each auxiliary check type; code and name come first.
CREATE TABLE check_items (
    check_item      TEXT NOT NULL COLLATE NOCASE,
    check_item_name TEXT,
    check_type      TEXT NOT NULL,
    PRIMARY KEY (check_type, check_item)
);
-- Monthly balances of the general ledger per account.
CREATE TABLE ledger (
    acc_id     TEXT NOT NULL COLLATE NOCASE,
    copy_month TEXT NOT NULL,
    bal_os     REAL NOT NULL DEFAULT 0,
    this_od    REAL NOT NULL DEFAULT 0,
    this_oc    REAL NOT NULL DEFAULT 0,
    PRIMARY KEY (acc_id, copy_month)
);
-- Named settings of the vouchers, such as "固定资产缺省入帐科目", each an account.
CREATE TABLE sys_vouch_seted (
    item   TEXT NOT NULL PRIMARY KEY,
    acc_id TEXT
);
-- Vouchers (headers and lines) and the drafts the asset card writes for them.
CREATE TABLE vouchs (
    v_type     TEXT NOT NULL,
    copy_month TEXT NOT NULL,
    v_no       INTEGER NOT NULL,
    v_date     TEXT,
    operator   TEXT,
    ma_flag    TEXT,
    TableName  TEXT,
    tablewhere TEXT,
    PRIMARY KEY (v_type, copy_month, v_no)
);
CREATE TABLE vouch_info (
    v_type       TEXT NOT NULL,
    copy_month   TEXT NOT NULL,
    v_no         INTEGER NOT NULL,
    d_no         INTEGER NOT NULL,
    abs_text     TEXT,
    acc_id       TEXT,
    amt_debit    REAL NOT NULL DEFAULT 0,
    amt_credit   REAL NOT NULL DEFAULT 0,
    amt_debit_f  REAL NOT NULL DEFAULT 0,
    amt_credit_f REAL NOT NULL DEFAULT 0,
    exch_rate    REAL NOT NULL DEFAULT 1,
    dept_id      TEXT,
    PRIMARY KEY (v_type, copy_month, v_no, d_no)
);
CREATE TABLE vouchs_temp (
    v_type     TEXT,
    copy_month TEXT,
    v_no       INTEGER,
    v_date     TEXT,
    operator   TEXT,
    ma_flag    TEXT,
    TableName  TEXT,
    tablewhere TEXT
);
CREATE TABLE vouch_info_temp (
    v_type       TEXT,
    copy_month   TEXT,
    v_no         INTEGER,
    d_no         INTEGER,
    abs_text     TEXT,
    acc_id       TEXT,
    amt_debit    REAL NOT NULL DEFAULT 0,
    amt_credit   REAL NOT NULL DEFAULT 0,
    amt_debit_f  REAL NOT NULL DEFAULT 0,
    amt_credit_f REAL NOT NULL DEFAULT 0,
    exch_rate    REAL NOT NULL DEFAULT 1,
    dept_id      TEXT
);
-- Stock categories (fifdetail 1 for a category without sub-categories), stock items and
-- the products that have a structure; code and name come first.
CREATE TABLE icitemtype (
    ftypeid   TEXT NOT NULL COLLATE NOCASE PRIMARY KEY,
    fname     TEXT,
    fifdetail INTEGER NOT NULL DEFAULT 1
);
CREATE TABLE icitem (
    fitemid   TEXT NOT NULL COLLATE NOCASE PRIMARY KEY,
    FItemname TEXT,
    ftypeid   TEXT COLLATE NOCASE
);
CREATE TABLE ProductStructure (
    CPSPCode TEXT NOT NULL COLLATE NOCASE PRIMARY KEY
);

-- Entry bills: the increase bill (header and lines) and the self-made asset report (one row
-- a report); the card links are read by bill number to refuse changing a carded bill.
CREATE TABLE IF NOT EXISTS BAddB (
    BillCode    TEXT NOT NULL COLLATE NOCASE PRIMARY KEY,
    ADDate      TEXT,
    Attis       REAL NOT NULL DEFAULT 0,
    UnitPer     TEXT,
    AssetPer    TEXT,
    WareHouPer  TEXT
);
CREATE TABLE IF NOT EXISTS BAddBInfo (
    BillCode    TEXT NOT NULL COLLATE NOCASE,
    BillNo      INTEGER NOT NULL,
    AssetType   TEXT COLLATE NOCASE,
    AssetName   TEXT,
    AsseSpec    TEXT,
    AsseUnit    TEXT,
    Numb        REAL NOT NULL DEFAULT 0,
    Price       REAL NOT NULL DEFAULT 0,
    AsseMoney   REAL NOT NULL DEFAULT 0,
    AsseSource  TEXT,
    AsseNote    TEXT,
    PRIMARY KEY (BillCode, BillNo)
);
CREATE INDEX IF NOT EXISTS BAddBInfo_BillCode ON BAddBInfo (BillCode);
CREATE TABLE IF NOT EXISTS BSelfAssetIn (
    BillCode    TEXT NOT NULL COLLATE NOCASE PRIMARY KEY,
    dept_id     TEXT COLLATE NOCASE,
    Attis       REAL NOT NULL DEFAULT 0,
    Principal1  TEXT,
    TransPer1   TEXT,
    CwDate      TEXT,
    Principal2  TEXT,
    TransPer2   TEXT,
    ZcDate      TEXT,
    Principal3  TEXT,
    TransPer3   TEXT,
    JjDate      TEXT,
    AssetName   TEXT,
    AssetType   TEXT COLLATE NOCASE,
    AsseSpec    TEXT,
    planDate    TEXT,
    planUnit    TEXT,
    planNum     REAL,
    planPrice   REAL,
    planM       REAL,
    planMan     TEXT,
    FactUnit    TEXT,
    FactNum     REAL,
    FactPrice   REAL,
    FactM       REAL,
    FactDate    TEXT,
    MaterM      REAL,
    ManM        REAL,
    OthM        REAL,
    TotalM      REAL,
    Notes       TEXT
);
-- The construction-completion bill: no line column is ever Null (card generation adds the
-- four funding amounts in SQL).
CREATE TABLE IF NOT EXISTS BConStru (
    BillCode    TEXT NOT NULL COLLATE NOCASE PRIMARY KEY,
    dept_id     TEXT COLLATE NOCASE,
    Attis       REAL NOT NULL DEFAULT 0,
    Principal1  TEXT,
    TransPer1   TEXT,
    CwDate      TEXT,
    Principal2  TEXT,
    TransPer2   TEXT,
    ZcDate      TEXT,
    Principal3  TEXT,
    TransPer3   TEXT,
    JjDate      TEXT
);
CREATE TABLE IF NOT EXISTS BConStruInfo (
    BillCode    TEXT NOT NULL COLLATE NOCASE,
    BillNo      INTEGER NOT NULL,
    AssetType   TEXT COLLATE NOCASE,
    AssetName   TEXT NOT NULL DEFAULT '',
    AsseUnit    TEXT NOT NULL DEFAULT '',
    StruArea    REAL NOT NULL DEFAULT 0,
    GovtM       REAL NOT NULL DEFAULT 0,
    UnionM      REAL NOT NULL DEFAULT 0,
    SelfM       REAL NOT NULL DEFAULT 0,
    OthM        REAL NOT NULL DEFAULT 0,
    SoilNo      TEXT NOT NULL DEFAULT '',
    HouseNo     TEXT NOT NULL DEFAULT '',
    Used        TEXT NOT NULL DEFAULT '',
    Notes       TEXT NOT NULL DEFAULT '',
    PRIMARY KEY (BillCode, BillNo)
);
CREATE INDEX IF NOT EXISTS BAddBCard_bill ON BAddBCard (BillCode, BillNo);
CREATE INDEX IF NOT EXISTS BSelfCard_bill ON BSelfCard (BillCode);
CREATE INDEX IF NOT EXISTS BConsCard_bill ON BConsCard (BillCode, BillNo);

-- Census assets staged for initial cards, one row per unit, census type and asset code;
-- IfIn 1 once the row's cards exist. Amounts in yuan.
CREATE TABLE IF NOT EXISTS ZcPcIn (
    UnitCode    TEXT NOT NULL,
    TypeCode    TEXT NOT NULL,
    AssetCode   TEXT NOT NULL,
    code        TEXT,
    e_name      TEXT,
    E_Type      TEXT,
    E_Unit      TEXT,
    used_type   TEXT,
    add_type    TEXT,
    Dept_Id     TEXT,
    acc_date    TEXT,
    start_date  TEXT,
    add_date    TEXT,
    Value0      REAL,
    dec0        REAL,
    numb        REAL,
    fix_dj      REAL,
    IfIn        INTEGER NOT NULL DEFAULT 0,
    PRIMARY KEY (UnitCode, TypeCode, AssetCode)
);

-- The whole name and model of a staged row whose e_name or E_Type holds one cut: apart, so that
-- listing the staged rows never reads through a long text.
CREATE TABLE IF NOT EXISTS ZcPcInWhole (
    UnitCode    TEXT NOT NULL,
    TypeCode    TEXT NOT NULL,
    AssetCode   TEXT NOT NULL,
    e_name      TEXT,
    E_Type      TEXT,
    PRIMARY KEY (UnitCode, TypeCode, AssetCode)
);

-- Card queries: the field catalogue of the condition builder (rows in the order offered;
-- saved schemes keep positions in it) and the builder's saved schemes, 31 list positions
-- (-1 none) and six typed values each.
CREATE TABLE assefind (
    billname  TEXT COLLATE NOCASE,
    TableName TEXT,
    colname1  TEXT,
    colname   TEXT,
    coltype   TEXT,
    codeTname TEXT,
    codeTwhe  TEXT
);
INSERT INTO assefind (billname, TableName, colname1, colname, coltype, codeTname, codeTwhe) VALUES
    ('fix_card', 'fix_card', '资产编号', 'card', 'varchar', NULL, NULL),
    ('fix_card', 'fix_card', '卡片编号', 'CardCode', 'varchar', NULL, NULL),
    ('fix_card', 'fix_card', '资产类别', 'code', 'varchar', 'fix_code', 'select code, code || '' '' || name from fix_code order by code'),
    ('fix_card', 'fix_card', '资产名称', 'e_name', 'varchar', NULL, NULL),
    ('fix_card', 'fix_card', '规格型号', 'E_Type', 'varchar', NULL, NULL),
    ('fix_card', 'fix_card', '资产单位', 'E_Unit', 'varchar', NULL, NULL),
    ('fix_card', 'fix_card', '使用部门', 'Dept_Id', 'varchar', 'dept_info', 'select dept_id, dept_id || '' '' || dept_name from dept_info order by dept_id'),
    ('fix_card', 'fix_card', '使用情况', 'used_type', 'varchar', 'fix_used', 'select used_type, used_type from fix_used order by code'),
    ('fix_card', 'fix_card', '存放地点', 'e_place', 'varchar', NULL, NULL),
    ('fix_card', 'fix_card', '保管人员', 'user_man', 'varchar', NULL, NULL),
    ('fix_card', 'fix_card', '资产负责人', 'Manager', 'varchar', NULL, NULL),
    ('fix_card', 'fix_card', '填卡人', 'operator', 'varchar', NULL, NULL),
    ('fix_card', 'fix_card', '增加方式', 'add_type', 'varchar', 'fix_chan_type', 'select chan_type, chan_type from fix_chan_type where add_flag = ''a'' order by code'),
    ('fix_card', 'fix_card', '增加日期', 'add_date', 'datetime', NULL, NULL),
    ('fix_card', 'fix_card', '入账日期', 'acc_date', 'datetime', NULL, NULL),
    ('fix_card', 'fix_card', '启用日期', 'start_date', 'datetime', NULL, NULL),
    ('fix_card', 'fix_card', '减少方式', 'dec_type', 'varchar', 'fix_chan_type', 'select chan_type, chan_type from fix_chan_type where add_flag = ''d'' order by code'),
    ('fix_card', 'fix_card', '减少日期', 'dec_date', 'datetime', NULL, NULL),
    ('fix_card', 'fix_card', '折旧方法', 'dec_method', 'varchar', NULL, NULL),
    ('fix_card', 'fix_card', '原值', 'Value0', 'money', NULL, NULL),
    ('fix_card', 'fix_card', '现值', 'value', 'money', NULL, NULL),
    ('fix_card', 'fix_card', '累计折旧', 'dec', 'money', NULL, NULL),
    ('fix_card', 'fix_card', '期初累计折旧', 'dec0', 'money', NULL, NULL),
    ('fix_card', 'fix_card', '使用年限(月)', 'year_total', 'int', NULL, NULL),
    ('fix_card', 'fix_card', '残值率(%)', 'sal_ratio', 'numeric', NULL, NULL),
    ('fix_card', 'fix_card', '数量', 'numb', 'numeric', NULL, NULL),
    ('fix_card', 'fix_card', '单价', 'fix_dj', 'money', NULL, NULL);
CREATE TABLE Querys (
    QueryName TEXT,
    QueryBill TEXT,
    Ljgx0 INTEGER, Ljgx1 INTEGER, Ljgx2 INTEGER, Ljgx3 INTEGER, Ljgx4 INTEGER, Ljgx5 INTEGER,
    Yxj0 INTEGER, Yxj1 INTEGER, Yxj2 INTEGER, Yxj3 INTEGER, Yxj4 INTEGER, Yxj5 INTEGER, Yxj6 INTEGER,
    Bjnr0 INTEGER, Bjnr1 INTEGER, Bjnr2 INTEGER, Bjnr3 INTEGER, Bjnr4 INTEGER, Bjnr5 INTEGER,
    Bjgx0 INTEGER, Bjgx1 INTEGER, Bjgx2 INTEGER, Bjgx3 INTEGER, Bjgx4 INTEGER, Bjgx5 INTEGER,
    Bjz0 INTEGER, Bjz1 INTEGER, Bjz2 INTEGER, Bjz3 INTEGER, Bjz4 INTEGER, Bjz5 INTEGER,
    BjzText0 TEXT, BjzText1 TEXT, BjzText2 TEXT, BjzText3 TEXT, BjzText4 TEXT, BjzText5 TEXT,
    BjnrCol0 TEXT, BjnrCol1 TEXT, BjnrCol2 TEXT, BjnrCol3 TEXT, BjnrCol4 TEXT, BjnrCol5 TEXT,
    BjzCode0 TEXT, BjzCode1 TEXT, BjzCode2 TEXT, BjzCode3 TEXT, BjzCode4 TEXT, BjzCode5 TEXT
);
CREATE INDEX Querys_name ON Querys (QueryBill, QueryName);

-- Approval bills (scrap and loss, transfer and sale, stocktaking surplus and deficit): headers keyed by unit(s) and number,
-- rows by the header's key and the line number; written by their windows and by receiving.
CREATE TABLE BBpBfBs (
    BpUnit     TEXT NOT NULL COLLATE NOCASE,
    Attis      REAL,
    BillCode   TEXT NOT NULL COLLATE NOCASE,
    Ledger1    TEXT,
    Principal1 TEXT,
    Date1      DATE,
    Ledger2    TEXT,
    TransPer2  TEXT,
    Date2      DATE,
    Principal3 TEXT,
    TransPer3  TEXT,
    Date3      DATE,
    Principal4 TEXT,
    TransPer4  TEXT,
    Date4      DATE,
    PRIMARY KEY (BpUnit, BillCode)
);
CREATE TABLE BBpBfBsInfo (
    BillCode  TEXT NOT NULL COLLATE NOCASE,
    BpUnit    TEXT NOT NULL COLLATE NOCASE,
    BillNo    INTEGER NOT NULL,
    AssetType TEXT COLLATE NOCASE,
    AssetName TEXT,
    AsseSpec  TEXT,
    AsseUnit  TEXT,
    AsseNum   REAL,
    price     REAL,
    AsseM     REAL,
    UseTime   TEXT,
    Resume    TEXT,
    AsseNote  TEXT,
    PRIMARY KEY (BpUnit, BillCode, BillNo)
);
CREATE TABLE BBpDbBm (
    BillType   INTEGER,
    OldUnit    TEXT NOT NULL COLLATE NOCASE,
    ReciUnit   TEXT NOT NULL COLLATE NOCASE,
    Attis      REAL,
    BillCode   TEXT NOT NULL COLLATE NOCASE,
    Principal1 TEXT,
    TransPer1  TEXT,
    Date1      DATE,
    Ledger2    TEXT,
    Principal2 TEXT,
    Date2      DATE,
    Ledger3    TEXT,
    Principal3 TEXT,
    TransPer3  TEXT,
    Date3      DATE,
    Reason     TEXT,
    RelaCode   TEXT,
    PRIMARY KEY (OldUnit, ReciUnit, BillCode)
);
CREATE TABLE BBpDbBmInfo (
    BillCode  TEXT NOT NULL COLLATE NOCASE,
    OldUnit   TEXT NOT NULL COLLATE NOCASE,
    ReciUnit  TEXT NOT NULL COLLATE NOCASE,
    BillNo    INTEGER NOT NULL,
    AssetType TEXT COLLATE NOCASE,
    AssetName TEXT,
    AsseSpec  TEXT,
    AsseUnit  TEXT,
    AsseNum   REAL,
    UseTime   TEXT,
    PriceO    REAL,
    PriceN    REAL,
    MoneyO    REAL,
    MoneyN    REAL,
    Notes     TEXT,
    PRIMARY KEY (OldUnit, ReciUnit, BillCode, BillNo)
);
CREATE TABLE BBpPyPk (
    BpUnit     TEXT NOT NULL COLLATE NOCASE,
    BillCode   TEXT NOT NULL COLLATE NOCASE,
    BillType   INTEGER,
    Attis      REAL,
    Ledger1    TEXT,
    Principal1 TEXT,
    Date1      DATE,
    Principal2 TEXT,
    TransPer2  TEXT,
    Date2      DATE,
    Ledger3    TEXT,
    Principal3 TEXT,
    TransPer3  TEXT,
    Date3      DATE,
    Principal4 TEXT,
    TransPer4  TEXT,
    Date4      DATE,
    PRIMARY KEY (BpUnit, BillCode)
);
CREATE TABLE BBpPyPkInfo (
    BpUnit    TEXT NOT NULL COLLATE NOCASE,
    BillCode  TEXT NOT NULL COLLATE NOCASE,
    BillNo    INTEGER NOT NULL,
    AssetType TEXT COLLATE NOCASE,
    AssetName TEXT,
    AsseSpec  TEXT,
    AsseUnit  TEXT,
    price     REAL,
    AccNum    REAL,
    AccM      REAL,
    FactNum   REAL,
    FactM     REAL,
    AddNum    REAL,
    AddM      REAL,
    LoseNum   REAL,
    LoseM     REAL,
    Resume    TEXT,
    PRIMARY KEY (BpUnit, BillCode, BillNo)
);
-- Stepping between approval bills joins head and lines on the number alone.
CREATE INDEX BBpBfBs_code ON BBpBfBs (BillCode);
CREATE INDEX BBpBfBsInfo_code ON BBpBfBsInfo (BillCode);
CREATE INDEX BBpDbBm_code ON BBpDbBm (BillCode);
CREATE INDEX BBpDbBmInfo_code ON BBpDbBmInfo (BillCode);
CREATE INDEX BBpPyPk_code ON BBpPyPk (BillCode);
CREATE INDEX BBpPyPkInfo_code ON BBpPyPkInfo (BillCode);

-- Units keeping an asset statistics workbook in a year (own, affiliated and received units)
CREATE TABLE UpUnitZcqkb (
    UnitYear  TEXT NOT NULL,
    UnitCode  TEXT NOT NULL,
    UnitName  TEXT,
    UnitLevel INTEGER,
    PRIMARY KEY (UnitYear, UnitCode)
);

-- Units whose card lists this unit keeps (own unit and the units of received card packages)
CREATE TABLE UpUnit (
    UnitCode  TEXT NOT NULL COLLATE NOCASE PRIMARY KEY,
    UnitName  TEXT,
    UnitLevel INTEGER
);

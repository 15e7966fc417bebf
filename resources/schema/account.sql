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

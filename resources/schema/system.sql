-- The system database: users, their rights, the account sets and the usage log.
-- Text that users type is compared without regard to case, as the desktop database did,
-- so ids and names are declared COLLATE NOCASE.

CREATE TABLE sysusers (
    user_id   TEXT NOT NULL COLLATE NOCASE PRIMARY KEY,
    cname     TEXT COLLATE NOCASE,
    password  TEXT
);

CREATE TABLE userfuns (
    user_id   TEXT NOT NULL COLLATE NOCASE,
    copy_id   TEXT NOT NULL COLLATE NOCASE,
    fun_id    TEXT NOT NULL COLLATE NOCASE,
    IsRead    INTEGER NOT NULL DEFAULT 0,
    IsWrite   INTEGER NOT NULL DEFAULT 0,
    PRIMARY KEY (user_id, copy_id, fun_id)
);

CREATE TABLE copys (
    copy_id   TEXT NOT NULL COLLATE NOCASE PRIMARY KEY,
    copy_name TEXT
);

CREATE TABLE copyinfo (
    copy_id   TEXT NOT NULL COLLATE NOCASE PRIMARY KEY,
    datafile  TEXT,
    dele_flag INTEGER NOT NULL DEFAULT 0,
    endday    TEXT DEFAULT '本月底'
);

CREATE TABLE syslogs (
    log_id    INTEGER PRIMARY KEY AUTOINCREMENT,
    user_id   TEXT COLLATE NOCASE,
    in_date   TEXT,
    out_date  TEXT,
    fun_id    TEXT COLLATE NOCASE,
    copy_id   TEXT COLLATE NOCASE,
    copy_year TEXT
);

-- Administrative regions: six-digit codes, the level carried by the code alone.
CREATE TABLE xzq (
    XzqBm     TEXT NOT NULL PRIMARY KEY,
    xzqmc     TEXT
);

-- The lists a unit starts its books from: the ways an asset comes in ('a') and goes out
-- ('d'), listed by code, and the usage states. Card generation proposes "使用中" and looks
-- for the way in "自制自建", so both are here by those names.
INSERT INTO fix_chan_type (code, chan_type, add_flag) VALUES
    ('11', '购入', 'a'),
    ('12', '自制自建', 'a'),
    ('13', '调入', 'a'),
    ('14', '接受捐赠', 'a'),
    ('15', '盘盈', 'a'),
    ('16', '投资者投入', 'a'),
    ('17', '融资租入', 'a'),
    ('18', '其他增加', 'a'),
    ('21', '出售', 'd'),
    ('22', '报废', 'd'),
    ('23', '报损', 'd'),
    ('24', '调出', 'd'),
    ('25', '盘亏', 'd'),
    ('26', '对外捐赠', 'd'),
    ('27', '对外投资', 'd'),
    ('28', '其他减少', 'd');
INSERT INTO fix_used (code, used_type) VALUES
    ('01', '使用中'),
    ('02', '未使用'),
    ('03', '不需用'),
    ('04', '封存'),
    ('05', '出租'),
    ('06', '季节性停用'),
    ('07', '大修理停用');

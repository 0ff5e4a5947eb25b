-- Rows of a new business database.

-- The administrator, active, may log in, with an empty password.
INSERT INTO aa_staff (
  staffid, tablecode, name, namecode, phone, sex, place, education, professional, school, job,
  department_name, idcard, zip, adr, wxcode, e_mail, qq, remark,
  useflag, loginflag, zg_flag, kj_flag, sk_flag, ywy_flag, gly_flag,
  updateop, loginpwd, idlemin, printpreview, defaultprint)
VALUES (
  1, '0001', '管理员', 'GLY', '', '', '', '', '', '', '',
  '', '', '', '', '', '', '', '',
  0, 1, 0, 0, 0, 0, 1,
  '', '', 0, 0, 0);

-- Stored schema version.
INSERT INTO xt_accountset (accountsetid, cfgkey, name, cfgvalues, remark, typeflag)
VALUES (99, 'dbver', '数据库版本', '5', '', 1);

-- Numbering rules. Notes restart their serial every day (SH + yyyymmdd + 0001).
INSERT INTO xt_billconfig (
  billconfigid, billtype, tablename, billmark, codetype, separator, startno,
  dateseparator, notype, departmentlimit, example)
VALUES
  (1, '产品资料', 'aa_goods', 'CP', '自定义', '', '0001', 0, 0, 0, 'CP0001'),
  (2, '客户资料', 'aa_company', 'KH', '自定义', '', '0001', 0, 0, 0, 'KH0001'),
  (3, '员工资料', 'aa_staff', '', '自定义', '', '0001', 0, 0, 0, '0001'),
  (4, '送货单', 'ss_sale', 'SH', '年月日', '', '0001', 0, 1, 0, 'SH202501010001'),
  (5, '送货单(导入)', 'ss_sale', 'DR', '年月日', '', '0001', 0, 1, 0, 'DR202501010001');

-- Remembered login: nothing remembered.
INSERT INTO xt_userloginpwd (userloginpwdid, name, pwd) VALUES (1, '', '');

-- Company information.
INSERT INTO xt_userinfo (userinfoid, username, linkman, phone, fax, zip, adr, remark)
VALUES (1, 'Tolvane', '', '', '', '', '', '');

-- Key counters for the rows above.
INSERT INTO xt_tablekey (tablename, maxkey)
VALUES
  ('aa_staff', 1),
  ('xt_userinfo', 1),
  ('xt_userloginpwd', 1),
  ('xt_billconfig', 5),
  ('xt_accountset', 99);

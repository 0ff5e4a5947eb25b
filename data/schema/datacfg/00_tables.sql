-- Business data (TP_datacfg9.1.mdb).
--
-- Keys are handed out by the program from xt_tablekey, never by the database,
-- except aa_stafflvcfg.stafflvcfgid. Text compares without regard to case.
-- Yes/No columns hold 1 or 0. Width comments give the least width the editors
-- need; SQLite does not enforce them. Indexes, search tables and triggers are
-- derived from the data and defined in ../derived/.

-- Delivery-note headers.
CREATE TABLE ss_sale (
  saleid INTEGER PRIMARY KEY,
  billcode TEXT COLLATE NOCASE, -- >= 50
  billdate DATE,
  billsource INTEGER,
  billtype INTEGER,
  billstate INTEGER DEFAULT 0, -- 0 normal, 1 audited, 2 voided
  op_name TEXT COLLATE NOCASE,
  companyid INTEGER,
  kh_name TEXT COLLATE NOCASE,
  linkman TEXT COLLATE NOCASE, -- >= 50
  phone TEXT COLLATE NOCASE, -- >= 100
  adr TEXT COLLATE NOCASE, -- >= 100
  pactno TEXT COLLATE NOCASE, -- >= 50
  m_orderno TEXT COLLATE NOCASE, -- >= 50
  invoiceno TEXT COLLATE NOCASE, -- >= 50
  shph_name TEXT COLLATE NOCASE,
  jhfs_name TEXT COLLATE NOCASE,
  shch_name TEXT COLLATE NOCASE,
  zg_name TEXT COLLATE NOCASE,
  kj_name TEXT COLLATE NOCASE,
  skr_name TEXT COLLATE NOCASE,
  ywy_name TEXT COLLATE NOCASE,
  department_name TEXT COLLATE NOCASE,
  skfs_name TEXT COLLATE NOCASE,
  m_remark TEXT COLLATE NOCASE, -- >= 255
  totalqty REAL,
  totalmarea REAL,
  totalweight REAL,
  totaltaxamt REAL,
  totalamt REAL,
  totalcostamt REAL,
  totalprofit REAL,
  m_t_fuserdef1 REAL,
  m_t_fuserdef2 REAL,
  m_t_fuserdef3 REAL,
  cnamt TEXT COLLATE NOCASE,
  f1 TEXT COLLATE NOCASE,
  j1 TEXT COLLATE NOCASE,
  y1 TEXT COLLATE NOCASE,
  s1 TEXT COLLATE NOCASE,
  b1 TEXT COLLATE NOCASE,
  q1 TEXT COLLATE NOCASE,
  w1 TEXT COLLATE NOCASE,
  sw1 TEXT COLLATE NOCASE,
  bw1 TEXT COLLATE NOCASE,
  qw1 TEXT COLLATE NOCASE,
  yy1 TEXT COLLATE NOCASE,
  sy1 TEXT COLLATE NOCASE,
  by1 TEXT COLLATE NOCASE,
  qy1 TEXT COLLATE NOCASE,
  printqty INTEGER DEFAULT 0,
  zf_name TEXT COLLATE NOCASE DEFAULT '',
  zfdate DATETIME
);

-- Delivery-note rows.
CREATE TABLE ss_saledetail (
  saledetailid INTEGER PRIMARY KEY,
  saleid INTEGER,
  goodsid INTEGER,
  tablecode TEXT COLLATE NOCASE,
  name TEXT COLLATE NOCASE,
  goodsmodal TEXT COLLATE NOCASE,
  texture_name TEXT COLLATE NOCASE,
  parea_name TEXT COLLATE NOCASE,
  unit_name TEXT COLLATE NOCASE,
  brand_name TEXT COLLATE NOCASE,
  color_name TEXT COLLATE NOCASE,
  store_name TEXT COLLATE NOCASE,
  packingtype_name TEXT COLLATE NOCASE,
  approvalno_name TEXT COLLATE NOCASE,
  batchno TEXT COLLATE NOCASE,
  producdate DATE,
  enddate DATE,
  pdays TEXT COLLATE NOCASE,
  d_orderno TEXT COLLATE NOCASE,
  d_remark TEXT COLLATE NOCASE,
  barcode TEXT COLLATE NOCASE,
  barcodecnt INTEGER,
  qty REAL,
  price REAL,
  disc REAL,
  newprice REAL,
  taxrate REAL,
  taxamt REAL,
  amt REAL,
  costprice REAL,
  costamt REAL,
  profit REAL,
  d_weight REAL,
  t_weight REAL,
  width REAL,
  height REAL,
  d_marea REAL,
  t_marea REAL,
  fuserdef1 REAL,
  fuserdef2 REAL,
  fuserdef3 REAL,
  fuserdef4 REAL,
  fuserdef5 REAL,
  fuserdef6 REAL,
  fuserdef7 REAL,
  fuserdef8 REAL,
  fuserdef9 REAL,
  fuserdef10 REAL,
  fuserdef11 REAL,
  fuserdef12 REAL,
  fuserdef13 REAL,
  fuserdef14 REAL,
  fuserdef15 REAL,
  d_t_fuserdef1 REAL,
  d_t_fuserdef2 REAL,
  d_t_fuserdef3 REAL,
  suserdef1 TEXT COLLATE NOCASE,
  suserdef2 TEXT COLLATE NOCASE,
  suserdef3 TEXT COLLATE NOCASE,
  suserdef4 TEXT COLLATE NOCASE,
  suserdef5 TEXT COLLATE NOCASE,
  suserdef6 TEXT COLLATE NOCASE,
  f1 TEXT COLLATE NOCASE,
  j1 TEXT COLLATE NOCASE,
  y1 TEXT COLLATE NOCASE,
  s1 TEXT COLLATE NOCASE,
  b1 TEXT COLLATE NOCASE,
  q1 TEXT COLLATE NOCASE,
  w1 TEXT COLLATE NOCASE,
  sw1 TEXT COLLATE NOCASE,
  bw1 TEXT COLLATE NOCASE,
  qw1 TEXT COLLATE NOCASE,
  yy1 TEXT COLLATE NOCASE,
  sy1 TEXT COLLATE NOCASE,
  by1 TEXT COLLATE NOCASE,
  qy1 TEXT COLLATE NOCASE,
  rowno INTEGER, -- the row's place on its note from 1; empty on rows stored before and read in key order
  pricedqty REAL, -- the quantity the discounted price was multiplied by for the amount; empty: none told
  amtplaces INTEGER -- the places the amount was rounded to; empty on rows stored before
  -- (No comma in a comment after a column's comma: SQLite drops a last column back to the comma before it.)
);

-- Customers.
CREATE TABLE aa_company (
  companyid INTEGER PRIMARY KEY,
  tablecode TEXT COLLATE NOCASE, -- >= 50
  name TEXT COLLATE NOCASE, -- >= 200
  namecode TEXT COLLATE NOCASE, -- >= 200
  phone TEXT COLLATE NOCASE, -- >= 100
  companytypeid INTEGER,
  linkman TEXT COLLATE NOCASE, -- >= 50
  wxcode TEXT COLLATE NOCASE, -- >= 50
  zip TEXT COLLATE NOCASE, -- >= 10
  adr TEXT COLLATE NOCASE, -- >= 100
  url TEXT COLLATE NOCASE, -- >= 50
  e_mail TEXT COLLATE NOCASE, -- >= 50
  qq TEXT COLLATE NOCASE, -- >= 50
  carea_name TEXT COLLATE NOCASE,
  disc REAL DEFAULT 1,
  useprice INTEGER DEFAULT 0, -- price policy 0..8
  remark TEXT COLLATE NOCASE, -- >= 255
  useflag BOOLEAN DEFAULT 0, -- 1 stopped
  startdate DATE,
  updatetime DATETIME,
  updateop TEXT COLLATE NOCASE
);

-- Customer categories (tree).
CREATE TABLE aa_companytype (
  companytypeid INTEGER PRIMARY KEY,
  parentid INTEGER, -- -1 at the top level
  name TEXT COLLATE NOCASE, -- >= 50
  namecode TEXT COLLATE NOCASE,
  tablecode TEXT COLLATE NOCASE, -- >= 50
  levelcode TEXT COLLATE NOCASE
);

-- Goods categories (tree).
CREATE TABLE aa_goodstype (
  goodstypeid INTEGER PRIMARY KEY,
  parentid INTEGER, -- -1 at the top level
  name TEXT COLLATE NOCASE, -- >= 50
  namecode TEXT COLLATE NOCASE,
  tablecode TEXT COLLATE NOCASE, -- >= 50
  levelcode TEXT COLLATE NOCASE
);

-- Goods.
CREATE TABLE aa_goods (
  goodsid INTEGER PRIMARY KEY,
  name TEXT COLLATE NOCASE, -- >= 200
  namecode TEXT COLLATE NOCASE, -- >= 200
  goodsmodal TEXT COLLATE NOCASE, -- >= 100
  providerno TEXT COLLATE NOCASE, -- >= 50
  goodstypeid INTEGER, -- 0 = none
  texture_name TEXT COLLATE NOCASE,
  parea_name TEXT COLLATE NOCASE,
  unit_name TEXT COLLATE NOCASE,
  brand_name TEXT COLLATE NOCASE,
  color_name TEXT COLLATE NOCASE,
  store_name TEXT COLLATE NOCASE,
  packingtype_name TEXT COLLATE NOCASE,
  approvalno_name TEXT COLLATE NOCASE,
  pdays TEXT COLLATE NOCASE, -- >= 50
  price REAL,
  price2 REAL,
  price3 REAL,
  price4 REAL,
  price5 REAL,
  price6 REAL,
  costprice REAL,
  width REAL,
  height REAL,
  weight REAL,
  barcode TEXT COLLATE NOCASE, -- >= 50
  suserdef1 TEXT COLLATE NOCASE, -- >= 50
  suserdef2 TEXT COLLATE NOCASE, -- >= 50
  suserdef3 TEXT COLLATE NOCASE, -- >= 50
  suserdef4 TEXT COLLATE NOCASE, -- >= 50
  suserdef5 TEXT COLLATE NOCASE, -- >= 50
  suserdef6 TEXT COLLATE NOCASE, -- >= 50
  fuserdef1 REAL,
  fuserdef2 REAL,
  fuserdef3 REAL,
  fuserdef4 REAL,
  fuserdef5 REAL,
  fuserdef6 REAL,
  fuserdef7 REAL,
  fuserdef8 REAL,
  fuserdef9 REAL,
  fuserdef10 REAL,
  fuserdef11 REAL,
  fuserdef12 REAL,
  fuserdef13 REAL,
  fuserdef14 REAL,
  fuserdef15 REAL,
  remark TEXT COLLATE NOCASE, -- >= 255
  useflag BOOLEAN DEFAULT 0, -- 1 disabled
  startdate DATE,
  updatetime DATETIME,
  updateop TEXT COLLATE NOCASE,
  tablecode TEXT COLLATE NOCASE -- >= 50
);

-- Customer prices of goods.
CREATE TABLE aa_goodsprice (
  goodspriceid INTEGER PRIMARY KEY,
  goodsid INTEGER,
  companyid INTEGER,
  price REAL,
  remark TEXT COLLATE NOCASE
);

-- Staff, who are also the operators.
CREATE TABLE aa_staff (
  staffid INTEGER PRIMARY KEY,
  tablecode TEXT COLLATE NOCASE, -- >= 50
  name TEXT COLLATE NOCASE, -- >= 200
  namecode TEXT COLLATE NOCASE, -- >= 200
  phone TEXT COLLATE NOCASE, -- >= 100
  birthday DATE,
  sex TEXT COLLATE NOCASE,
  place TEXT COLLATE NOCASE, -- >= 50
  education TEXT COLLATE NOCASE,
  professional TEXT COLLATE NOCASE, -- >= 50
  school TEXT COLLATE NOCASE, -- >= 50
  job TEXT COLLATE NOCASE, -- >= 50
  department_name TEXT COLLATE NOCASE,
  entrydate DATE,
  leavedate DATE,
  idcard TEXT COLLATE NOCASE, -- >= 50
  zip TEXT COLLATE NOCASE, -- >= 50
  adr TEXT COLLATE NOCASE, -- >= 50
  wxcode TEXT COLLATE NOCASE, -- >= 50
  e_mail TEXT COLLATE NOCASE, -- >= 50
  qq TEXT COLLATE NOCASE, -- >= 50
  remark TEXT COLLATE NOCASE, -- >= 255
  useflag BOOLEAN DEFAULT 0, -- 1 has left
  loginflag BOOLEAN DEFAULT 0,
  zg_flag BOOLEAN DEFAULT 0,
  kj_flag BOOLEAN DEFAULT 0,
  sk_flag BOOLEAN DEFAULT 0,
  ywy_flag BOOLEAN DEFAULT 0,
  gly_flag BOOLEAN DEFAULT 0,
  startdate DATE,
  updatetime DATETIME,
  updateop TEXT COLLATE NOCASE,
  loginpwd TEXT COLLATE NOCASE, -- Argon2id hash; '' or null = no password (only an empty one logs in)
  idlemin INTEGER DEFAULT 0,
  printpreview BOOLEAN DEFAULT 0,
  defaultprint BOOLEAN DEFAULT 0
);

CREATE VIEW v_aa_stafflist AS SELECT * FROM aa_staff;

-- Departments.
CREATE TABLE aa_department (
  departmentid INTEGER PRIMARY KEY,
  name TEXT COLLATE NOCASE, -- >= 200
  namecode TEXT COLLATE NOCASE, -- >= 200
  controller TEXT COLLATE NOCASE, -- >= 50
  billmark TEXT COLLATE NOCASE, -- >= 10
  remark TEXT COLLATE NOCASE, -- >= 255
  useflag BOOLEAN DEFAULT 0 -- 1 stopped
);

-- Code lists: name >= 50; defaultflag 1 = default entry; useflag 1 = disabled.
CREATE TABLE aa_carea (
  careaid INTEGER PRIMARY KEY,
  name TEXT COLLATE NOCASE,
  namecode TEXT COLLATE NOCASE,
  defaultflag BOOLEAN DEFAULT 0,
  useflag BOOLEAN DEFAULT 0
);

CREATE TABLE aa_texture (
  textureid INTEGER PRIMARY KEY,
  name TEXT COLLATE NOCASE,
  namecode TEXT COLLATE NOCASE,
  defaultflag BOOLEAN DEFAULT 0,
  useflag BOOLEAN DEFAULT 0
);

CREATE TABLE aa_parea (
  pareaid INTEGER PRIMARY KEY,
  name TEXT COLLATE NOCASE,
  namecode TEXT COLLATE NOCASE,
  defaultflag BOOLEAN DEFAULT 0,
  useflag BOOLEAN DEFAULT 0
);

CREATE TABLE aa_unit (
  unitid INTEGER PRIMARY KEY,
  name TEXT COLLATE NOCASE,
  namecode TEXT COLLATE NOCASE,
  defaultflag BOOLEAN DEFAULT 0,
  useflag BOOLEAN DEFAULT 0
);

CREATE TABLE aa_brand (
  brandid INTEGER PRIMARY KEY,
  name TEXT COLLATE NOCASE,
  namecode TEXT COLLATE NOCASE,
  defaultflag BOOLEAN DEFAULT 0,
  useflag BOOLEAN DEFAULT 0
);

CREATE TABLE aa_color (
  colorid INTEGER PRIMARY KEY,
  name TEXT COLLATE NOCASE,
  namecode TEXT COLLATE NOCASE,
  defaultflag BOOLEAN DEFAULT 0,
  useflag BOOLEAN DEFAULT 0
);

CREATE TABLE aa_store (
  storeid INTEGER PRIMARY KEY,
  name TEXT COLLATE NOCASE,
  namecode TEXT COLLATE NOCASE,
  defaultflag BOOLEAN DEFAULT 0,
  useflag BOOLEAN DEFAULT 0
);

CREATE TABLE aa_packingtype (
  packingtypeid INTEGER PRIMARY KEY,
  name TEXT COLLATE NOCASE,
  namecode TEXT COLLATE NOCASE,
  defaultflag BOOLEAN DEFAULT 0,
  useflag BOOLEAN DEFAULT 0
);

CREATE TABLE aa_approvalno (
  approvalnoid INTEGER PRIMARY KEY,
  name TEXT COLLATE NOCASE,
  namecode TEXT COLLATE NOCASE,
  defaultflag BOOLEAN DEFAULT 0,
  useflag BOOLEAN DEFAULT 0
);

CREATE TABLE aa_batchno (
  batchnoid INTEGER PRIMARY KEY,
  name TEXT COLLATE NOCASE,
  namecode TEXT COLLATE NOCASE,
  defaultflag BOOLEAN DEFAULT 0,
  useflag BOOLEAN DEFAULT 0
);

CREATE TABLE aa_deliverytype (
  deliverytypeid INTEGER PRIMARY KEY,
  name TEXT COLLATE NOCASE,
  namecode TEXT COLLATE NOCASE,
  defaultflag BOOLEAN DEFAULT 0,
  useflag BOOLEAN DEFAULT 0
);

CREATE TABLE aa_carno (
  carnoid INTEGER PRIMARY KEY,
  name TEXT COLLATE NOCASE,
  namecode TEXT COLLATE NOCASE,
  defaultflag BOOLEAN DEFAULT 0,
  useflag BOOLEAN DEFAULT 0
);

CREATE TABLE aa_chargetype (
  chargetypeid INTEGER PRIMARY KEY,
  name TEXT COLLATE NOCASE,
  namecode TEXT COLLATE NOCASE,
  defaultflag BOOLEAN DEFAULT 0,
  useflag BOOLEAN DEFAULT 0
);

-- Note remarks (typeflag 0) and row remarks (typeflag 1).
CREATE TABLE aa_remark (
  remarkid INTEGER PRIMARY KEY,
  name TEXT COLLATE NOCASE, -- >= 255
  namecode TEXT COLLATE NOCASE, -- >= 255
  typeflag INTEGER DEFAULT 0,
  defaultflag BOOLEAN DEFAULT 0,
  useflag BOOLEAN DEFAULT 0
);

-- Places named by the pickers; no window maintains them.
CREATE TABLE aa_house (
  houseid INTEGER PRIMARY KEY,
  name TEXT COLLATE NOCASE,
  namecode TEXT COLLATE NOCASE,
  useflag BOOLEAN DEFAULT 0
);

-- Per-operator column configuration: the columns of xt_gridcfg (grid file)
-- with the operator's own key and staffid in front.
CREATE TABLE aa_stafflvcfg (
  stafflvcfgid INTEGER PRIMARY KEY AUTOINCREMENT,
  staffid INTEGER,
  gridcfgid INTEGER,
  gridname TEXT COLLATE NOCASE,
  s_truecolname TEXT COLLATE NOCASE,
  s_bycolname TEXT COLLATE NOCASE,
  d_colcaption TEXT COLLATE NOCASE,
  b_colcaption TEXT COLLATE NOCASE,
  e_colcaption TEXT COLLATE NOCASE,
  m_colcaption TEXT COLLATE NOCASE,
  m_colwidth INTEGER,
  m_colno INTEGER,
  m_showflag INTEGER DEFAULT 0,
  d_colwidth INTEGER,
  d_colno INTEGER,
  d_showflag INTEGER DEFAULT 0,
  d_colproperties INTEGER,
  d_readonly BOOLEAN DEFAULT 0,
  d_decimalplaces INTEGER,
  d_coldisplayformat TEXT COLLATE NOCASE,
  d_groupfooter BOOLEAN DEFAULT 0,
  d_groupfooterkind INTEGER,
  d_groupfooterposition INTEGER,
  d_footer BOOLEAN DEFAULT 0,
  d_totalfooterkind INTEGER,
  d_totalfooterposition INTEGER,
  d_popupcontrolflag INTEGER DEFAULT 0
);

-- Print styles; flag 0 delivery note, 1 statement, 2 labels.
CREATE TABLE pr_printcfg (
  printcfgid INTEGER PRIMARY KEY,
  stylename TEXT COLLATE NOCASE, -- >= 50
  DefaultName TEXT COLLATE NOCASE,
  MydefineName TEXT COLLATE NOCASE, -- >= 50
  remark TEXT COLLATE NOCASE, -- >= 50
  PrintFile TEXT COLLATE NOCASE,
  curno INTEGER,
  flag INTEGER DEFAULT 0,
  defaultstyle BOOLEAN DEFAULT 0
);

-- Settings (typeflag 0) and internal rows such as dbver (typeflag 1).
CREATE TABLE xt_accountset (
  accountsetid INTEGER PRIMARY KEY,
  cfgkey TEXT COLLATE NOCASE,
  name TEXT COLLATE NOCASE,
  cfgvalues TEXT COLLATE NOCASE,
  remark TEXT COLLATE NOCASE,
  typeflag INTEGER DEFAULT 0
);

-- Numbering rules: 1 goods, 2 customers, 3 staff, 4 delivery notes,
-- 5 imported delivery notes.
CREATE TABLE xt_billconfig (
  billconfigid INTEGER PRIMARY KEY,
  billtype TEXT COLLATE NOCASE,
  tablename TEXT COLLATE NOCASE,
  billmark TEXT COLLATE NOCASE,
  codetype TEXT COLLATE NOCASE,
  separator TEXT COLLATE NOCASE,
  startno TEXT COLLATE NOCASE, -- only its length counts
  dateseparator BOOLEAN DEFAULT 0,
  notype BOOLEAN DEFAULT 0,
  departmentlimit BOOLEAN DEFAULT 0,
  example TEXT COLLATE NOCASE
);

-- Last key given per table.
CREATE TABLE xt_tablekey (
  tablename TEXT COLLATE NOCASE PRIMARY KEY,
  maxkey INTEGER
);

-- Operation log; logflag 0 delivery notes, 100 system settings.
CREATE TABLE xt_log (
  logid INTEGER PRIMARY KEY,
  op_name TEXT COLLATE NOCASE,
  opdate DATETIME,
  opcontent TEXT COLLATE NOCASE,
  billcode TEXT COLLATE NOCASE,
  billid INTEGER,
  logflag INTEGER DEFAULT 0
);

-- Rights: one row per granted right code of a staff member.
CREATE TABLE xt_authoritydetail (
  authoritydetailid INTEGER PRIMARY KEY,
  staffid INTEGER,
  tablecode TEXT COLLATE NOCASE
);

-- Company information (one row in practice).
CREATE TABLE xt_userinfo (
  userinfoid INTEGER PRIMARY KEY,
  username TEXT COLLATE NOCASE, -- >= 200
  linkman TEXT COLLATE NOCASE, -- >= 50
  phone TEXT COLLATE NOCASE, -- >= 100
  fax TEXT COLLATE NOCASE, -- >= 50
  zip TEXT COLLATE NOCASE, -- >= 10
  adr TEXT COLLATE NOCASE, -- >= 100
  remark TEXT COLLATE NOCASE
);

-- Remembered login (one row): the operator's name, '' when nothing is remembered; the password is in the
-- desktop keyring and pwd stays ''.
CREATE TABLE xt_userloginpwd (
  userloginpwdid INTEGER PRIMARY KEY,
  name TEXT COLLATE NOCASE,
  pwd TEXT COLLATE NOCASE
);

-- Backup log.
CREATE TABLE xt_baklog (
  baklogid INTEGER PRIMARY KEY,
  accountname TEXT COLLATE NOCASE,
  bakdate DATETIME,
  bakfile TEXT COLLATE NOCASE,
  operator TEXT COLLATE NOCASE
);

-- Default column configurations of the list grids (TP_gridcfg9.1.mdb).
-- One row per grid column; aa_stafflvcfg in the data file has the same columns.

CREATE TABLE xt_gridcfg (
  gridcfgid INTEGER PRIMARY KEY,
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

CREATE INDEX ix_xt_gridcfg_gridname ON xt_gridcfg (gridname);

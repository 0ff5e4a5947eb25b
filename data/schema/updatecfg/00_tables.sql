-- Schema-upgrade scripts (TP_updatecfg9.1.mdb).
-- recid orders the scripts within one version; flag 1 = first pass, 0 = second pass.

CREATE TABLE detaildb (
  recid INTEGER,
  content TEXT COLLATE NOCASE,
  flag BOOLEAN DEFAULT 0,
  versionno INTEGER
);

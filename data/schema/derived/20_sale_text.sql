-- Text indexes of the note searches: trigram indexes over the searched columns of the note headers and
-- rows, kept by triggers on every write. They answer "contains" searches of three or more characters
-- without reading every note. Made and filled from the stored notes, then merged into one segment.

CREATE VIRTUAL TABLE ss_sale_text USING fts5(billcode, billdate, kh_name, linkman, phone, adr, m_remark, content='ss_sale', content_rowid='saleid',
  tokenize='trigram');
CREATE TRIGGER ss_sale_text_insert AFTER INSERT ON ss_sale BEGIN
  INSERT INTO ss_sale_text(rowid,billcode,billdate,kh_name,linkman,phone,adr,m_remark) VALUES (new.saleid,new.billcode,new.billdate,new.kh_name,new.linkman,new.phone,new.adr,new.m_remark);
END;
CREATE TRIGGER ss_sale_text_delete AFTER DELETE ON ss_sale BEGIN
  INSERT INTO ss_sale_text(ss_sale_text,rowid,billcode,billdate,kh_name,linkman,phone,adr,m_remark) VALUES ('delete',old.saleid,old.billcode,old.billdate,old.kh_name,old.linkman,old.phone,old.adr,old.m_remark);
END;
CREATE TRIGGER ss_sale_text_update AFTER UPDATE OF saleid,billcode,billdate,kh_name,linkman,phone,adr,m_remark ON ss_sale BEGIN
  INSERT INTO ss_sale_text(ss_sale_text,rowid,billcode,billdate,kh_name,linkman,phone,adr,m_remark) VALUES ('delete',old.saleid,old.billcode,old.billdate,old.kh_name,old.linkman,old.phone,old.adr,old.m_remark);
  INSERT INTO ss_sale_text(rowid,billcode,billdate,kh_name,linkman,phone,adr,m_remark) VALUES (new.saleid,new.billcode,new.billdate,new.kh_name,new.linkman,new.phone,new.adr,new.m_remark);
END;
INSERT INTO ss_sale_text(ss_sale_text) VALUES ('rebuild');
INSERT INTO ss_sale_text(ss_sale_text) VALUES ('optimize');

CREATE VIRTUAL TABLE ss_saledetail_text USING fts5(tablecode, name, goodsmodal, content='ss_saledetail', content_rowid='saledetailid',
  tokenize='trigram');
CREATE TRIGGER ss_saledetail_text_insert AFTER INSERT ON ss_saledetail BEGIN
  INSERT INTO ss_saledetail_text(rowid,tablecode,name,goodsmodal) VALUES (new.saledetailid,new.tablecode,new.name,new.goodsmodal);
END;
CREATE TRIGGER ss_saledetail_text_delete AFTER DELETE ON ss_saledetail BEGIN
  INSERT INTO ss_saledetail_text(ss_saledetail_text,rowid,tablecode,name,goodsmodal) VALUES ('delete',old.saledetailid,old.tablecode,old.name,old.goodsmodal);
END;
CREATE TRIGGER ss_saledetail_text_update AFTER UPDATE OF saledetailid,tablecode,name,goodsmodal ON ss_saledetail BEGIN
  INSERT INTO ss_saledetail_text(ss_saledetail_text,rowid,tablecode,name,goodsmodal) VALUES ('delete',old.saledetailid,old.tablecode,old.name,old.goodsmodal);
  INSERT INTO ss_saledetail_text(rowid,tablecode,name,goodsmodal) VALUES (new.saledetailid,new.tablecode,new.name,new.goodsmodal);
END;
INSERT INTO ss_saledetail_text(ss_saledetail_text) VALUES ('rebuild');
INSERT INTO ss_saledetail_text(ss_saledetail_text) VALUES ('optimize');

-- Indexes of the business data (TP_datacfg9.1.mdb).
--
-- Notes by date, number, customer and state (lists, the note query, the voided notes).
CREATE INDEX ix_ss_sale_billdate ON ss_sale (billdate);
CREATE INDEX ix_ss_sale_billcode ON ss_sale (billcode);
CREATE INDEX ix_ss_sale_companyid ON ss_sale (companyid);
CREATE INDEX ix_ss_sale_billstate ON ss_sale (billstate);
-- Rows of a note, and a product's rows by its code (history prices).
CREATE INDEX ix_ss_saledetail_saleid ON ss_saledetail (saleid);
CREATE INDEX ix_ss_saledetail_tablecode ON ss_saledetail (tablecode);
-- Customers, products and staff by name or code: the learning of a saved note, the duplicate tests of the
-- master-data editors, a scan by code or barcode.
CREATE INDEX ix_aa_company_name ON aa_company (name);
CREATE INDEX ix_aa_company_tablecode ON aa_company (tablecode);
CREATE INDEX ix_aa_goods_name ON aa_goods (name);
CREATE INDEX ix_aa_goods_tablecode ON aa_goods (tablecode);
CREATE INDEX ix_aa_goods_barcode ON aa_goods (barcode);
CREATE INDEX ix_aa_staff_tablecode ON aa_staff (tablecode);
-- Prices of a product, an operator's grid settings, a note's log, an operator's rights.
CREATE INDEX ix_aa_goodsprice_goodsid ON aa_goodsprice (goodsid);
CREATE INDEX ix_aa_stafflvcfg_staff_grid ON aa_stafflvcfg (staffid, gridname);
CREATE INDEX ix_xt_log_billid ON xt_log (billid);
CREATE INDEX ix_xt_authoritydetail_staffid ON xt_authoritydetail (staffid);
-- The code lists of the note header and rows by name (learning).
CREATE INDEX ix_aa_texture_name ON aa_texture (name);
CREATE INDEX ix_aa_parea_name ON aa_parea (name);
CREATE INDEX ix_aa_unit_name ON aa_unit (name);
CREATE INDEX ix_aa_brand_name ON aa_brand (name);
CREATE INDEX ix_aa_color_name ON aa_color (name);
CREATE INDEX ix_aa_store_name ON aa_store (name);
CREATE INDEX ix_aa_packingtype_name ON aa_packingtype (name);
CREATE INDEX ix_aa_approvalno_name ON aa_approvalno (name);
CREATE INDEX ix_aa_batchno_name ON aa_batchno (name);
CREATE INDEX ix_aa_deliverytype_name ON aa_deliverytype (name);
CREATE INDEX ix_aa_carno_name ON aa_carno (name);
CREATE INDEX ix_aa_chargetype_name ON aa_chargetype (name);

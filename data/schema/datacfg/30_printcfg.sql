-- The delivered print styles: one default style per kind, each with its template in Print/, copied from
-- the kind's sample in Print_bak/ when the program folder is laid out.
INSERT INTO pr_printcfg (
  printcfgid, stylename, DefaultName, MydefineName, remark, PrintFile, curno, flag, defaultstyle)
VALUES
  (1, '标准送货单', '送货单', '送货单', '241×140 mm 连续纸', 'ss_sale1.fr3', 1, 0, 1),
  (2, '标准对账单', '对账单', '对账单', 'A4 纸', 'ss_account1.fr3', 1, 1, 1),
  (3, '标准送货标签', '送货标签', '送货标签', '60×40 mm 标签纸', 'ss_barcode1.fr3', 1, 2, 1);

INSERT INTO xt_tablekey (tablename, maxkey) VALUES ('pr_printcfg', 3);

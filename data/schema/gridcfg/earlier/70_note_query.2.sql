-- Default columns of the note query (keys from 36001): the state and print columns before the header
-- columns of the note editor's captions (单据查询主项), and the totals and the void columns after them.
INSERT INTO xt_gridcfg (gridcfgid, gridname, s_truecolname, d_colcaption, m_colcaption, m_colwidth, m_colno, m_showflag,
  d_colwidth, d_colno, d_showflag, d_colproperties, d_readonly, d_decimalplaces, d_coldisplayformat, d_groupfooter,
  d_groupfooterkind, d_groupfooterposition, d_footer, d_totalfooterkind, d_totalfooterposition, d_popupcontrolflag) VALUES
  (36001, '单据查询主项', 'billstate', '状态', '状态', 70, -2, 1, 70, -2, 1, 3, 1, 0, 'x', 0, 4, 0, 0, 4, 0, 0),
  (36002, '单据查询主项', 'printqty', '打印', '打印', 70, -1, 1, 70, -1, 1, 3, 1, 0, 'x', 0, 4, 0, 0, 4, 0, 0),
  (36003, '单据查询主项', 'totalqty', '总数量', '总数量', 80, 20, 1, 80, 20, 1, 4, 1, 2, '#.##', 0, 4, 0, 0, 4, 0, 0),
  (36004, '单据查询主项', 'totalamt', '总金额', '总金额', 90, 21, 1, 90, 21, 1, 4, 1, 2, '#.####', 0, 4, 0, 0, 4, 0, 0),
  (36005, '单据查询主项', 'totaltaxamt', '总税额', '总税额', 90, 22, 0, 90, 22, 0, 4, 1, 2, '#.####', 0, 4, 0, 0, 4, 0, 0),
  (36006, '单据查询主项', 'totalcostamt', '总成本', '总成本', 90, 23, 0, 90, 23, 0, 4, 1, 2, '#.####', 0, 4, 0, 0, 4, 0, 0),
  (36007, '单据查询主项', 'totalprofit', '总毛利', '总毛利', 90, 24, 0, 90, 24, 0, 4, 1, 2, '#.####', 0, 4, 0, 0, 4, 0, 0),
  (36008, '单据查询主项', 'totalweight', '总重量', '总重量', 80, 25, 0, 80, 25, 0, 4, 1, 6, '#.######', 0, 4, 0, 0, 4, 0, 0),
  (36009, '单据查询主项', 'totalmarea', '总面积', '总面积', 80, 26, 0, 80, 26, 0, 4, 1, 5, '#.#####', 0, 4, 0, 0, 4, 0, 0),
  (36010, '单据查询主项', 'zf_name', '作废人', '作废人', 80, 27, 1, 80, 27, 1, 0, 1, 0, 'x', 0, 4, 0, 0, 4, 0, 0),
  (36011, '单据查询主项', 'zfdate', '作废日期', '作废日期', 140, 28, 1, 140, 28, 1, 0, 1, 0, 'x', 0, 4, 0, 0, 4, 0, 0);

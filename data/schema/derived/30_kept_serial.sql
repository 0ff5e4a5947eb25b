-- Kept serials of the numbering: the greatest serial part found for one rule (xt_billconfig) and prefix,
-- one row per rule. The triggers keep it exact: an inserted code is weighed against it in the inserting
-- statement (its serial part read as NextBillCode reads it, counted only where the code matches the rule's
-- pattern and the part is all digits, compared as a number: length without leading zeros, then text), and
-- a changed or deleted code drops the kept rows of its table.
CREATE TABLE xt_billserial (
  billserialid INTEGER PRIMARY KEY,
  tablename TEXT COLLATE NOCASE,
  prefix TEXT,
  prefixlength INTEGER,
  width INTEGER,
  notype BOOLEAN DEFAULT 0,
  pattern TEXT,
  serial TEXT
);

CREATE TRIGGER tr_ss_sale_serial_insert AFTER INSERT ON ss_sale BEGIN
  UPDATE xt_billserial SET serial=(SELECT
    case when s is null then serial when serial is null then s
    when length(ltrim(s,'0'))>length(ltrim(serial,'0')) or (length(ltrim(s,'0'))=length(ltrim(serial,'0'))
      and ltrim(s,'0')>ltrim(serial,'0')) then s else serial end
  FROM (SELECT (SELECT case when s glob '[0-9]*' and s not glob '*[^0-9]*' then s end FROM (SELECT
    case when not (case when pattern is null then not notype or instr(new.billcode,prefix)>0
      else new.billcode like pattern escape '\' end) then null
    when notype then substr(new.billcode,instr(new.billcode,prefix)+prefixlength)
    when length(new.billcode)>prefixlength+width and substr(new.billcode,1,prefixlength)=prefix collate nocase
    then substr(new.billcode,prefixlength+1) else substr(new.billcode,-width) end AS s)) AS s))
  WHERE tablename='ss_sale';
END;
CREATE TRIGGER tr_ss_sale_serial_update AFTER UPDATE OF billcode ON ss_sale WHEN old.billcode IS NOT new.billcode BEGIN
  DELETE FROM xt_billserial WHERE tablename='ss_sale';
END;
CREATE TRIGGER tr_ss_sale_serial_delete AFTER DELETE ON ss_sale BEGIN
  DELETE FROM xt_billserial WHERE tablename='ss_sale';
END;

CREATE TRIGGER tr_aa_goods_serial_insert AFTER INSERT ON aa_goods BEGIN
  UPDATE xt_billserial SET serial=(SELECT
    case when s is null then serial when serial is null then s
    when length(ltrim(s,'0'))>length(ltrim(serial,'0')) or (length(ltrim(s,'0'))=length(ltrim(serial,'0'))
      and ltrim(s,'0')>ltrim(serial,'0')) then s else serial end
  FROM (SELECT (SELECT case when s glob '[0-9]*' and s not glob '*[^0-9]*' then s end FROM (SELECT
    case when not (case when pattern is null then not notype or instr(new.tablecode,prefix)>0
      else new.tablecode like pattern escape '\' end) then null
    when notype then substr(new.tablecode,instr(new.tablecode,prefix)+prefixlength)
    when length(new.tablecode)>prefixlength+width and substr(new.tablecode,1,prefixlength)=prefix collate nocase
    then substr(new.tablecode,prefixlength+1) else substr(new.tablecode,-width) end AS s)) AS s))
  WHERE tablename='aa_goods';
END;
CREATE TRIGGER tr_aa_goods_serial_update AFTER UPDATE OF tablecode ON aa_goods WHEN old.tablecode IS NOT new.tablecode BEGIN
  DELETE FROM xt_billserial WHERE tablename='aa_goods';
END;
CREATE TRIGGER tr_aa_goods_serial_delete AFTER DELETE ON aa_goods BEGIN
  DELETE FROM xt_billserial WHERE tablename='aa_goods';
END;

CREATE TRIGGER tr_aa_company_serial_insert AFTER INSERT ON aa_company BEGIN
  UPDATE xt_billserial SET serial=(SELECT
    case when s is null then serial when serial is null then s
    when length(ltrim(s,'0'))>length(ltrim(serial,'0')) or (length(ltrim(s,'0'))=length(ltrim(serial,'0'))
      and ltrim(s,'0')>ltrim(serial,'0')) then s else serial end
  FROM (SELECT (SELECT case when s glob '[0-9]*' and s not glob '*[^0-9]*' then s end FROM (SELECT
    case when not (case when pattern is null then not notype or instr(new.tablecode,prefix)>0
      else new.tablecode like pattern escape '\' end) then null
    when notype then substr(new.tablecode,instr(new.tablecode,prefix)+prefixlength)
    when length(new.tablecode)>prefixlength+width and substr(new.tablecode,1,prefixlength)=prefix collate nocase
    then substr(new.tablecode,prefixlength+1) else substr(new.tablecode,-width) end AS s)) AS s))
  WHERE tablename='aa_company';
END;
CREATE TRIGGER tr_aa_company_serial_update AFTER UPDATE OF tablecode ON aa_company WHEN old.tablecode IS NOT new.tablecode BEGIN
  DELETE FROM xt_billserial WHERE tablename='aa_company';
END;
CREATE TRIGGER tr_aa_company_serial_delete AFTER DELETE ON aa_company BEGIN
  DELETE FROM xt_billserial WHERE tablename='aa_company';
END;

CREATE TRIGGER tr_aa_staff_serial_insert AFTER INSERT ON aa_staff BEGIN
  UPDATE xt_billserial SET serial=(SELECT
    case when s is null then serial when serial is null then s
    when length(ltrim(s,'0'))>length(ltrim(serial,'0')) or (length(ltrim(s,'0'))=length(ltrim(serial,'0'))
      and ltrim(s,'0')>ltrim(serial,'0')) then s else serial end
  FROM (SELECT (SELECT case when s glob '[0-9]*' and s not glob '*[^0-9]*' then s end FROM (SELECT
    case when not (case when pattern is null then not notype or instr(new.tablecode,prefix)>0
      else new.tablecode like pattern escape '\' end) then null
    when notype then substr(new.tablecode,instr(new.tablecode,prefix)+prefixlength)
    when length(new.tablecode)>prefixlength+width and substr(new.tablecode,1,prefixlength)=prefix collate nocase
    then substr(new.tablecode,prefixlength+1) else substr(new.tablecode,-width) end AS s)) AS s))
  WHERE tablename='aa_staff';
END;
CREATE TRIGGER tr_aa_staff_serial_update AFTER UPDATE OF tablecode ON aa_staff WHEN old.tablecode IS NOT new.tablecode BEGIN
  DELETE FROM xt_billserial WHERE tablename='aa_staff';
END;
CREATE TRIGGER tr_aa_staff_serial_delete AFTER DELETE ON aa_staff BEGIN
  DELETE FROM xt_billserial WHERE tablename='aa_staff';
END;

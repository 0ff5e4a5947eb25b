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

-- The triggers below stand once for each numbered table and its code column.
-- repeat for: ss_sale.billcode aa_goods.tablecode aa_company.tablecode aa_staff.tablecode
CREATE TRIGGER tr_{table}_serial_insert AFTER INSERT ON {table} BEGIN
  UPDATE xt_billserial SET serial=(SELECT
    case when s is null then serial when serial is null then s
    when length(ltrim(s,'0'))>length(ltrim(serial,'0')) or (length(ltrim(s,'0'))=length(ltrim(serial,'0'))
      and ltrim(s,'0')>ltrim(serial,'0')) then s else serial end
  FROM (SELECT (SELECT case when s glob '[0-9]*' and s not glob '*[^0-9]*' then s end FROM (SELECT
    case when not (case when pattern is null then not notype or instr(new.{code},prefix)>0
      else new.{code} like pattern escape '\' end) then null
    when notype then substr(new.{code},instr(new.{code},prefix)+prefixlength)
    when length(new.{code})>prefixlength+width and substr(new.{code},1,prefixlength)=prefix collate nocase
    then substr(new.{code},prefixlength+1) else substr(new.{code},-width) end AS s)) AS s))
  WHERE tablename='{table}';
END;
CREATE TRIGGER tr_{table}_serial_update AFTER UPDATE OF {code} ON {table} WHEN old.{code} IS NOT new.{code} BEGIN
  DELETE FROM xt_billserial WHERE tablename='{table}';
END;
CREATE TRIGGER tr_{table}_serial_delete AFTER DELETE ON {table} BEGIN
  DELETE FROM xt_billserial WHERE tablename='{table}';
END;

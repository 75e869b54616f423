-- Objects of the back-end services: the contract number sequence and the
-- market-price view that formula parameters read like any other column.

INSERT INTO otc_sequence (name, value, increment) VALUES ('seqotcoptioncontractno', 0, 1);

-- Prices of a contract's underlying at three points:
--   begin: the first trading day on or after the start date;
--   end:   the last trading day on or before both the end date and the business date;
--   today: the last trading day on or before the business date.
-- A trading day is a day with a price row of the underlying. The business date
-- is the host's "init_date" setting (today when it is not set).
CREATE VIEW votcoptionmarket AS
WITH k AS (
    SELECT r.l_contract_no,
           r.l_serial_modify,
           r.vc_target_code,
           r.l_begin_date,
           r.l_end_date,
           r.l_valid_days,
           r.l_drawbenchmrk,
           coalesce((SELECT CAST(s.vc_value AS INTEGER) FROM thostsetting s WHERE s.vc_key = 'init_date'),
                    CAST(strftime('%Y%m%d', 'now', 'localtime') AS INTEGER)) AS l_business_date
      FROM totcoptionregister r
), d AS (
    SELECT k.*,
           (SELECT min(p.l_date) FROM tstockprice p
             WHERE p.vc_stock_code = k.vc_target_code AND p.l_date >= k.l_begin_date) AS l_begin_trade_date,
           (SELECT max(p.l_date) FROM tstockprice p
             WHERE p.vc_stock_code = k.vc_target_code
               AND p.l_date <= k.l_end_date AND p.l_date <= k.l_business_date) AS l_end_trade_date,
           (SELECT max(p.l_date) FROM tstockprice p
             WHERE p.vc_stock_code = k.vc_target_code AND p.l_date <= k.l_business_date) AS l_today_trade_date
      FROM k
)
SELECT d.l_contract_no,
       d.l_serial_modify,
       b.en_open  AS en_begin_open,
       b.en_close AS en_begin_close,
       b.en_high  AS en_begin_high,
       b.en_low   AS en_begin_low,
       e.en_open  AS en_end_open,
       e.en_close AS en_end_close,
       e.en_high  AS en_end_high,
       e.en_low   AS en_end_low,
       t.en_open  AS en_today_open,
       t.en_close AS en_today_close,
       t.en_high  AS en_today_high,
       t.en_low   AS en_today_low,
       d.l_begin_trade_date,
       d.l_end_trade_date,
       d.l_today_trade_date,
       d.l_business_date,
       CASE WHEN d.l_drawbenchmrk > 0 THEN CAST(d.l_valid_days AS REAL) / d.l_drawbenchmrk END AS en_annual_factor
  FROM d
  LEFT JOIN tstockprice b ON b.vc_stock_code = d.vc_target_code AND b.l_date = d.l_begin_trade_date
  LEFT JOIN tstockprice e ON e.vc_stock_code = d.vc_target_code AND e.l_date = d.l_end_trade_date
  LEFT JOIN tstockprice t ON t.vc_stock_code = d.vc_target_code AND t.l_date = d.l_today_trade_date;

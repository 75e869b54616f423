-- Daily prices of the demo underlyings from 2025-12-01 to 2026-12-31,
-- weekdays only. A seeded random walk (linear congruential generator), so
-- every demo database holds the same prices.

INSERT INTO tstockprice (vc_stock_code, l_date, en_open, en_close, en_high, en_low)
WITH RECURSIVE
start (code, price, seed, places) AS (
    VALUES ('000300', 3900.0, 11, 2), ('000905', 5600.0, 23, 2), ('000016', 2650.0, 37, 2),
           ('399006', 2150.0, 41, 2), ('600519', 1450.0, 53, 2), ('601318', 52.0, 67, 2),
           ('000001', 11.5, 71, 2), ('300750', 245.0, 83, 2), ('510300', 3.95, 97, 3)
),
walk (code, n, day, seed, prev, open, close, places) AS (
    SELECT code, 0, '2025-12-01', seed, price, price, price, places FROM start
    UNION ALL
    SELECT code, n + 1, date(day, '+1 day'), (seed * 1103515245 + 12345) % 2147483648, close,
           close * (1 + (((seed * 1103515245 + 12345) % 2147483648 / 8) % 201 - 100) / 20000.0),
           close * (1 + (((seed * 1103515245 + 12345) % 2147483648 / 65536) % 2001 - 1000) / 60000.0),
           places
      FROM walk
     WHERE day < '2026-12-31'
)
SELECT code,
       CAST(strftime('%Y%m%d', day) AS INTEGER),
       round(open, places),
       round(close, places),
       round(max(open, close) * (1 + (seed % 97) / 10000.0), places),
       round(min(open, close) * (1 - (seed % 89) / 10000.0), places)
  FROM walk
 WHERE strftime('%w', day) NOT IN ('0', '6');

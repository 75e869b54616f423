#!/usr/bin/env python3
"""Holds the dialect layer against the dialect's documented answers from outside.

Runs each statement below through `otcctl sql` (as a user of the admin command
line would) on a fresh demo database, or on a server database, and sorts the
answers: right, refused with a clear ORA-style message, wrong without an error,
or a crash. The expected values are the documented results of the dialect; a
statement whose documented result we are not sure of is marked and left out of
the counts.

    tools/dialect_check.py [--otcctl build/release/bin/otcctl] [--db PATH|postgresql://...]
                           [--form NAME] [--verbose]

Without --db a new demo database is made in a temporary folder. Exit code 1
when any answer is wrong without an error or crashed.
"""

import argparse
import decimal
import os
import re
import subprocess
import sys
import tempfile
from dataclasses import dataclass, field

NUMBER = re.compile(r"^-?(?:\d+(?:\.\d*)?|\.\d+)(?:e[+-]?\d+)?$", re.IGNORECASE)


@dataclass
class Case:
    form: str
    sql: str
    expect: str  # rows "a|b;c|d", NULL as "~"; "ORA-nnnnn" for an error; NOCRASH for any clean answer
    pre: list = field(default_factory=list)  # statements run first; each must succeed
    head: list = None  # expected column headings
    unsure: bool = False  # documented result not certain: shown, not counted
    limit: str = ""  # a known, stated limit of the layer


CASES = []


def case(form, sql, expect, **kw):
    CASES.append(Case(form, sql, expect, **kw))


# The tables of the check, in column types both engines take (as the schema's INTEGER, REAL and TEXT;
# date-times as the texts of d_ columns, as the schema keeps them).
SETUP = [
    "create table sw_t (k bigint, grp text, amt double precision, txt text, d_at text)",
    "insert into sw_t values (1, 'a', 10.10, 'x1', to_date('2026-01-31 08:30:00', 'YYYY-MM-DD HH24:MI:SS'))",
    "insert into sw_t values (2, 'a', 20.20, '5', to_date('2026-02-15', 'YYYY-MM-DD'))",
    "insert into sw_t values (3, 'b', 0.10, null, to_date('2026-02-28 23:00:00', 'YYYY-MM-DD HH24:MI:SS'))",
    "insert into sw_t values (4, 'b', null, 'Äpfel', to_date('2025-12-31', 'YYYY-MM-DD'))",
    "insert into sw_t values (5, 'c', 0.20, '  pad  ', null)",
    "insert into sw_t values (6, 'c', 0.30, '中文', to_date('2024-02-29 12:00:00', 'YYYY-MM-DD HH24:MI:SS'))",
    "create table sw_u (k bigint, name text)",
    "insert into sw_u values (1, 'one')",
    "insert into sw_u values (3, 'three')",
    "insert into sw_u values (7, 'seven')",
    "create table sw_n (v double precision)",
] + ["insert into sw_n values (0.1)"] * 10 + [
    "create table sw_log (n bigint)",
    "create table sw_m (k bigint, v text)",
]

# ---------------------------------------------------------------- rownum
R = "rownum"
case(R, "select count(*) from sw_t where rownum <= 4", "4")
case(R, "select count(*) from sw_t where rownum < 1", "0")
case(R, "select k from sw_t where rownum = 3", "")
case(R, "select count(*) from sw_t where rownum > 0", "6")
case(R, "select count(*) from sw_t where rownum >= 2", "0")
case(R, "select count(*) from sw_t where rownum between 1 and 4", "4")
case(R, "select count(*) from sw_t where rownum between 0 and 2", "2")
case(R, "select count(distinct grp) from sw_t where rownum <= 6", "3")
case(R, "select k from (select k from sw_t order by k desc) where rownum <= 2", "6;5")
case(R, "select count(*) from (select k from sw_t where rownum <= 2 union all select k from sw_t where rownum <= 3)",
     "5")
case(R, "select count(*) from sw_t where rownum <= 2 and grp = 'c'", "2")
case(R, "select count(*) from sw_t where rownum != 1", "0")
case(R, "select count(*) from sw_t where rownum < 3.5", "3")
case(R, "select sum(amt) from sw_t where rownum <= 3", "30.4")
case(R, "select rownum, k from sw_t where grp = 'b'", "1|3;2|4")
case(R, "select count(*) from sw_t where 3 >= rownum", "3")
case(R, "select grp from sw_t where rownum <= 3 group by grp order by grp", "a;b")
case(R, "select * from (select k, rownum rn from sw_t) where rn = 2", "2|2")
case(R, "select k from (select k, rownum rn from sw_t where rownum <= 4) where rn >= 3", "3;4")
case(R, "select max(k) from sw_t where rownum <= 2", "2")
case(R, "select count(*) from sw_t t, sw_u u where t.k = u.k and rownum <= 1", "1")

# ---------------------------------------------------------------- || boundaries
C = "concat operator"
case(C, "select (1) || 'x' from dual", "1x")
case(C, "select 'a' || (select 'b' from dual) || 'c' from dual", "abc")
case(C, "select distinct (grp) || '-' from sw_t order by 1", "a-;b-;c-")
case(C, "select k from sw_t where grp = 'a' and (txt) || '!' = '5!'", "2")
case(C, "select k from sw_t where k = 9 or (grp) || 'z' = 'cz' order by k", "5;6")
case(C, "select case when k = 1 then (grp) || '1' else 'n' end from sw_t where k <= 2 order by k", "a1;n")
case(C, "select case k when 1 then 'x' else (grp) || 'e' end from sw_t where k in (1, 3) order by k", "x;be")
case(C, "select k from sw_t where 'a1' = (grp) || k", "1")
case(C, "select (k + 1) || '' from sw_t where k = 1", "'2")
case(C, "select (select count(*) from sw_u) || ' rows' from dual", "3 rows")
case(C, "select -1 || 'x' from dual", "-1x")
case(C, "select 1.50 || 'x' from dual", "1.5x")
case(C, "select (grp || 'x') || (k) from sw_t where k = 3", "bx3")
case(C, "select nvl(txt, 'n') || (k) from sw_t where k = 3", "n3")
case(C, "select 'a' || - 1 from dual", "a-1")
case(C, "select 2 * 3 || 4 from dual", "'64")
case(C, "select 10 - 2 || 'x' from dual", "8x")
case(C, "select 'x' || 10 - 2 from dual", "ORA-01722")
case(C, "select 'p' || 0.25 || 'q' from dual", "p.25q")
case(C, "select k || '' || grp from sw_t where k = 5 and (k) || 'c' = '5c'", "5c")

# ---------------------------------------------------------------- errors
E = "ORA errors"
case(E, "select (select k from sw_t) from dual", "ORA-01427")
case(E, "select k from sw_t where k = (select k from sw_u where k > 0)", "ORA-01427")
case(E, "select (select name from sw_u where k = 2) from dual", "~")
case(E, "select 5 / (2 - 2) from dual", "ORA-01476")
case(E, "select sum(k) / 0 from sw_t", "ORA-01476")
case(E, "select amt / (k - 3) from sw_t where k = 3", "ORA-01476")
case(E, "select 0 / 5 from dual", "0")
case(E, "select to_number('abc') from dual", "ORA-01722")
case(E, "select '12' + 1 from dual", "13")
case(E, "select txt + 0 from sw_t where k = 1", "ORA-01722")
case(E, "select count(*) from sw_t where txt = 5", "ORA-01722")
case(E, "select '1e3' * 1 from dual", "1000")
case(E, "select seqgeneral.currval from dual", "ORA-08002")
case(E, "select seqgeneral.nextval - seqgeneral.currval from dual", "0")
case(E, "select abs('x') from dual", "ORA-01722")
case(E, "select mod(10, 0) from dual", "10")
case(E, "select 1 from dual where 'abc' > 5", "ORA-01722")
case(E, "select chr(65) + 1 from dual", "ORA-01722")
case(E, "select to_date('2026-13-01', 'YYYY-MM-DD') from dual", "ORA-01843")
case(E, "select to_date('2026-02-30', 'YYYY-MM-DD') from dual", "ORA-01839")
case(E, "select to_date('2026-01-32', 'YYYY-MM-DD') from dual", "ORA-01847")
case(E, "select count(*) from sw_log", "0",
     pre=["delete from sw_log",
          ("begin insert into sw_log values (1); insert into sw_log values (1 / 0); end;", "ORA-01476")])
case(E, "select count(*) from sw_log", "0",
     pre=["delete from sw_log",
          ("begin insert into sw_log values (1); insert into sw_log values ((select k from sw_t)); end;",
           "ORA-01427")])
case(E, "select count(*) from sw_log", "0",
     pre=["delete from sw_log",
          ("begin insert into sw_log values (1); update sw_log set n = n + 'q'; end;", "ORA-01722")])
case(E, "select sqrt(-1) from dual", "ORA-01428")
case(E, "select case when 1 = 1 then 1 / 0 end from dual", "ORA-01476")
case(E, "select case when k > 0 then txt * 1 end from sw_t where k = 1", "ORA-01722")
case(E, "select sum(amt) / count(txt) from sw_t where txt is null and amt is not null", "ORA-01476")

# ---------------------------------------------------------------- decimals
D = "decimals"
case(D, "select 0.1 + 0.7 from dual", "0.8")
case(D, "select 1.1 * 1.1 from dual", "1.21")
case(D, "select 3.3 / 1.1 from dual", "3")
case(D, "select 1 - 0.9 from dual", "0.1")
case(D, "select case when 0.1 * 3 = 0.3 then 'y' else 'n' end from dual", "y")
case(D, "select sum(amt) from sw_t", "30.9")
case(D, "select count(*) from sw_t where amt = 0.1 + 0.2", "1")
case(D, "select round(1234.5678, -2) from dual", "1200")
case(D, "select round(-1234.5, -1) from dual", "-1230")
case(D, "select trunc(-1234.5678, -2) from dual", "-1200")
case(D, "select trunc(15.79, -1) from dual", "10")
case(D, "select round(0.5), round(1.5), round(-0.5) from dual", "1|2|-1")
case(D, "select round(5.555, 2) from dual", "5.56")
case(D, "select 1 from dual where '0.3' = 0.1 + 0.2", "1")
case(D, "select sum(x) from (select 0.1 x from dual union all select 0.2 from dual union all select 0.3 from dual)",
     "0.6")
case(D, "select avg(amt) from sw_t", "6.18")
case(D, "select 1e-5 * 3 from dual", "0.00003")
case(D, "select 19.99 * 3 from dual", "59.97")
case(D, "select floor(-0.1), ceil(-0.1) from dual", "-1|0")
case(D, "select sum(v), count(*) from sw_n", "1|10")
case(D, "select count(*) from sw_n having sum(v) = 1", "10")
case(D, "select 0.1 + 0.2 - 0.3 from dual", "0")
case(D, "select to_char(1/8) from dual", "'.125")
case(D, "select 1 from dual where 1.15 * 100 = 115", "1")
case(D, "select trunc(4.35 * 100) from dual", "435")
case(D, "select to_char(4.35 * 100) from dual", "'435")
case(D, "select count(*) from sw_t where amt * 100 = 1010", "1")
case(D, "select amt from sw_t where k = 3", "0.2",
     pre=["update sw_t set amt = amt + 0.1 where k = 3"])
case(D, "select count(*) from sw_t where amt = 0.2", "2")
case(D, "select amt from sw_t where k = 3", "0.1", pre=["update sw_t set amt = amt - 0.1 where k = 3"])
case(D, "select sum(amt * 3) from sw_t where grp = 'c'", "1.5")
case(D, "select max(amt) - min(amt) from sw_t where grp = 'a'", "10.1")
case(D, "select to_char(sum(v) * 0.3) from sw_n", "'.3")
case(D, "select 1 from dual where 0.1 * 3 > 0.3", "")
case(D, "select nvl(amt, 0) + 0.05 from sw_t where k = 4", "0.05")
case(D, "select 1 / 3 from dual", ".3333333333333333333333333333333333333333", limit="numbers travel as doubles")
case(D, "select case when 1 / 3 * 3 = 1 then 'y' else 'n' end from dual", "n", limit="numbers travel as doubles")
case(D, "select 2 / 3 from dual", ".6666666666666666666666666666666666666667", limit="numbers travel as doubles")
case(D, "select 12345678901234567890 + 1 from dual", "12345678901234567891", limit="numbers travel as doubles")
case(D, "select to_char(0.1 + 0.2, '0.99') from dual", "' 0.30")
case(D, "select case when 0.1 + 0.2 = 0.3 then 'y' else 'n' end from dual", "y")
case(D, "select to_char(case when k = 3 then amt * 3 end) from sw_t where k = 3", "'.3")
case(D, "select 1 from dual where '5' > 10", "")
case(D, "select 1 from dual where 5 = '5.0'", "1")
case(D, "select 1 from dual where '2' < 10", "1")
case(D, "select count(*) from sw_t where k between '2' and '4'", "3")
case(D, "select count(*) from sw_t where '3' < k", "3")
case(D, "select to_char(1234.5, '9,999.99') from dual", " 1,234.50")
case(D, "select to_char(-1234.5, 'FM999,990.00') from dual", "-1,234.50")
case(D, "select to_char(12345, '999') from dual", "####")
case(D, "select to_char(5, '0000') from dual", "' 0005")
case(D, "select to_char(-0.5) from dual", "'-.5")
case(D, "select 1e125 * 10 from dual", "ORA-01426", limit="NUMBER's range is not kept")
case(D, "select power(1.1, 2) - 1.21 from dual", "0")
case(D, "select to_char(-5, '$999') from dual", "'  -$5")
case(D, "select to_char(-5, '999MI') from dual", "'  5-")
case(D, "select to_number('1234', '99') from dual", "ORA-01722")
case(D, "select to_number('<12>', '99PR') from dual", "-12")

# ---------------------------------------------------------------- dates and masks
T = "dates"
case(T, "select d_at + 1 from sw_t where k = 1", "2026-02-01 08:30:00")
case(T, "select d_at - 0.5 from sw_t where k = 1", "2026-01-30 20:30:00")
case(T, "select to_date('2026-03-01', 'YYYY-MM-DD') - d_at from sw_t where k = 2", "14")
case(T, "select trunc(d_at) from sw_t where k = 1", "2026-01-31 00:00:00")
case(T, "select count(*) from sw_t where d_at >= sysdate - 400", "4")
case(T, "select add_months(to_date('2026-01-31', 'YYYY-MM-DD'), 13) from dual", "2027-02-28 00:00:00")
case(T, "select add_months(d_at, -1) from sw_t where k = 6", "2024-01-31 12:00:00")
case(T, "select months_between(date '2026-06-15', date '2026-01-15') from dual", "5")
case(T, "select months_between(date '2026-01-01', date '2026-03-01') from dual", "-2")
case(T, "select last_day(date '2026-02-10') from dual", "2026-02-28 00:00:00")
case(T, "select extract(month from d_at) from sw_t where k = 2", "2")
case(T, "select extract(year from date '2024-02-29') from dual", "2024")
case(T, "select to_char(d_at, 'DD-MON-YYYY HH24:MI:SS') from sw_t where k = 1", "31-JAN-2026 08:30:00")
case(T, "select to_char(date '2026-12-24', 'FMDay, DD Month YYYY') from dual", "Thursday, 24 December 2026")
case(T, "select to_char(date '2026-07-04', 'DY') from dual", "SAT")
case(T, "select to_char(date '2026-03-05', 'fmDD/MM/YYYY') from dual", "5/3/2026")
case(T, "select to_date('15-MAR-2026 14:05:09', 'DD-MON-YYYY HH24:MI:SS') from dual", "2026-03-15 14:05:09")
case(T, "select to_char(to_date('2026-01-05 07:08:09', 'YYYY-MM-DD HH24:MI:SS'), 'HH12:MI:SS AM') from dual",
     "07:08:09 AM")
case(T, "select to_char(date '2026-01-05', 'MON') || '#' || to_char(date '2026-01-05', 'Month') || '#' from dual",
     "JAN#January  #")
case(T, "select to_char(date '2026-05-01', 'MONTH') || '#' from dual", "MAY      #")
case(T, "select d_at - date '2026-01-31' from sw_t where k = 2", "15")
case(T, "select sysdate - sysdate from dual", "0")
case(T, "select trunc(date '2026-12-24', 'MM') from dual", "2026-12-01 00:00:00")
case(T, "select to_char(date '2026-02-03' + 30, 'YYYY-MM-DD') from dual", "2026-03-05")
case(T, "select count(*) from sw_t where d_at between date '2026-01-01' and date '2026-02-28'", "2")
case(T, "select to_char(date '2026-12-24', 'D') from dual", "5")
case(T, "select to_char(date '2026-01-01' - 1, 'YYYY') from dual", "'2025")
case(T, "select extract(day from last_day(date '2028-02-01')) from dual", "29")
case(T, "select count(*) from sw_t where d_at > date '2026-02-01'", "2")
case(T, "select round(d_at - date '2026-01-31', 4) from sw_t where k = 1", "0.3542")
case(T, "select to_char(d_at + 1 / 24, 'HH24:MI') from sw_t where k = 3", "00:00")
case(T, "select to_char(trunc(d_at, 'YYYY'), 'DD-MON-YY') from sw_t where k = 2", "01-JAN-26")
case(T, "select to_char(to_date('03-Apr-2026', 'DD-Mon-YYYY'), 'fmMonth') from dual", "April")
case(T, "select to_char(date '2026-08-09', 'fmDD fmMM') from dual", "9 08", unsure=True)
case(T, "select count(*) from sw_t where trunc(d_at) = date '2026-02-28'", "1")
case(T, "select last_day(d_at) - d_at from sw_t where k = 2", "13")
case(T, "select max(d_at) - min(d_at) from sw_t where grp = 'a'", "14.6458333333333333333333333333333333333",
     limit="numbers travel as doubles")
case(T, "select to_char(d_at, 'YYYYMMDD') from sw_t where k = 6", "'20240229")
case(T, "select add_months(date '2026-03-31', -1) from dual", "2026-02-28 00:00:00")
case(T, "select months_between(date '2026-03-31', date '2026-02-28') from dual", "1")
case(T, "select round(to_date('2026-07-16 10:45:00', 'YYYY-MM-DD HH24:MI:SS'), 'HH') from dual", "2026-07-16 11:00:00")
case(T, "select round(d_at, 'MI') from sw_t where k = 1", "2026-01-31 08:30:00")
case(T, "select trunc(date '2026-12-24', 'D') from dual", "2026-12-20 00:00:00")
case(T, "select trunc(date '2026-08-15', 'Q') from dual", "2026-07-01 00:00:00")
case(T, "select round(date '2026-07-16', 'MM') from dual", "2026-08-01 00:00:00")
case(T, "select round(date '2026-07-01', 'YYYY') from dual", "2027-01-01 00:00:00")

# ---------------------------------------------------------------- functions
F = "functions"
case(F, "select replace('banana', 'an') from dual", "ba")
case(F, "select replace('banana', 'a', null) from dual", "bnn")
case(F, "select replace(null, 'a', 'b') from dual", "~")
case(F, "select replace('aaa', 'aa', 'b') from dual", "ba")
case(F, "select replace('abc', null) from dual", "abc")
case(F, "select replace('abc', 'abc', '') from dual", "~")
case(F, "select lpad('abc', 6, 'xy') from dual", "xyxabc")
case(F, "select rpad('abc', 2) from dual", "ab")
case(F, "select lpad('12', 5) || '#' from dual", "   12#")
case(F, "select lpad(5, 3, 0) from dual", "'005")
case(F, "select rpad('x', -1) from dual", "~")
case(F, "select lpad(null, 3, 'x') from dual", "~")
case(F, "select lpad('a', 3, null) from dual", "~")
case(F, "select rpad(k, 3, '.') from sw_t where k = 2", "2..")
case(F, "select concat('ab', 'cd') from dual", "abcd")
case(F, "select concat(null, null) from dual", "~")
case(F, "select concat(1.5, 'x') from dual", "1.5x")
case(F, "select concat(concat('a', 'b'), 'c') from dual", "abc")
case(F, "select lengthb('abc') from dual", "3")
case(F, "select lengthb('中文') from dual", "6")
case(F, "select lengthb(null) from dual", "~")
case(F, "select lengthb(txt) from sw_t where k = 4", "6")
case(F, "select length('中文'), lengthb('é') from dual", "2|2")
case(F, "select initcap('the quick fox') from dual", "The Quick Fox")
case(F, "select initcap('o''neil mcDONALD') from dual", "O'Neil Mcdonald")
case(F, "select initcap('äpfel und birnen') from dual", "Äpfel Und Birnen")
case(F, "select initcap('abc123def') from dual", "Abc123def")
case(F, "select initcap('a_b') from dual", "A_B")
case(F, "select chr(97) from dual", "a")
case(F, "select ascii('abc') from dual", "97")
case(F, "select ascii(null) from dual", "~")
case(F, "select chr(48) || chr(49) from dual", "'01")
case(F, "select ascii('中') from dual", "14989485")
case(F, "select chr(14989485) from dual", "中")
case(F, "select translate('hello', 'lo', 'LO') from dual", "heLLO")
case(F, "select translate('a-b-c', 'a-', 'a') from dual", "abc")
case(F, "select translate('abc', 'xyz', 'XYZ') from dual", "abc")
case(F, "select translate(null, 'a', 'b') from dual", "~")
case(F, "select translate('123abc', '0123456789', ' ') from dual", "abc")
case(F, "select translate('abc', 'a', null) from dual", "~")
case(F, "select trim('  x  ') || '#' from dual", "x#")
case(F, "select trim(leading 'x' from 'xxaxx') from dual", "axx")
case(F, "select trim(trailing from '  a  ') || '#' from dual", "  a#")
case(F, "select trim(both '1' from '1211') from dual", "'2")
case(F, "select trim('x' from 'xxx') from dual", "~")
case(F, "select ltrim('xyxa', 'xy') from dual", "a")
case(F, "select rtrim('abc   ') || '#' from dual", "abc#")
case(F, "select trim(txt) || '#' from sw_t where k = 5", "pad#")
case(F, "select listagg(grp, ',') within group (order by k) from sw_t", "a,a,b,b,c,c")
case(F, "select listagg(name) within group (order by name) from sw_u", "oneseventhree")
case(F, "select listagg(name, ': ') within group (order by k desc) from sw_u", "seven: three: one")
case(F, "select grp, listagg(k, '+') within group (order by k) from sw_t group by grp order by grp",
     "a|1+2;b|3+4;c|5+6")
case(F, "select listagg(txt, ',') within group (order by k) from sw_t where k in (3, 4)", "Äpfel")
case(F, "select listagg(k, ',') within group (order by k) from sw_t where 1 = 0", "~")
case(F, "select listagg(amt, '/') within group (order by amt) from sw_t where grp = 'c'", "'.2/.3")
case(F, "select substr('abcdef', -3, 2), instr('abcabc', 'c', 1, 2) from dual", "de|6")
case(F, "select nvl2(txt, 'y', 'n') from sw_t where k = 3", "n")
case(F, "select decode(grp, 'a', 1, 'b', 2, 9) from sw_t where k = 5", "9")

# ---------------------------------------------------------------- any / all
A = "any/all"
case(A, "select count(*) from sw_t where k > any (2, 4)", "4")
case(A, "select count(*) from sw_t where k < all (3, 5)", "2")
case(A, "select count(*) from sw_t where k >= all (select k from sw_u)", "0")
case(A, "select count(*) from sw_t where k = any (select k from sw_u)", "2")
case(A, "select count(*) from sw_t where k > all (select k from sw_u where 1 = 0)", "6")
case(A, "select count(*) from sw_t where k > any (select k from sw_u where 1 = 0)", "0")
case(A, "select count(*) from sw_t where k != any (1)", "5")
case(A, "select count(*) from sw_t where k <= some (1, 2)", "2")
case(A, "select count(*) from sw_t where k > all (1, null)", "0")
case(A, "select count(*) from sw_t where k = any (1, null)", "1")
case(A, "select count(*) from sw_t where k not in (1, null)", "0")
case(A, "select count(*) from sw_t where amt > all (select amt from sw_t where grp = 'c')", "2")
case(A, "select count(*) from sw_t where k < any (select k from sw_u)", "6")
case(A, "select count(*) from sw_t where k <> all (select k from sw_u)", "4")
case(A, "select count(*) from sw_t where not k = any (1, 2)", "4")

# ---------------------------------------------------------------- q-quoted literals
Q = "q-quote"
case(Q, "select q'(it's)' from dual", "it's")
case(Q, "select q'<a>b>' from dual", "a>b")
case(Q, "select q'#x'y#' from dual", "x'y")
case(Q, "select Q'[upper]' from dual", "upper")
case(Q, "select q'{ }' || '#' from dual", " #")
case(Q, "select length(q'[a''b]') from dual", "4")
case(Q, "select q'[a]' || q'(b)' from dual", "ab")
case(Q, "select count(*) from sw_u where name = q'[one]'", "1")
case(Q, "select nq'[x]' from dual", "x")
case(Q, "select q'[]' from dual", "~")
case(Q, "select 'q''x' from dual", "q'x")
case(Q, "select q'!a!b!' from dual", "a!b")

# ---------------------------------------------------------------- dual
U = "dual"
case(U, "select * from dual", "X", head=["DUMMY"])
case(U, "select count(*) from dual", "1")
case(U, "select dummy || 'y' from dual", "Xy")
case(U, "select 1 from dual where dummy = 'X'", "1")
case(U, "select (select dummy from dual) from dual", "X")
case(U, "select 1 from dual union all select 2 from dual", "1;2")
case(U, "select count(*) from dual, dual d2", "1")
case(U, "select * from dual where 1 = 0", "")
case(U, "select d.dummy from dual d", "X")
case(U, "select count(*) from sw_t, dual", "6")
case(U, "select lower(dummy) from dual", "x")

# ---------------------------------------------------------------- merge
M = "merge"
RESET_M = ["delete from sw_m", "insert into sw_m values (1, 'a')", "insert into sw_m values (2, 'b')"]
case(M, "select k, v from sw_m order by k", "1|one;2|b;3|three;7|seven",
     pre=RESET_M + ["merge into sw_m t using sw_u s on (t.k = s.k) when matched then update set t.v = s.name "
                    "when not matched then insert (k, v) values (s.k, s.name)"])
case(M, "merge into sw_m t using sw_u s on (t.k = s.k) when matched then update set t.v = s.name "
        "when not matched then insert (k, v) values (s.k, s.name)", "3", pre=RESET_M)
case(M, "select k, v from sw_m order by k", "1|one;2|b",
     pre=RESET_M + ["merge into sw_m t using sw_u s on (t.k = s.k) when matched then update set t.v = s.name"])
case(M, "select k, v from sw_m order by k", "1|a;2|b;3|three;7|seven",
     pre=RESET_M + ["merge into sw_m t using sw_u s on (t.k = s.k) "
                    "when not matched then insert (k, v) values (s.k, s.name)"])
case(M, "select k, v from sw_m order by k", "1|a;2|z",
     pre=RESET_M + ["merge into sw_m t using (select 1 k from dual union all select 2 from dual) s "
                    "on (t.k = s.k) when matched then update set t.v = 'z' where t.k = 2"])
case(M, "select k, v from sw_m order by k", "1|a;2|b",
     pre=RESET_M + ["merge into sw_m t using (select 5 k, 'five' name from dual) s on (t.k = s.k) "
                    "when not matched then insert (k, v) values (s.k, s.name) where s.k > 10"])
case(M, "select k, v from sw_m order by k", "1|a;2|b;9|n",
     pre=RESET_M + ["merge into sw_m t using dual on (t.k = 9) when not matched then insert values (9, 'n')"])
case(M, "merge into sw_m t using sw_u s on (t.k = s.k) when matched then update set t.k = 5", "ORA-38104",
     pre=RESET_M)
case(M, "select k, v from sw_m order by k", "1|one;2|b",
     pre=RESET_M + ["merge into sw_m using sw_u on (sw_m.k = sw_u.k) when matched then update set v = name"])
case(M, "select k, v from sw_m order by k", "1|aone;2|b",
     pre=RESET_M + ["merge into sw_m t using sw_u s on (t.k = s.k) when matched then update set t.v = t.v || s.name"])
case(M, "select k, v from sw_m order by k", "1|a;2|b",
     pre=RESET_M + [("merge into sw_m t using (select 1 k from dual union all select 1 from dual) s on (t.k = s.k) "
                     "when matched then update set t.v = 'dup'", "ORA-30926")])
case(M, "select count(*) from sw_m", "3",
     pre=RESET_M + ["merge into sw_m t using (select k, count(*) c from sw_t where k > 1 group by k) s "
                    "on (t.k = s.k) when matched then update set t.v = to_char(s.c) "
                    "when not matched then insert (k, v) values (s.k, 'n') where s.k = 3"])

# ---------------------------------------------------------------- outer joins
O = "outer joins"
case(O, "select t.k, u.name from sw_t t, sw_u u where t.k = u.k(+) order by t.k", "1|one;2|~;3|three;4|~;5|~;6|~")
case(O, "select count(*) from sw_t t, sw_u u where t.k = u.k(+)", "6")
case(O, "select count(*) from sw_t t, sw_u u where u.k(+) = t.k and u.name(+) = 'three'", "6")
case(O, "select t.k, u.name from sw_t t, sw_u u where t.k = u.k(+) and u.name(+) = 'three' and t.k < 4 order by 1",
     "1|~;2|~;3|three")
case(O, "select t.k from sw_t t, sw_u u where t.k = u.k(+) and u.k is null order by 1", "2;4;5;6")
case(O, "select u.k, t.grp from sw_t t, sw_u u where u.k = t.k(+) order by u.k", "1|a;3|b;7|~")
case(O, "select t.k, nvl(u.name, '-') from sw_t t, sw_u u where (t.k = u.k(+)) and t.k <= 2 order by 1", "1|one;2|-")
case(O, "select t.k from sw_t t, sw_u u where nvl(u.k(+), 0) = t.k order by 1", "1;2;3;4;5;6")
case(O, "select t.k from sw_t t, sw_u u where t.k = u.k(+) and t.grp in ('a', 'b') order by 1", "1;2;3;4")
case(O, "select t.k, u.name from sw_t t, sw_u u where t.k = u.k(+) and grp = 'b' order by 1", "3|three;4|~")
case(O, "select t.k from sw_t t, sw_u u where t.k = u.k(+) and u.name(+) in ('one')", "ORA-01719")
case(O, "select t.k from sw_t t, sw_u u where t.k = u.k(+) or t.k = 2", "ORA-01719")
case(O, "select t.k from sw_t t, sw_u u where t.k = u.k(+) and u.k(+) = (select 1 from dual)", "ORA-01799")
case(O, "select count(*) from sw_t t, sw_u u where t.k(+) = u.k(+)", "ORA-01468")
case(O, "select t.k, u.name from sw_t t, sw_u u where u.k(+) = t.k and u.k(+) > 1 and t.k < 4 order by 1",
     "1|~;2|~;3|three")
case(O, "select t.k, u.name from sw_t t, sw_u u where t.k = u.k(+) and name(+) = 'one' and t.k < 3 order by 1",
     "1|one;2|~")
case(O, "select t.k, m.v from sw_t t, sw_u u, sw_m m where t.k = u.k(+) and t.k = m.k(+) and t.k < 3 order by 1",
     "1|a;2|b", pre=RESET_M)

# ---------------------------------------------------------------- case of non-ASCII letters
L = "upper/lower"
case(L, "select upper('äpfel') from dual", "ÄPFEL")
case(L, "select lower('ÉCOLE') from dual", "école")
case(L, "select upper(txt) from sw_t where k = 4", "ÄPFEL")
case(L, "select lower(txt) from sw_t where k = 4", "äpfel")
case(L, "select upper('ñandú') from dual", "ÑANDÚ")
case(L, "select lower('ΑΒΓ') from dual", "αβγ")
case(L, "select upper('straße') from dual", "STRAßE")
case(L, "select upper('中文abc') from dual", "中文ABC")
case(L, "select count(*) from sw_t where upper(txt) = 'ÄPFEL'", "1")
case(L, "select lower('ÀÈÌÒÙ') from dual", "àèìòù")
case(L, "select upper('ÿ') from dual", "Ÿ")
case(L, "select upper('я') from dual", "Я")
case(L, "select initcap('élan vital') from dual", "Élan Vital")
case(L, "select count(*) from sw_t where lower(txt) like 'äp%'", "1")

# ---------------------------------------------------------------- headings
H = "headings"
case(H, "select count(*) from sw_t", "6", head=["COUNT(*)"])
case(H, "select k + 1 from sw_t where k = 1", "2", head=["K+1"])
case(H, "select max(amt) from sw_t", "20.2", head=["MAX(AMT)"])
case(H, "select nvl(txt, 'z') from sw_t where k = 3", "z", head=["NVL(TXT,'Z')"])
case(H, "select substr(grp, 1, 1) from sw_t where k = 1", "a", head=["SUBSTR(GRP,1,1)"])
case(H, "select k * 2 from sw_t where k = 1", "2", head=["K*2"])
case(H, "select upper(grp) from sw_t where k = 1", "A", head=["UPPER(GRP)"])
case(H, "select sysdate - sysdate from dual", "0", head=["SYSDATE-SYSDATE"])
case(H, "select seqgeneral.nextval from dual", "NOCRASH", head=["NEXTVAL"])
case(H, "select 'abc' from dual", "abc", head=["'ABC'"])
case(H, "select \"Mixed\" from (select 1 \"Mixed\" from dual)", "1", head=["Mixed"])
case(H, "select to_char(d_at, 'YYYY') from sw_t where k = 2", "'2026", head=["TO_CHAR(D_AT,'YYYY')"])
case(H, "select sum(amt) total from sw_t", "30.9", head=["TOTAL"], limit="plain names keep their case")
case(H, "select k, grp from sw_t where k = 1", "1|a", head=["K", "GRP"], limit="plain names keep their case")
case(H, "select count(distinct grp) from sw_t", "3", head=["COUNT(DISTINCTGRP)"])

# ---------------------------------------------------------------- depth
N = "deep nesting"


def nest(n, inner="1"):
    return "(" * n + inner + ")" * n


case(N, "select ((((1)))) from dual", "1")
case(N, "select " + nest(200) + " from dual", "1")
case(N, "select " + nest(300) + " from dual", "NOCRASH")
case(N, "select " + nest(13000) + " from dual", "NOCRASH")
case(N, "select " + nest(60000) + " from dual", "NOCRASH")
case(N, "select count(*) from sw_t where " + nest(20000, "k = 1"), "NOCRASH")
case(N, "select " + "nvl(" * 5000 + "1" + ", 0)" * 5000 + " from dual", "NOCRASH")
case(N, "select " + "- " * 20000 + "1 from dual", "NOCRASH")
case(N, "select 1 from dual where " + "not " * 20000 + "1 = 1", "NOCRASH")
case(N, "select " + "(select " * 300 + "1 from dual)" * 300 + " from dual", "NOCRASH")
case(N, "select " + "case when 1 = 1 then " * 3000 + "1" + " end" * 3000 + " from dual", "NOCRASH")
case(N, "select count(*) from sw_t where k in (" + ",".join(str(i) for i in range(900)) + ")", "6")
case(N, "select " + " || ".join(["'a'"] * 3000) + " from dual", "NOCRASH")
case(N, "select " + "upper(" * 100 + "'x'" + ")" * 100 + " from dual", "X")

# ---------------------------------------------------------------- blocks with handlers
B = "blocks"
CLR = "delete from sw_log"
case(B, "select n from sw_log order by n", "1;2",
     pre=[CLR, "begin insert into sw_log values (1); insert into sw_log values (2); end;"])
case(B, "select n from sw_log order by n", "1",
     pre=[CLR, "begin insert into sw_log values (1); insert into sw_log values (1 / 0); "
               "exception when others then null; end;"])
case(B, "select n from sw_log order by n", "1;99",
     pre=[CLR, "begin insert into sw_log values (1); insert into sw_log values ((select k from sw_t)); "
               "exception when others then insert into sw_log values (99); end;"])
case(B, "select n from sw_log order by n", "1",
     pre=[CLR, "begin insert into sw_log values (1); exception when others then null; end;"])
case(B, "select count(*) from sw_log", "0",
     pre=[CLR, "begin insert into sw_log values (1); insert into sw_log values ('x' + 0); "
               "exception when others then rollback; end;"])
case(B, "select count(*) from sw_log", "0",
     pre=[CLR, ("begin insert into sw_log values (1); insert into sw_log values ('x' + 0); "
                "exception when others then raise; end;", "ORA-01722")])
case(B, "select n from sw_log order by n", "1;2;100",
     pre=[CLR, "begin insert into sw_log values (1); insert into sw_log values (2); insert into sw_log values (1/0); "
               "insert into sw_log values (3); exception when others then insert into sw_log values (100); end;"])
case(B, "select n from sw_log order by n", "1",
     pre=[CLR, "begin insert into sw_log values (1); insert into sw_log values (1 / 0); "
               "exception when zero_divide then null; end;"])
case(B, "select n from sw_log order by n", "",
     pre=[CLR, ("begin insert into sw_log values (1); insert into sw_log values (1 / 0); "
                "exception when no_data_found then null; end;", "ORA-01476")])
case(B, "select n from sw_log order by n", "2;3",
     pre=[CLR, "insert into sw_log values (1)", "insert into sw_log values (2)",
          "begin update sw_log set n = n + 1; delete from sw_log where n = 1 / 0; "
          "exception when others then null; end;"])
case(B, "begin null; end;", "NOCRASH")
case(B, "select n from sw_log", "1",
     pre=[CLR, "begin insert into sw_log values (1); commit; end;"])
case(B, "select n from sw_log", "5",
     pre=[CLR, "begin insert into sw_log values (5); update sw_log set n = n / 0; "
               "exception when others then null; end;"])
case(B, "select count(*) from sw_log", "0",
     pre=[CLR, ("begin insert into sw_log values (1); raise_application_error(-20001, 'boom'); end;", "ORA-20001")])
case(B, "select n from sw_log order by n", "7",
     pre=[CLR, "declare v number; begin insert into sw_log values (7); end;"])


# ---------------------------------------------------------------- running


def run(otcctl, db, sql):
    env = dict(os.environ, QT_QPA_PLATFORM="offscreen", XDG_RUNTIME_DIR=os.environ.get("XDG_RUNTIME_DIR", "/tmp"))
    p = subprocess.run([otcctl, "--db", db, "sql", sql], capture_output=True, text=True, env=env, timeout=120)
    err = "\n".join(l for l in p.stderr.splitlines() if not l.startswith("QStandardPaths"))
    return p.returncode, p.stdout, err


def rows_of(stdout):
    lines = stdout.split("\n")
    if lines and lines[-1] == "":
        lines.pop()
    head = lines[0].split("\t") if lines else []
    rows = [[c if c != "" else "~" for c in l.split("\t")] for l in lines[1:]]
    return head, rows


def same_cell(expected, got):
    if expected.startswith("'"):  # exact text
        return got == expected[1:]
    if got == expected:
        return True
    if NUMBER.match(expected) and NUMBER.match(got):
        try:
            return decimal.Decimal(expected) == decimal.Decimal(got)
        except decimal.InvalidOperation:
            return False
    return False


def same_rows(expected, rows):
    want = [] if expected == "" else [r.split("|") for r in expected.split(";")]
    if len(want) != len(rows):
        return False
    return all(len(w) == len(g) and all(same_cell(a, b) for a, b in zip(w, g)) for w, g in zip(want, rows))


def crashed(rc, err):
    return rc < 0 or rc > 2 or "Sanitizer" in err or "Segmentation" in err


def classify(otcctl, db, c):
    for step in c.pre:
        sql, want = step if isinstance(step, tuple) else (step, None)
        rc, out, err = run(otcctl, db, sql)
        if crashed(rc, err):
            return "crash", "setup: " + err[:200]
        if want is None and rc != 0:
            return ("refused" if err.strip().startswith(("ORA-", "PLS-")) else "refused?"), sql[:60] + ": " + err[:200]
        if want is not None:
            if rc == 0:
                return "WRONG", f"setup step should fail with {want}, gave {out.strip()[:80]!r}"
    rc, out, err = run(otcctl, db, c.sql)
    if crashed(rc, err):
        return "crash", err[:200]
    if rc != 0:
        msg = err.strip().splitlines()[-1] if err.strip() else f"exit {rc}"
        if c.expect.startswith("ORA-") and msg.startswith(c.expect):
            return "right", msg[:100]
        if c.expect == "NOCRASH" or msg.startswith("ORA-") or msg.startswith("PLS-"):
            return "refused", msg[:120]
        return "refused?", msg[:120]
    if c.expect == "NOCRASH":
        return "right", out.strip()[:60]
    if c.expect.startswith("ORA-"):
        return "WRONG", "no error, gave " + repr(out.strip()[:100])
    head, rows = rows_of(out)
    if c.sql.lstrip().lower().startswith(("merge", "insert", "update", "delete", "begin")):
        head, rows = [], [[out.strip()]]
    if not same_rows(c.expect, rows):
        return "WRONG", "gave " + repr(";".join("|".join(r) for r in rows)[:140])
    if c.head is not None and head != c.head:
        return "WRONG", "heading " + repr(head)
    return "right", ""


def main():
    ap = argparse.ArgumentParser()
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    ap.add_argument("--otcctl", default=os.path.join(root, "build/release/bin/otcctl"))
    ap.add_argument("--db")
    ap.add_argument("--form")
    ap.add_argument("--verbose", action="store_true")
    ap.add_argument("--setup-only", action="store_true", help="make the tables in --db and stop")
    args = ap.parse_args()

    tmp = None
    db = args.db
    if not db:
        tmp = tempfile.TemporaryDirectory()
        db = os.path.join(tmp.name, "demo.db")
        subprocess.run([args.otcctl, "db", "init", "--demo", db], check=True, capture_output=True)
    for sql in SETUP:
        rc, out, err = run(args.otcctl, db, sql)
        if rc != 0:
            sys.exit(f"setup failed: {sql}: {err}")
    if args.setup_only:
        return 0

    counts = {}
    bad = 0
    for c in CASES:
        if args.form and c.form != args.form:
            continue
        verdict, detail = classify(args.otcctl, db, c)
        shown = verdict + (" (unsure)" if c.unsure else "") + (f" (limit: {c.limit})" if c.limit else "")
        if verdict != "right" or args.verbose:
            sql = c.sql if len(c.sql) < 160 else c.sql[:150] + f"... ({len(c.sql)} chars)"
            print(f"[{c.form}] {shown}: {sql}\n    want {c.expect[:80]!r}; {detail}")
        if c.unsure:
            continue
        key = (c.form, verdict)
        counts[key] = counts.get(key, 0) + 1
        if verdict in ("WRONG", "crash") and not c.limit:
            bad += 1

    forms = []
    for c in CASES:
        if c.form not in forms and (not args.form or c.form == args.form):
            forms.append(c.form)
    print("\n| form | right | refused | wrong without error | crash |")
    print("|---|---|---|---|---|")
    for f in forms:
        g = lambda v: sum(n for (ff, vv), n in counts.items() if ff == f and vv.startswith(v))
        print(f"| {f} | {g('right')} | {g('refused')} | {g('WRONG')} | {g('crash')} |")
    if tmp:
        tmp.cleanup()
    return 1 if bad else 0


if __name__ == "__main__":
    sys.exit(main())

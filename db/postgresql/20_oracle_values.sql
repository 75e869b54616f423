-- Oracle's arithmetic, dates and text functions where the server's own differ.
-- The translator writes + - * / as otc_add/otc_sub/otc_mul/otc_div: the
-- server picks the form by the operands' types, which it knows when it plans
-- the statement, so a date from a subquery or an nvl() moves by days as well.
-- Numbers compute as decimals (a stored double counts as the shortest decimal
-- that reads back as it: 0.1 + 0.2 is 0.3), a text is converted to a number
-- (ORA-01722 when it is none), and the forms Oracle refuses for dates are
-- refused with its messages.

-- A value in an arithmetic context as a decimal.
CREATE OR REPLACE FUNCTION otc_num(v numeric) RETURNS numeric
LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$ SELECT v $$;
CREATE OR REPLACE FUNCTION otc_num(v double precision) RETURNS numeric
LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$ SELECT CAST(CAST(v AS text) AS numeric) $$;
CREATE OR REPLACE FUNCTION otc_num(v bigint) RETURNS numeric
LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$ SELECT CAST(v AS numeric) $$;
CREATE OR REPLACE FUNCTION otc_num(v integer) RETURNS numeric
LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$ SELECT CAST(v AS numeric) $$;
CREATE OR REPLACE FUNCTION otc_num(v text) RETURNS numeric
LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$ SELECT otc_to_number(v) $$;
CREATE OR REPLACE FUNCTION otc_num(v timestamp) RETURNS numeric
LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$
    SELECT otc_fail_number('ORA-00932: inconsistent datatypes: expected NUMBER got DATE', CAST(v AS text))
$$;

-- A value where Oracle wants a date: a date, or a text as the embedded engine
-- stores dates (YYYY-MM-DD HH24:MI:SS, or YYYYMMDD).
CREATE OR REPLACE FUNCTION otc_date(v timestamp) RETURNS timestamp(0)
LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$ SELECT CAST(v AS timestamp(0)) $$;
CREATE OR REPLACE FUNCTION otc_date(v date) RETURNS timestamp(0)
LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$ SELECT CAST(v AS timestamp(0)) $$;
CREATE OR REPLACE FUNCTION otc_date(v text) RETURNS timestamp(0)
LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$ SELECT otc_to_date(v) $$;

CREATE OR REPLACE FUNCTION otc_fail_days(message text) RETURNS timestamp(0)
LANGUAGE plpgsql IMMUTABLE AS $$ BEGIN RAISE EXCEPTION '%', message USING ERRCODE = '42883'; END $$;

-- Whole numbers stay whole numbers (and keep their indexes usable in
-- comparisons); every other pair computes in decimals.
CREATE OR REPLACE FUNCTION otc_add(a integer, b integer) RETURNS bigint
LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$ SELECT CAST(a AS bigint) + b $$;
CREATE OR REPLACE FUNCTION otc_add(a bigint, b bigint) RETURNS bigint
LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$ SELECT a + b $$;
CREATE OR REPLACE FUNCTION otc_add(a numeric, b numeric) RETURNS numeric
LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$ SELECT a + b $$;
CREATE OR REPLACE FUNCTION otc_add(a double precision, b double precision) RETURNS numeric
LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$ SELECT otc_num(a) + otc_num(b) $$;
CREATE OR REPLACE FUNCTION otc_add(a text, b double precision) RETURNS numeric
LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$ SELECT otc_num(a) + otc_num(b) $$;
CREATE OR REPLACE FUNCTION otc_add(a double precision, b text) RETURNS numeric
LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$ SELECT otc_num(a) + otc_num(b) $$;
CREATE OR REPLACE FUNCTION otc_add(a text, b text) RETURNS numeric
LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$ SELECT otc_num(a) + otc_num(b) $$;
-- date + days (fractions of a day to the second)
CREATE OR REPLACE FUNCTION otc_add(a timestamp, b double precision) RETURNS timestamp(0)
LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$ SELECT CAST(a + b * interval '1 day' AS timestamp(0)) $$;
CREATE OR REPLACE FUNCTION otc_add(a double precision, b timestamp) RETURNS timestamp(0)
LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$ SELECT CAST(b + a * interval '1 day' AS timestamp(0)) $$;
-- A quoted number beside a date: date + '1' is the next day.
CREATE OR REPLACE FUNCTION otc_add(a timestamp, b text) RETURNS timestamp(0)
LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$ SELECT otc_add(a, CAST(otc_num(b) AS double precision)) $$;
CREATE OR REPLACE FUNCTION otc_add(a text, b timestamp) RETURNS timestamp(0)
LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$ SELECT otc_add(b, CAST(otc_num(a) AS double precision)) $$;
CREATE OR REPLACE FUNCTION otc_add(a timestamp, b timestamp) RETURNS timestamp(0)
LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$
    SELECT CASE WHEN a IS NULL OR b IS NULL THEN NULL ELSE otc_fail_days('ORA-00975: date + date not allowed') END
$$;

CREATE OR REPLACE FUNCTION otc_sub(a integer, b integer) RETURNS bigint
LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$ SELECT CAST(a AS bigint) - b $$;
CREATE OR REPLACE FUNCTION otc_sub(a bigint, b bigint) RETURNS bigint
LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$ SELECT a - b $$;
CREATE OR REPLACE FUNCTION otc_sub(a numeric, b numeric) RETURNS numeric
LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$ SELECT a - b $$;
CREATE OR REPLACE FUNCTION otc_sub(a double precision, b double precision) RETURNS numeric
LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$ SELECT otc_num(a) - otc_num(b) $$;
CREATE OR REPLACE FUNCTION otc_sub(a text, b double precision) RETURNS numeric
LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$ SELECT otc_num(a) - otc_num(b) $$;
CREATE OR REPLACE FUNCTION otc_sub(a double precision, b text) RETURNS numeric
LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$ SELECT otc_num(a) - otc_num(b) $$;
CREATE OR REPLACE FUNCTION otc_sub(a text, b text) RETURNS numeric
LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$ SELECT otc_num(a) - otc_num(b) $$;
CREATE OR REPLACE FUNCTION otc_sub(a timestamp, b double precision) RETURNS timestamp(0)
LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$ SELECT CAST(a - b * interval '1 day' AS timestamp(0)) $$;
-- date - date: the days between them, fractions for the hours.
CREATE OR REPLACE FUNCTION otc_sub(a timestamp, b timestamp) RETURNS numeric
LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$ SELECT trim_scale(extract(epoch FROM a - b) / 86400) $$;
-- A text beside a date is the date it holds (a d_ column read through a subquery).
CREATE OR REPLACE FUNCTION otc_sub(a timestamp, b text) RETURNS numeric
LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$ SELECT otc_sub(a, otc_date(b)) $$;
CREATE OR REPLACE FUNCTION otc_sub(a text, b timestamp) RETURNS numeric
LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$ SELECT otc_sub(otc_date(a), b) $$;
CREATE OR REPLACE FUNCTION otc_sub(a double precision, b timestamp) RETURNS numeric
LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$
    SELECT otc_fail_number('ORA-00932: inconsistent datatypes: expected NUMBER got DATE', CAST(b AS text))
$$;

CREATE OR REPLACE FUNCTION otc_mul(a integer, b integer) RETURNS bigint
LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$ SELECT CAST(a AS bigint) * b $$;
CREATE OR REPLACE FUNCTION otc_mul(a bigint, b bigint) RETURNS bigint
LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$ SELECT a * b $$;
CREATE OR REPLACE FUNCTION otc_mul(a numeric, b numeric) RETURNS numeric
LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$ SELECT a * b $$;
CREATE OR REPLACE FUNCTION otc_mul(a double precision, b double precision) RETURNS numeric
LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$ SELECT otc_num(a) * otc_num(b) $$;
CREATE OR REPLACE FUNCTION otc_mul(a text, b double precision) RETURNS numeric
LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$ SELECT otc_num(a) * otc_num(b) $$;
CREATE OR REPLACE FUNCTION otc_mul(a double precision, b text) RETURNS numeric
LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$ SELECT otc_num(a) * otc_num(b) $$;
CREATE OR REPLACE FUNCTION otc_mul(a text, b text) RETURNS numeric
LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$ SELECT otc_num(a) * otc_num(b) $$;
CREATE OR REPLACE FUNCTION otc_mul(a timestamp, b double precision) RETURNS numeric
LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$ SELECT otc_num(a) $$;
CREATE OR REPLACE FUNCTION otc_mul(a double precision, b timestamp) RETURNS numeric
LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$ SELECT otc_num(b) $$;

-- Division is always in decimals: whole numbers divide exactly (7/2 is 3.5).
CREATE OR REPLACE FUNCTION otc_div(a integer, b integer) RETURNS numeric
LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$ SELECT CAST(a AS numeric) / b $$;
CREATE OR REPLACE FUNCTION otc_div(a bigint, b bigint) RETURNS numeric
LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$ SELECT CAST(a AS numeric) / b $$;
CREATE OR REPLACE FUNCTION otc_div(a numeric, b numeric) RETURNS numeric
LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$ SELECT a / b $$;
CREATE OR REPLACE FUNCTION otc_div(a double precision, b double precision) RETURNS numeric
LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$ SELECT otc_num(a) / otc_num(b) $$;
CREATE OR REPLACE FUNCTION otc_div(a text, b double precision) RETURNS numeric
LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$ SELECT otc_num(a) / otc_num(b) $$;
CREATE OR REPLACE FUNCTION otc_div(a double precision, b text) RETURNS numeric
LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$ SELECT otc_num(a) / otc_num(b) $$;
CREATE OR REPLACE FUNCTION otc_div(a text, b text) RETURNS numeric
LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$ SELECT otc_num(a) / otc_num(b) $$;
CREATE OR REPLACE FUNCTION otc_div(a timestamp, b double precision) RETURNS numeric
LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$ SELECT otc_num(a) $$;
CREATE OR REPLACE FUNCTION otc_div(a double precision, b timestamp) RETURNS numeric
LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$ SELECT otc_num(b) $$;

-- sum and avg of decimals: ten 0.1 of a double column sum to 1.
-- (The translator writes sum(otc_num(x)) and avg(otc_num(x)).)

-- mod(x, 0) is x, as in Oracle; the sign is the dividend's.
CREATE OR REPLACE FUNCTION otc_mod(a bigint, b bigint) RETURNS bigint
LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$ SELECT CASE WHEN b = 0 THEN a ELSE mod(a, b) END $$;
CREATE OR REPLACE FUNCTION otc_mod(a numeric, b numeric) RETURNS numeric
LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$ SELECT CASE WHEN b = 0 THEN a ELSE mod(a, b) END $$;
CREATE OR REPLACE FUNCTION otc_mod(a double precision, b double precision) RETURNS numeric
LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$ SELECT otc_mod(otc_num(a), otc_num(b)) $$;
CREATE OR REPLACE FUNCTION otc_mod(a text, b double precision) RETURNS numeric
LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$ SELECT otc_mod(otc_num(a), otc_num(b)) $$;

-- A date kept as text compared with a date: compared as dates.
CREATE OR REPLACE FUNCTION otc_tdate_cmp(a text, b timestamp) RETURNS integer
LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$
    SELECT CASE WHEN otc_date(a) < b THEN -1 WHEN otc_date(a) > b THEN 1 WHEN otc_date(a) = b THEN 0 END
$$;
CREATE OR REPLACE FUNCTION otc_tdate_eq(a text, b timestamp) RETURNS boolean LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$ SELECT otc_tdate_cmp(a, b) = 0 $$;
CREATE OR REPLACE FUNCTION otc_tdate_ne(a text, b timestamp) RETURNS boolean LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$ SELECT otc_tdate_cmp(a, b) <> 0 $$;
CREATE OR REPLACE FUNCTION otc_tdate_lt(a text, b timestamp) RETURNS boolean LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$ SELECT otc_tdate_cmp(a, b) < 0 $$;
CREATE OR REPLACE FUNCTION otc_tdate_le(a text, b timestamp) RETURNS boolean LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$ SELECT otc_tdate_cmp(a, b) <= 0 $$;
CREATE OR REPLACE FUNCTION otc_tdate_gt(a text, b timestamp) RETURNS boolean LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$ SELECT otc_tdate_cmp(a, b) > 0 $$;
CREATE OR REPLACE FUNCTION otc_tdate_ge(a text, b timestamp) RETURNS boolean LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$ SELECT otc_tdate_cmp(a, b) >= 0 $$;
CREATE OR REPLACE FUNCTION otc_date_teq(a timestamp, b text) RETURNS boolean LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$ SELECT otc_tdate_cmp(b, a) = 0 $$;
CREATE OR REPLACE FUNCTION otc_date_tne(a timestamp, b text) RETURNS boolean LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$ SELECT otc_tdate_cmp(b, a) <> 0 $$;
CREATE OR REPLACE FUNCTION otc_date_tlt(a timestamp, b text) RETURNS boolean LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$ SELECT otc_tdate_cmp(b, a) > 0 $$;
CREATE OR REPLACE FUNCTION otc_date_tle(a timestamp, b text) RETURNS boolean LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$ SELECT otc_tdate_cmp(b, a) >= 0 $$;
CREATE OR REPLACE FUNCTION otc_date_tgt(a timestamp, b text) RETURNS boolean LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$ SELECT otc_tdate_cmp(b, a) < 0 $$;
CREATE OR REPLACE FUNCTION otc_date_tge(a timestamp, b text) RETURNS boolean LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$ SELECT otc_tdate_cmp(b, a) <= 0 $$;
DROP OPERATOR IF EXISTS = (text, timestamp);
CREATE OPERATOR =  (LEFTARG = text, RIGHTARG = timestamp, FUNCTION = otc_tdate_eq, COMMUTATOR = =, NEGATOR = <>);
DROP OPERATOR IF EXISTS <> (text, timestamp);
CREATE OPERATOR <> (LEFTARG = text, RIGHTARG = timestamp, FUNCTION = otc_tdate_ne, COMMUTATOR = <>, NEGATOR = =);
DROP OPERATOR IF EXISTS < (text, timestamp);
CREATE OPERATOR <  (LEFTARG = text, RIGHTARG = timestamp, FUNCTION = otc_tdate_lt, COMMUTATOR = >, NEGATOR = >=);
DROP OPERATOR IF EXISTS <= (text, timestamp);
CREATE OPERATOR <= (LEFTARG = text, RIGHTARG = timestamp, FUNCTION = otc_tdate_le, COMMUTATOR = >=, NEGATOR = >);
DROP OPERATOR IF EXISTS > (text, timestamp);
CREATE OPERATOR >  (LEFTARG = text, RIGHTARG = timestamp, FUNCTION = otc_tdate_gt, COMMUTATOR = <, NEGATOR = <=);
DROP OPERATOR IF EXISTS >= (text, timestamp);
CREATE OPERATOR >= (LEFTARG = text, RIGHTARG = timestamp, FUNCTION = otc_tdate_ge, COMMUTATOR = <=, NEGATOR = <);
DROP OPERATOR IF EXISTS = (timestamp, text);
CREATE OPERATOR =  (LEFTARG = timestamp, RIGHTARG = text, FUNCTION = otc_date_teq, COMMUTATOR = =, NEGATOR = <>);
DROP OPERATOR IF EXISTS <> (timestamp, text);
CREATE OPERATOR <> (LEFTARG = timestamp, RIGHTARG = text, FUNCTION = otc_date_tne, COMMUTATOR = <>, NEGATOR = =);
DROP OPERATOR IF EXISTS < (timestamp, text);
CREATE OPERATOR <  (LEFTARG = timestamp, RIGHTARG = text, FUNCTION = otc_date_tlt, COMMUTATOR = >, NEGATOR = >=);
DROP OPERATOR IF EXISTS <= (timestamp, text);
CREATE OPERATOR <= (LEFTARG = timestamp, RIGHTARG = text, FUNCTION = otc_date_tle, COMMUTATOR = >=, NEGATOR = >);
DROP OPERATOR IF EXISTS > (timestamp, text);
CREATE OPERATOR >  (LEFTARG = timestamp, RIGHTARG = text, FUNCTION = otc_date_tgt, COMMUTATOR = <, NEGATOR = <=);
DROP OPERATOR IF EXISTS >= (timestamp, text);
CREATE OPERATOR >= (LEFTARG = timestamp, RIGHTARG = text, FUNCTION = otc_date_tge, COMMUTATOR = <=, NEGATOR = <);

-- round(date[, fmt]): to the nearest day (noon rounds up), month (the 16th),
-- year (July), quarter, hour or minute.
CREATE OR REPLACE FUNCTION round(v timestamp, fmt text) RETURNS timestamp(0)
LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$
    SELECT CASE upper(fmt)
        WHEN 'DD' THEN CAST(date_trunc('day', v + interval '12 hours') AS timestamp(0))
        WHEN 'DDD' THEN CAST(date_trunc('day', v + interval '12 hours') AS timestamp(0))
        WHEN 'MM' THEN CAST(date_trunc('month', CASE WHEN extract(day FROM v) >= 16 THEN v + interval '1 month' ELSE v END) AS timestamp(0))
        WHEN 'MON' THEN round(v, 'MM')
        WHEN 'MONTH' THEN round(v, 'MM')
        WHEN 'YYYY' THEN CAST(date_trunc('year', CASE WHEN extract(month FROM v) >= 7 THEN v + interval '1 year' ELSE v END) AS timestamp(0))
        WHEN 'YEAR' THEN round(v, 'YYYY')
        WHEN 'Q' THEN CAST(date_trunc('quarter', CASE WHEN (extract(month FROM v) - 1) % 3 > 1
                                                            OR ((extract(month FROM v) - 1) % 3 = 1 AND extract(day FROM v) >= 16)
                                                       THEN v + interval '3 months' ELSE v END) AS timestamp(0))
        WHEN 'HH' THEN CAST(date_trunc('hour', v + interval '30 minutes') AS timestamp(0))
        WHEN 'HH24' THEN CAST(date_trunc('hour', v + interval '30 minutes') AS timestamp(0))
        WHEN 'MI' THEN CAST(date_trunc('minute', v + interval '30 seconds') AS timestamp(0))
        WHEN 'D' THEN trunc(v + interval '84 hours', 'D')
        WHEN 'IW' THEN trunc(v + interval '84 hours', 'IW')
        WHEN 'WW' THEN trunc(v + interval '84 hours', 'WW')
        WHEN 'CC' THEN trunc(v + interval '50 years', 'CC')
        WHEN 'SCC' THEN trunc(v + interval '50 years', 'CC')
        ELSE otc_fail_date('ORA-01898: too many precision specifiers', fmt)
    END
$$;
CREATE OR REPLACE FUNCTION round(v timestamp) RETURNS timestamp(0)
LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$ SELECT round(v, 'DD') $$;

-- extract(field from value) of a date kept as text.
CREATE OR REPLACE FUNCTION otc_extract(field text, v timestamp) RETURNS numeric
LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$ SELECT trim_scale(CAST(date_part(field, v) AS numeric)) $$;
CREATE OR REPLACE FUNCTION otc_extract(field text, v text) RETURNS numeric
LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$ SELECT trim_scale(CAST(date_part(field, otc_date(v)) AS numeric)) $$;

-- Texts. replace(s, search[, with]): a NULL or missing replacement removes
-- the text, a NULL search leaves s as it is.
CREATE OR REPLACE FUNCTION otc_replace(s text, search text, replacement text DEFAULT NULL) RETURNS text
LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$
    SELECT nullif(CASE WHEN nullif(search, '') IS NULL THEN s
                       ELSE replace(s, search, coalesce(replacement, '')) END, '')
$$;

-- lengthb: bytes in the database character set we declare, AL32UTF8 (UTF-8),
-- whatever the server's own encoding.
CREATE OR REPLACE FUNCTION otc_lengthb(s text) RETURNS bigint
LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$ SELECT octet_length(convert_to(nullif(s, ''), 'UTF8')) $$;

-- Columns a character takes on a screen: two for the wide East Asian ones.
CREATE OR REPLACE FUNCTION otc_char_width(c text) RETURNS int
LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$
    SELECT CASE WHEN (n BETWEEN 4352 AND 4447) OR (n BETWEEN 11904 AND 12350) OR (n BETWEEN 12353 AND 13311)
                  OR (n BETWEEN 13312 AND 19903) OR (n BETWEEN 19968 AND 40959) OR (n BETWEEN 40960 AND 42191)
                  OR (n BETWEEN 44032 AND 55203) OR (n BETWEEN 63744 AND 64255) OR (n BETWEEN 65072 AND 65103)
                  OR (n BETWEEN 65280 AND 65376) OR (n BETWEEN 65504 AND 65510) OR (n BETWEEN 131072 AND 262141)
                THEN 2 ELSE 1 END
      FROM (SELECT ascii(c) AS n) x
$$;

-- lpad/rpad(s, n[, fill]) to n display columns (a Chinese character takes
-- two), cut when longer; a wide character cut in half leaves a blank.
CREATE OR REPLACE FUNCTION otc_pad(s text, n numeric, fill text, left_side boolean) RETURNS text
LANGUAGE plpgsql IMMUTABLE PARALLEL SAFE AS $$
DECLARE
    width int;
    used int := 0;
    w int;
    kept text := '';
    pad text := '';
    i int;
BEGIN
    IF nullif(s, '') IS NULL OR n IS NULL OR nullif(fill, '') IS NULL THEN
        RETURN NULL;
    END IF;
    width := least(greatest(trunc(n), 0), 32767);
    IF width = 0 THEN
        RETURN NULL;
    END IF;
    FOR i IN 1..length(s) LOOP
        w := otc_char_width(substr(s, i, 1));
        IF used + w > width THEN
            -- Longer than the width: the first characters that fit.
            RETURN kept || CASE WHEN used < width THEN ' ' ELSE '' END;
        END IF;
        kept := kept || substr(s, i, 1);
        used := used + w;
    END LOOP;
    i := 0;
    WHILE used < width LOOP
        w := otc_char_width(substr(fill, i % length(fill) + 1, 1));
        IF used + w > width THEN
            pad := pad || ' ';
            EXIT;
        END IF;
        pad := pad || substr(fill, i % length(fill) + 1, 1);
        used := used + w;
        i := i + 1;
    END LOOP;
    RETURN CASE WHEN left_side THEN pad || s ELSE s || pad END;
END
$$;
CREATE OR REPLACE FUNCTION otc_lpad(s text, n numeric, fill text DEFAULT ' ') RETURNS text
LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$ SELECT otc_pad(s, n, fill, true) $$;
CREATE OR REPLACE FUNCTION otc_rpad(s text, n numeric, fill text DEFAULT ' ') RETURNS text
LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$ SELECT otc_pad(s, n, fill, false) $$;

-- chr and ascii in codes of AL32UTF8: the character's UTF-8 bytes read as
-- one number (chr(50052) is Ä).
CREATE OR REPLACE FUNCTION otc_chr(n numeric) RETURNS text
LANGUAGE plpgsql IMMUTABLE PARALLEL SAFE AS $$
DECLARE
    v bigint := trunc(n);
    bytes bytea := '';
BEGIN
    IF v IS NULL THEN
        RETURN NULL;
    END IF;
    IF v < 0 OR v > 4294967295 THEN
        RAISE EXCEPTION 'ORA-01722: invalid number (%)', n USING ERRCODE = '22023';
    END IF;
    LOOP
        bytes := set_byte('\x00'::bytea, 0, CAST(v % 256 AS int)) || bytes;
        v := v / 256;
        EXIT WHEN v = 0;
    END LOOP;
    RETURN nullif(convert_from(bytes, 'UTF8'), '');
END
$$;
CREATE OR REPLACE FUNCTION otc_ascii(s text) RETURNS bigint
LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$
    SELECT CAST(('x' || lpad(encode(convert_to(substr(nullif(s, ''), 1, 1), 'UTF8'), 'hex'), 16, '0')) AS bit(64))::bigint
$$;

-- trim's set must be one character (ORA-30001).
CREATE OR REPLACE FUNCTION otc_trim_set(c text) RETURNS text
LANGUAGE plpgsql IMMUTABLE PARALLEL SAFE AS $$
BEGIN
    IF length(c) > 1 THEN
        RAISE EXCEPTION 'ORA-30001: trim set should have only one character' USING ERRCODE = '22023';
    END IF;
    RETURN c;
END
$$;

-- round and trunc of numbers (in decimals: round(2.675, 2) is 2.68, halves
-- away from zero) and of dates, by the value's type.
CREATE OR REPLACE FUNCTION otc_round(v numeric) RETURNS numeric
LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$ SELECT round(v) $$;
CREATE OR REPLACE FUNCTION otc_round(v bigint) RETURNS bigint
LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$ SELECT v $$;
CREATE OR REPLACE FUNCTION otc_round(v double precision) RETURNS numeric
LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$ SELECT round(otc_num(v)) $$;
CREATE OR REPLACE FUNCTION otc_round(v text) RETURNS numeric
LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$ SELECT round(otc_num(v)) $$;
CREATE OR REPLACE FUNCTION otc_round(v timestamp) RETURNS timestamp(0)
LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$ SELECT round(v, 'DD') $$;
CREATE OR REPLACE FUNCTION otc_round(v numeric, n numeric) RETURNS numeric
LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$ SELECT round(v, CAST(trunc(n) AS int)) $$;
CREATE OR REPLACE FUNCTION otc_round(v double precision, n numeric) RETURNS numeric
LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$ SELECT round(otc_num(v), CAST(trunc(n) AS int)) $$;
CREATE OR REPLACE FUNCTION otc_round(v text, n numeric) RETURNS numeric
LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$ SELECT round(otc_num(v), CAST(trunc(n) AS int)) $$;
CREATE OR REPLACE FUNCTION otc_round(v timestamp, fmt text) RETURNS timestamp(0)
LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$ SELECT round(v, fmt) $$;

CREATE OR REPLACE FUNCTION otc_trunc(v numeric) RETURNS numeric
LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$ SELECT trunc(v) $$;
CREATE OR REPLACE FUNCTION otc_trunc(v bigint) RETURNS bigint
LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$ SELECT v $$;
CREATE OR REPLACE FUNCTION otc_trunc(v double precision) RETURNS numeric
LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$ SELECT trunc(otc_num(v)) $$;
CREATE OR REPLACE FUNCTION otc_trunc(v text) RETURNS numeric
LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$ SELECT trunc(otc_num(v)) $$;
CREATE OR REPLACE FUNCTION otc_trunc(v timestamp) RETURNS timestamp(0)
LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$ SELECT trunc(v) $$;
CREATE OR REPLACE FUNCTION otc_trunc(v numeric, n numeric) RETURNS numeric
LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$ SELECT trunc(v, CAST(trunc(n) AS int)) $$;
CREATE OR REPLACE FUNCTION otc_trunc(v double precision, n numeric) RETURNS numeric
LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$ SELECT trunc(otc_num(v), CAST(trunc(n) AS int)) $$;
CREATE OR REPLACE FUNCTION otc_trunc(v text, n numeric) RETURNS numeric
LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$ SELECT trunc(otc_num(v), CAST(trunc(n) AS int)) $$;
CREATE OR REPLACE FUNCTION otc_trunc(v timestamp, fmt text) RETURNS timestamp(0)
LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$ SELECT trunc(v, fmt) $$;

-- listagg ... within group (order by key) over (...): the partition's values
-- and keys, joined in the key's order (NULL values are left out).
CREATE OR REPLACE FUNCTION otc_listagg_over(v text[], sep text, keys anyarray, descending boolean, nulls_first boolean)
RETURNS text LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$
    SELECT string_agg(v[i], sep ORDER BY (keys[i] IS NULL) <> nulls_first,
                      CASE WHEN descending THEN NULL ELSE keys[i] END,
                      CASE WHEN descending THEN keys[i] END DESC, i)
      FROM generate_subscripts(v, 1) AS i
$$;

-- log(base, x): a base of 1 or less than 0, or an x of 0 or less, is out of range.
CREATE OR REPLACE FUNCTION otc_log(b numeric, x numeric) RETURNS numeric
LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$
    SELECT CASE WHEN b <= 0 OR b = 1 OR x <= 0
                THEN otc_fail_number('ORA-01428: argument is out of range', CAST(b AS text) || ', ' || CAST(x AS text))
                ELSE log(b, x) END
$$;
CREATE OR REPLACE FUNCTION otc_log(b double precision, x double precision) RETURNS numeric
LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$ SELECT otc_log(otc_num(b), otc_num(x)) $$;

-- upper and lower of every letter by its own case partner, as the embedded
-- engine maps them (Ä <-> ä, ß stays ß), whatever locale the server's
-- database was made with: the server's own upper and lower map only ASCII
-- under the C locale, so the letters of Latin, Greek and Cyrillic are mapped
-- here as well (a no-op under a UTF-8 locale). An ASCII text, the common case
-- (names of tables and columns, codes), skips the table.
CREATE OR REPLACE FUNCTION otc_upper(s text) RETURNS text
LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$
    SELECT CASE WHEN octet_length(s) = length(s) THEN upper(s) ELSE translate(upper(s),
        'àáâãäåæçèéêëìíîïðñòóôõöøùúûüýþÿāăąćĉċčďđēĕėęěĝğġģĥħĩīĭįĳĵķĺļľŀłńņňŋōŏőœŕŗřśŝşšţťŧũūŭůűųŵŷźżžƀƃƅƈƌƒƕƙƚƞơƣƥƨƭưƴƶƹƽƿǆǉǌǎǐǒǔǖǘǚǜǝǟǡǣǥǧǩǫǭǯǳǵǹǻǽǿȁȃȅȇȉȋȍȏȑȓȕȗșțȝȟȣȥȧȩȫȭȯȱȳȼȿɀɂɇɉɋɍɏͱͳͷͻͼͽάέήίαβγδεζηθικλμνξοπρστυφχψωϊϋόύώϗϙϛϝϟϡϣϥϧϩϫϭϯϲϳϸϻабвгдежзийклмнопрстуфхцчшщъыьэюяѐёђѓєѕіїјљњћќѝўџѡѣѥѧѩѫѭѯѱѳѵѷѹѻѽѿҁҋҍҏґғҕҗҙқҝҟҡңҥҧҩҫҭүұҳҵҷҹһҽҿӂӄӆӈӊӌӎӏӑӓӕӗәӛӝӟӡӣӥӧөӫӭӯӱӳӵӷӹӻӽӿԁԃԅԇԉԋԍԏԑԓԕԗԙԛԝԟԡԣԥԧԩԫԭԯḁḃḅḇḉḋḍḏḑḓḕḗḙḛḝḟḡḣḥḧḩḫḭḯḱḳḵḷḹḻḽḿṁṃṅṇṉṋṍṏṑṓṕṗṙṛṝṟṡṣṥṧṩṫṭṯṱṳṵṷṹṻṽṿẁẃẅẇẉẋẍẏẑẓẕạảấầẩẫậắằẳẵặẹẻẽếềểễệỉịọỏốồổỗộớờởỡợụủứừửữựỳỵỷỹỻỽỿ',
        'ÀÁÂÃÄÅÆÇÈÉÊËÌÍÎÏÐÑÒÓÔÕÖØÙÚÛÜÝÞŸĀĂĄĆĈĊČĎĐĒĔĖĘĚĜĞĠĢĤĦĨĪĬĮĲĴĶĹĻĽĿŁŃŅŇŊŌŎŐŒŔŖŘŚŜŞŠŢŤŦŨŪŬŮŰŲŴŶŹŻŽɃƂƄƇƋƑǶƘȽȠƠƢƤƧƬƯƳƵƸƼǷǄǇǊǍǏǑǓǕǗǙǛƎǞǠǢǤǦǨǪǬǮǱǴǸǺǼǾȀȂȄȆȈȊȌȎȐȒȔȖȘȚȜȞȢȤȦȨȪȬȮȰȲȻⱾⱿɁɆɈɊɌɎͰͲͶϽϾϿΆΈΉΊΑΒΓΔΕΖΗΘΙΚΛΜΝΞΟΠΡΣΤΥΦΧΨΩΪΫΌΎΏϏϘϚϜϞϠϢϤϦϨϪϬϮϹͿϷϺАБВГДЕЖЗИЙКЛМНОПРСТУФХЦЧШЩЪЫЬЭЮЯЀЁЂЃЄЅІЇЈЉЊЋЌЍЎЏѠѢѤѦѨѪѬѮѰѲѴѶѸѺѼѾҀҊҌҎҐҒҔҖҘҚҜҞҠҢҤҦҨҪҬҮҰҲҴҶҸҺҼҾӁӃӅӇӉӋӍӀӐӒӔӖӘӚӜӞӠӢӤӦӨӪӬӮӰӲӴӶӸӺӼӾԀԂԄԆԈԊԌԎԐԒԔԖԘԚԜԞԠԢԤԦԨԪԬԮḀḂḄḆḈḊḌḎḐḒḔḖḘḚḜḞḠḢḤḦḨḪḬḮḰḲḴḶḸḺḼḾṀṂṄṆṈṊṌṎṐṒṔṖṘṚṜṞṠṢṤṦṨṪṬṮṰṲṴṶṸṺṼṾẀẂẄẆẈẊẌẎẐẒẔẠẢẤẦẨẪẬẮẰẲẴẶẸẺẼẾỀỂỄỆỈỊỌỎỐỒỔỖỘỚỜỞỠỢỤỦỨỪỬỮỰỲỴỶỸỺỼỾ') END
$$;
CREATE OR REPLACE FUNCTION otc_lower(s text) RETURNS text
LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$
    SELECT CASE WHEN octet_length(s) = length(s) THEN lower(s) ELSE translate(lower(s),
        'ÀÁÂÃÄÅÆÇÈÉÊËÌÍÎÏÐÑÒÓÔÕÖØÙÚÛÜÝÞŸĀĂĄĆĈĊČĎĐĒĔĖĘĚĜĞĠĢĤĦĨĪĬĮĲĴĶĹĻĽĿŁŃŅŇŊŌŎŐŒŔŖŘŚŜŞŠŢŤŦŨŪŬŮŰŲŴŶŹŻŽɃƂƄƇƋƑǶƘȽȠƠƢƤƧƬƯƳƵƸƼǷǄǇǊǍǏǑǓǕǗǙǛƎǞǠǢǤǦǨǪǬǮǱǴǸǺǼǾȀȂȄȆȈȊȌȎȐȒȔȖȘȚȜȞȢȤȦȨȪȬȮȰȲȻⱾⱿɁɆɈɊɌɎͰͲͶϽϾϿΆΈΉΊΑΒΓΔΕΖΗΘΙΚΛΜΝΞΟΠΡΣΤΥΦΧΨΩΪΫΌΎΏϏϘϚϜϞϠϢϤϦϨϪϬϮϹͿϷϺАБВГДЕЖЗИЙКЛМНОПРСТУФХЦЧШЩЪЫЬЭЮЯЀЁЂЃЄЅІЇЈЉЊЋЌЍЎЏѠѢѤѦѨѪѬѮѰѲѴѶѸѺѼѾҀҊҌҎҐҒҔҖҘҚҜҞҠҢҤҦҨҪҬҮҰҲҴҶҸҺҼҾӁӃӅӇӉӋӍӀӐӒӔӖӘӚӜӞӠӢӤӦӨӪӬӮӰӲӴӶӸӺӼӾԀԂԄԆԈԊԌԎԐԒԔԖԘԚԜԞԠԢԤԦԨԪԬԮḀḂḄḆḈḊḌḎḐḒḔḖḘḚḜḞḠḢḤḦḨḪḬḮḰḲḴḶḸḺḼḾṀṂṄṆṈṊṌṎṐṒṔṖṘṚṜṞṠṢṤṦṨṪṬṮṰṲṴṶṸṺṼṾẀẂẄẆẈẊẌẎẐẒẔẠẢẤẦẨẪẬẮẰẲẴẶẸẺẼẾỀỂỄỆỈỊỌỎỐỒỔỖỘỚỜỞỠỢỤỦỨỪỬỮỰỲỴỶỸỺỼỾ',
        'àáâãäåæçèéêëìíîïðñòóôõöøùúûüýþÿāăąćĉċčďđēĕėęěĝğġģĥħĩīĭįĳĵķĺļľŀłńņňŋōŏőœŕŗřśŝşšţťŧũūŭůűųŵŷźżžƀƃƅƈƌƒƕƙƚƞơƣƥƨƭưƴƶƹƽƿǆǉǌǎǐǒǔǖǘǚǜǝǟǡǣǥǧǩǫǭǯǳǵǹǻǽǿȁȃȅȇȉȋȍȏȑȓȕȗșțȝȟȣȥȧȩȫȭȯȱȳȼȿɀɂɇɉɋɍɏͱͳͷͻͼͽάέήίαβγδεζηθικλμνξοπρστυφχψωϊϋόύώϗϙϛϝϟϡϣϥϧϩϫϭϯϲϳϸϻабвгдежзийклмнопрстуфхцчшщъыьэюяѐёђѓєѕіїјљњћќѝўџѡѣѥѧѩѫѭѯѱѳѵѷѹѻѽѿҁҋҍҏґғҕҗҙқҝҟҡңҥҧҩҫҭүұҳҵҷҹһҽҿӂӄӆӈӊӌӎӏӑӓӕӗәӛӝӟӡӣӥӧөӫӭӯӱӳӵӷӹӻӽӿԁԃԅԇԉԋԍԏԑԓԕԗԙԛԝԟԡԣԥԧԩԫԭԯḁḃḅḇḉḋḍḏḑḓḕḗḙḛḝḟḡḣḥḧḩḫḭḯḱḳḵḷḹḻḽḿṁṃṅṇṉṋṍṏṑṓṕṗṙṛṝṟṡṣṥṧṩṫṭṯṱṳṵṷṹṻṽṿẁẃẅẇẉẋẍẏẑẓẕạảấầẩẫậắằẳẵặẹẻẽếềểễệỉịọỏốồổỗộớờởỡợụủứừửữựỳỵỷỹỻỽỿ') END
$$;
-- With a mask the value is a date, also when it is kept as text.
CREATE OR REPLACE FUNCTION otc_round(v text, fmt text) RETURNS timestamp(0)
LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$ SELECT round(otc_date(v), fmt) $$;
CREATE OR REPLACE FUNCTION otc_trunc(v text, fmt text) RETURNS timestamp(0)
LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$ SELECT trunc(otc_date(v), fmt) $$;

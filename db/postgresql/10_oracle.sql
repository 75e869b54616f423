-- Oracle's functions where the server has none with Oracle's meaning.
-- Every file here is run again by each db upgrade, so each is written to run
-- again (CREATE OR REPLACE, an operator dropped before it is made). The
-- translator calls these for substr, instr (from a position or occurrence),
-- to_char, to_date and to_number; everything else uses the server's own.
-- Oracle has no empty text: results that would be '' are NULL.

-- substr(s, pos [, count]): position 0 counts as 1, a negative one from the end.
CREATE OR REPLACE FUNCTION otc_substr(s text, pos numeric) RETURNS text
LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$
    SELECT nullif(substr(s, CASE WHEN trunc(pos) = 0 THEN 1
                                 WHEN trunc(pos) < 0 THEN length(s) + trunc(pos)::int + 1
                                 ELSE trunc(pos)::int END), '')
     WHERE trunc(pos) >= -length(s)
$$;
CREATE OR REPLACE FUNCTION otc_substr(s text, pos numeric, count numeric) RETURNS text
LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$
    SELECT CASE WHEN trunc(count) < 1 THEN NULL
                ELSE substr(otc_substr(s, pos), 1, trunc(count)::int) END
$$;

-- instr(s, sub, pos [, occurrence]): a negative position searches backwards
-- from that place; 0 when not found.
CREATE OR REPLACE FUNCTION otc_instr(s text, sub text, pos numeric, occurrence numeric DEFAULT 1) RETURNS bigint
LANGUAGE plpgsql IMMUTABLE PARALLEL SAFE AS $$
DECLARE
    p int := trunc(pos);
    n int := trunc(occurrence);
    len int := length(s);
    sublen int := length(sub);
    found int := 0;
    i int;
BEGIN
    IF s IS NULL OR sub IS NULL OR pos IS NULL OR occurrence IS NULL THEN
        RETURN NULL;
    END IF;
    IF p = 0 OR n < 1 THEN
        RETURN 0;
    END IF;
    IF p > 0 THEN
        i := p;
        WHILE i + sublen - 1 <= len LOOP
            IF substr(s, i, sublen) = sub THEN
                found := found + 1;
                IF found = n THEN RETURN i; END IF;
            END IF;
            i := i + 1;
        END LOOP;
    ELSE
        i := least(len + p + 1, len - sublen + 1);
        WHILE i >= 1 LOOP
            IF substr(s, i, sublen) = sub THEN
                found := found + 1;
                IF found = n THEN RETURN i; END IF;
            END IF;
            i := i - 1;
        END LOOP;
    END IF;
    RETURN 0;
END
$$;

-- greatest / least: NULL when any argument is NULL (the server's skip NULLs).
CREATE OR REPLACE FUNCTION otc_greatest(VARIADIC v anycompatiblearray) RETURNS anycompatible
LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$
    SELECT CASE WHEN array_position(v, NULL) IS NOT NULL THEN NULL ELSE (SELECT max(x) FROM unnest(v) x) END
$$;
CREATE OR REPLACE FUNCTION otc_least(VARIADIC v anycompatiblearray) RETURNS anycompatible
LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$
    SELECT CASE WHEN array_position(v, NULL) IS NOT NULL THEN NULL ELSE (SELECT min(x) FROM unnest(v) x) END
$$;

-- to_char(number): Oracle's text of a number, no trailing zeros and no 0
-- before the point (0.5 -> .5).
CREATE OR REPLACE FUNCTION otc_to_char(v numeric) RETURNS text
LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$
    SELECT regexp_replace(CAST(trim_scale(v) AS text), '^(-?)0\.', '\1.')
$$;
CREATE OR REPLACE FUNCTION otc_to_char(v double precision) RETURNS text
LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$
    SELECT otc_to_char(CAST(CAST(v AS text) AS numeric))
$$;
CREATE OR REPLACE FUNCTION otc_to_char(v bigint) RETURNS text
LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$ SELECT CAST(v AS text) $$;
CREATE OR REPLACE FUNCTION otc_to_char(v text) RETURNS text
LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$ SELECT nullif(v, '') $$;
-- to_char(date): dates are shown as the embedded engine stores them.
CREATE OR REPLACE FUNCTION otc_to_char(v timestamp) RETURNS text
LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$ SELECT to_char(v, 'YYYY-MM-DD HH24:MI:SS') $$;

-- to_char(date, mask): the mask in the server's terms. Oracle's FM switches
-- fill mode on (and off again) for the rest of the mask, the server's for the
-- next element only; a letter that is no element of Oracle's masks is refused
-- (ORA-01821), never written out as text.
CREATE OR REPLACE FUNCTION otc_date_mask(mask text) RETURNS text
LANGUAGE plpgsql IMMUTABLE PARALLEL SAFE AS $$
DECLARE
    out text := '';
    fill boolean := false;
    i int := 1;
    c text;
    q int;
    el text;
    name text;
    elements text[] := ARRAY['YYYY', 'MM', 'DDD', 'DD', 'HH24', 'MI', 'SSSSS', 'SS', 'MONTH', 'MON', 'DAY', 'DY',
                             'HH12', 'HH', 'YYY', 'YY', 'Y', 'RRRR', 'RR', 'AM', 'PM', 'A.M.', 'P.M.', 'FM',
                             'Q', 'D', 'J', 'WW', 'W', 'IW', 'CC'];
BEGIN
    WHILE i <= length(mask) LOOP
        c := substr(mask, i, 1);
        IF c = '"' THEN
            q := strpos(substr(mask, i + 1), '"');
            IF q = 0 THEN
                RETURN out || substr(mask, i) || '"';
            END IF;
            out := out || substr(mask, i, q + 1);
            i := i + q + 1;
            CONTINUE;
        END IF;
        el := NULL;
        FOREACH name IN ARRAY elements LOOP
            IF upper(substr(mask, i, length(name))) = name THEN
                el := name;
                EXIT;
            END IF;
        END LOOP;
        IF el IS NULL THEN
            IF c ~ '[[:alnum:]]' THEN
                RAISE EXCEPTION 'ORA-01821: date format not recognized (%)', mask USING ERRCODE = '22007';
            END IF;
            out := out || c;
            i := i + 1;
        ELSIF el = 'FM' THEN
            fill := NOT fill;
            i := i + 2;
        ELSE
            out := out || CASE WHEN fill THEN 'FM' ELSE '' END || substr(mask, i, length(el));
            i := i + length(el);
        END IF;
    END LOOP;
    RETURN out;
END
$$;

-- to_char(value, mask): the server's to_char takes Oracle's date and number masks.
-- STABLE as the server's to_char is, so that the planner inlines these and
-- works out a constant mask once, not for every row.
CREATE OR REPLACE FUNCTION otc_to_char(v timestamp, mask text) RETURNS text
LANGUAGE sql STABLE PARALLEL SAFE AS $$
    SELECT nullif(to_char(v, otc_date_mask(mask)), '')
$$;
-- A number that does not fit its mask is all '#', one more than the mask is
-- wide (the sign's place); '$' stands right before the number, after its sign.
CREATE OR REPLACE FUNCTION otc_fail_text(message text, value text) RETURNS text
LANGUAGE plpgsql IMMUTABLE AS $$ BEGIN RAISE EXCEPTION '% (%)', message, value USING ERRCODE = '22023'; END $$;
CREATE OR REPLACE FUNCTION otc_number_text(r text, mask text) RETURNS text
LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$
    SELECT nullif(CASE WHEN upper(mask) ~ '^(FM)?0*X+$'
                           THEN otc_fail_text('ORA-03001: unimplemented feature: hexadecimal number masks', mask)
                       WHEN regexp_replace(upper(mask), 'FM|MI|PR|RN|TM|EEEE|[SBCDGLUV09,.$]', '', 'g') ~ '[A-Z]'
                           THEN otc_fail_text('ORA-01481: invalid number format model', mask)
                       WHEN strpos(r, '#') > 0 THEN repeat('#', length(regexp_replace(mask, 'fm', '', 'gi')) + 1)
                       WHEN strpos(mask, '$') > 0 THEN regexp_replace(r, '^(\s*-?)', '\1$')
                       ELSE r END, '')
$$;
CREATE OR REPLACE FUNCTION otc_to_char(v numeric, mask text) RETURNS text
LANGUAGE sql STABLE PARALLEL SAFE AS $$ SELECT otc_number_text(to_char(v, replace(mask, '$', '')), mask) $$;
CREATE OR REPLACE FUNCTION otc_to_char(v double precision, mask text) RETURNS text
LANGUAGE sql STABLE PARALLEL SAFE AS $$ SELECT otc_to_char(CAST(v AS numeric), mask) $$;
CREATE OR REPLACE FUNCTION otc_to_char(v bigint, mask text) RETURNS text
LANGUAGE sql STABLE PARALLEL SAFE AS $$ SELECT otc_to_char(CAST(v AS numeric), mask) $$;
-- A date kept as text ('YYYY-MM-DD HH:MM:SS') is read as a date first.
CREATE OR REPLACE FUNCTION otc_to_char(v text, mask text) RETURNS text
LANGUAGE sql STABLE PARALLEL SAFE AS $$ SELECT otc_to_char(CAST(v AS timestamp), mask) $$;

-- Oracle's messages for values that do not convert, with the value. They are
-- raised from these small functions so that the callers stay plain SQL
-- expressions the planner can inline; the value argument keeps the planner
-- from raising them early for a branch that is never taken.
CREATE OR REPLACE FUNCTION otc_fail_number(message text, value text) RETURNS numeric
LANGUAGE plpgsql IMMUTABLE AS $$ BEGIN RAISE EXCEPTION '% (%)', message, value USING ERRCODE = '22023'; END $$;
CREATE OR REPLACE FUNCTION otc_fail_date(message text, value text) RETURNS timestamp(0)
LANGUAGE plpgsql IMMUTABLE AS $$ BEGIN RAISE EXCEPTION '% (%)', message, value USING ERRCODE = '22023'; END $$;

-- A date from its fields, with Oracle's message for the first field out of range.
CREATE OR REPLACE FUNCTION otc_make_date(y int, m int, d int, h int, mi int, s int) RETURNS timestamp(0)
LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$
    SELECT CASE
        WHEN m NOT BETWEEN 1 AND 12 THEN otc_fail_date('ORA-01843: not a valid month', CAST(m AS text))
        WHEN d < 1 OR d > 31
            THEN otc_fail_date('ORA-01847: day of month must be between 1 and last day of month', CAST(d AS text))
        WHEN d > extract(day FROM make_date(y, m, 1) + interval '1 month' - interval '1 day')
            THEN otc_fail_date('ORA-01839: date not valid for month specified', CAST(d AS text))
        WHEN h > 23 THEN otc_fail_date('ORA-01850: hour must be between 0 and 23', CAST(h AS text))
        WHEN mi > 59 THEN otc_fail_date('ORA-01851: minutes must be between 0 and 59', CAST(mi AS text))
        WHEN s > 59 THEN otc_fail_date('ORA-01852: seconds must be between 0 and 59', CAST(s AS text))
        ELSE make_timestamp(y, m, d, h, mi, s)
    END
$$;

-- The date of a text of digits laid out as YYYYMMDD[HH24MISS] or
-- YYYY-MM-DD[ HH24:MI:SS]; anything else gives the message for its length.
CREATE OR REPLACE FUNCTION otc_date_of_fields(v text, f text[]) RETURNS timestamp(0)
LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$
    SELECT CASE
        WHEN f IS NULL THEN otc_fail_date('ORA-01840: input value not long enough for date format', v)
        ELSE otc_make_date(f[1]::int, f[2]::int, f[3]::int, coalesce(f[4], '0')::int,
                           coalesce(f[5], '0')::int, coalesce(f[6], '0')::int)
    END
$$;

-- Oracle's names of months and days (date language American).
CREATE OR REPLACE FUNCTION otc_month_names() RETURNS text[]
LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$
    SELECT ARRAY['JANUARY', 'FEBRUARY', 'MARCH', 'APRIL', 'MAY', 'JUNE', 'JULY', 'AUGUST', 'SEPTEMBER',
                 'OCTOBER', 'NOVEMBER', 'DECEMBER']
$$;

-- to_date(text, mask) for any mask, element by element with Oracle's
-- messages: separators in the mask match any run of separators in the
-- text, names of months and days in any case, FM changes nothing when reading.
CREATE OR REPLACE FUNCTION otc_parse_date(v text, mask text) RETURNS timestamp(0)
LANGUAGE plpgsql IMMUTABLE PARALLEL SAFE AS $$
DECLARE
    t text := btrim(v);
    f text := mask;
    fu text;
    tp int := 1;
    fp int := 1;
    y int; mo int; d int; h int := 0; mi int := 0; s int := 0;
    pm boolean := false; h12 boolean := false; meridian boolean := false;
    el text; width int; num text; val int; found int; name text; lit text; q int;
    days text[] := ARRAY['SUNDAY', 'MONDAY', 'TUESDAY', 'WEDNESDAY', 'THURSDAY', 'FRIDAY', 'SATURDAY'];
    elements text[] := ARRAY['YYYY', 'MM', 'DDD', 'DD', 'HH24', 'MI', 'SSSSS', 'SS', 'MONTH', 'MON', 'DAY', 'DY',
                             'HH12', 'HH', 'YYY', 'YY', 'Y', 'RRRR', 'RR', 'AM', 'PM', 'A.M.', 'P.M.', 'FM',
                             'Q', 'D', 'J'];
BEGIN
    IF nullif(t, '') IS NULL OR mask IS NULL THEN
        RETURN NULL;
    END IF;
    fu := upper(f);
    WHILE fp <= length(f) LOOP
        IF substr(f, fp, 1) = '"' THEN
            q := strpos(substr(f, fp + 1), '"');
            lit := CASE WHEN q = 0 THEN substr(f, fp + 1) ELSE substr(f, fp + 1, q - 1) END;
            IF substr(t, tp, length(lit)) <> lit THEN
                RAISE EXCEPTION 'ORA-01861: literal does not match format string (%)', v USING ERRCODE = '22007';
            END IF;
            tp := tp + length(lit);
            fp := CASE WHEN q = 0 THEN length(f) + 1 ELSE fp + q + 1 END;
            CONTINUE;
        END IF;
        el := NULL;
        FOREACH name IN ARRAY elements LOOP
            IF substr(fu, fp, length(name)) = name THEN
                el := name;
                EXIT;
            END IF;
        END LOOP;
        IF el IS NULL THEN
            IF substr(f, fp, 1) ~ '[[:alnum:]]' THEN
                RAISE EXCEPTION 'ORA-01821: date format not recognized (%)', mask USING ERRCODE = '22007';
            END IF;
            fp := fp + 1;
            WHILE tp <= length(t) AND substr(t, tp, 1) !~ '[[:alnum:]]' LOOP
                tp := tp + 1;
            END LOOP;
            CONTINUE;
        END IF;
        fp := fp + length(el);
        IF el = 'FM' THEN
            CONTINUE;
        END IF;
        IF tp > length(t) THEN
            RAISE EXCEPTION 'ORA-01840: input value not long enough for date format (%)', v USING ERRCODE = '22007';
        END IF;
        IF el IN ('MONTH', 'MON') THEN
            found := NULL;
            FOR i IN 1..12 LOOP
                name := (otc_month_names())[i];
                IF upper(substr(t, tp, length(name))) = name THEN
                    found := i; width := length(name); EXIT;
                ELSIF upper(substr(t, tp, 3)) = substr(name, 1, 3) THEN
                    found := i; width := 3; EXIT;
                END IF;
            END LOOP;
            IF found IS NULL THEN
                RAISE EXCEPTION 'ORA-01843: not a valid month (%)', v USING ERRCODE = '22007';
            END IF;
            mo := found;
            tp := tp + width;
            CONTINUE;
        END IF;
        IF el IN ('DAY', 'DY') THEN
            width := 0;
            FOREACH name IN ARRAY days LOOP
                IF upper(substr(t, tp, length(name))) = name THEN
                    width := length(name);
                ELSIF width = 0 AND upper(substr(t, tp, 3)) = substr(name, 1, 3) THEN
                    width := 3;
                END IF;
            END LOOP;
            IF width = 0 THEN
                RAISE EXCEPTION 'ORA-01846: not a valid day of the week (%)', v USING ERRCODE = '22007';
            END IF;
            tp := tp + width;
            CONTINUE;
        END IF;
        IF el IN ('AM', 'PM', 'A.M.', 'P.M.') THEN
            width := length(el);
            name := upper(substr(t, tp, width));
            IF name IN ('PM', 'P.M.') AND width = length(name) THEN
                pm := true;
            ELSIF name NOT IN ('AM', 'A.M.') THEN
                RAISE EXCEPTION 'ORA-01855: AM/A.M. or PM/P.M. required (%)', v USING ERRCODE = '22007';
            END IF;
            tp := tp + width;
            meridian := true;
            CONTINUE;
        END IF;
        width := CASE el WHEN 'YYYY' THEN 4 WHEN 'RRRR' THEN 4 WHEN 'YYY' THEN 3 WHEN 'Y' THEN 1 WHEN 'DDD' THEN 3
                         WHEN 'SSSSS' THEN 5 WHEN 'Q' THEN 1 WHEN 'D' THEN 1 WHEN 'J' THEN 7 ELSE 2 END;
        num := substring(substr(t, tp, width) FROM '^[0-9]+');
        IF num IS NULL THEN
            RAISE EXCEPTION 'ORA-01858: a non-numeric character was found where a numeric was expected (%)', v
                USING ERRCODE = '22007';
        END IF;
        tp := tp + length(num);
        val := CAST(num AS int);
        CASE
            WHEN el IN ('YYYY', 'RRRR', 'YYY', 'Y') THEN y := val;
            WHEN el = 'YY' THEN y := 2000 + val;
            WHEN el = 'RR' THEN y := CASE WHEN val < 50 THEN 2000 + val ELSE 1900 + val END;
            WHEN el = 'MM' THEN
                IF val < 1 OR val > 12 THEN
                    RAISE EXCEPTION 'ORA-01843: not a valid month (%)', v USING ERRCODE = '22007';
                END IF;
                mo := val;
            WHEN el = 'DD' THEN d := val;
            WHEN el = 'MI' THEN
                IF val > 59 THEN
                    RAISE EXCEPTION 'ORA-01851: minutes must be between 0 and 59 (%)', v USING ERRCODE = '22007';
                END IF;
                mi := val;
            WHEN el = 'SS' THEN
                IF val > 59 THEN
                    RAISE EXCEPTION 'ORA-01852: seconds must be between 0 and 59 (%)', v USING ERRCODE = '22007';
                END IF;
                s := val;
            WHEN el = 'HH24' THEN
                IF val > 23 THEN
                    RAISE EXCEPTION 'ORA-01850: hour must be between 0 and 23 (%)', v USING ERRCODE = '22007';
                END IF;
                h := val;
            WHEN el IN ('HH', 'HH12') THEN
                IF val < 1 OR val > 12 THEN
                    RAISE EXCEPTION 'ORA-01849: hour must be between 1 and 12 (%)', v USING ERRCODE = '22007';
                END IF;
                h := val % 12;
                h12 := true;
            ELSE
                RAISE EXCEPTION 'ORA-01821: date format not recognized (%)', mask USING ERRCODE = '22007';
        END CASE;
    END LOOP;
    IF h12 AND meridian AND pm THEN
        h := h + 12;
    END IF;
    IF btrim(substr(t, tp)) <> '' THEN
        RAISE EXCEPTION 'ORA-01830: date format picture ends before converting entire input string (%)', v
            USING ERRCODE = '22007';
    END IF;
    IF y IS NULL OR mo IS NULL OR d IS NULL THEN
        RAISE EXCEPTION 'ORA-01840: input value not long enough for date format (%)', v USING ERRCODE = '22007';
    END IF;
    IF y < 1 OR y > 9999 THEN
        RAISE EXCEPTION 'ORA-01841: (full) year must be between -4713 and +9999, and not be 0 (%)', v
            USING ERRCODE = '22007';
    END IF;
    IF d < 1 OR d > 31 THEN
        RAISE EXCEPTION 'ORA-01847: day of month must be between 1 and last day of month (%)', v
            USING ERRCODE = '22007';
    END IF;
    IF d > extract(day FROM make_date(y, mo, 1) + interval '1 month' - interval '1 day') THEN
        RAISE EXCEPTION 'ORA-01839: date not valid for month specified (%)', v USING ERRCODE = '22007';
    END IF;
    RETURN make_timestamp(y, mo, d, h, mi, s);
END
$$;

-- to_date(text [, mask]): a date with whole seconds. The masks the screens use
-- (YYYYMMDD, YYYY-MM-DD, YYYY-MM-DD HH24:MI:SS, in any case) are checked field
-- by field as Oracle does; other masks through otc_parse_date.
CREATE OR REPLACE FUNCTION otc_to_date(v text, mask text) RETURNS timestamp(0)
LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$
    SELECT CASE
        WHEN nullif(v, '') IS NULL THEN NULL
        WHEN upper(mask) = 'YYYYMMDD'
            THEN otc_date_of_fields(v, regexp_match(v, '^(\d{4})(\d{2})(\d{2})$'))
        WHEN upper(regexp_replace(mask, '\s+', ' ', 'g')) IN ('YYYY-MM-DD', 'YYYY-MM-DD HH24:MI:SS')
            THEN otc_date_of_fields(v, regexp_match(v, '^(\d{4})-(\d{1,2})-(\d{1,2})(?:\s+(\d{1,2}):(\d{1,2}):(\d{1,2}))?$'))
        ELSE otc_parse_date(v, mask)
    END
$$;
-- The same of a whole number (to_date(l_begin_date, 'YYYYMMDD'), in every list):
-- a valid date is taken apart arithmetically, which the planner inlines;
-- anything else, and other masks, go through the text (and its messages).
CREATE OR REPLACE FUNCTION otc_to_date(v bigint, mask text) RETURNS timestamp(0)
LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$
    SELECT CASE
        WHEN upper(mask) = 'YYYYMMDD' AND v BETWEEN 10000101 AND 99991231
             AND v / 100 % 100 BETWEEN 1 AND 12 AND v % 100 >= 1
             AND v % 100 <= CASE WHEN v / 100 % 100 IN (4, 6, 9, 11) THEN 30
                                 WHEN v / 100 % 100 <> 2 THEN 31
                                 WHEN v / 10000 % 4 = 0 AND (v / 10000 % 100 <> 0 OR v / 10000 % 400 = 0) THEN 29
                                 ELSE 28 END
            THEN make_timestamp(CAST(v / 10000 AS int), CAST(v / 100 % 100 AS int), CAST(v % 100 AS int), 0, 0, 0)
        ELSE otc_to_date(CAST(v AS text), mask)
    END
$$;
CREATE OR REPLACE FUNCTION otc_to_date(v double precision, mask text) RETURNS timestamp(0)
LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$ SELECT otc_to_date(otc_to_char(v), mask) $$;
CREATE OR REPLACE FUNCTION otc_to_date(v text) RETURNS timestamp(0)
LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$
    SELECT CASE WHEN nullif(v, '') IS NULL THEN NULL
                WHEN v ~ '^\d{8}$' THEN otc_to_date(v, 'YYYYMMDD')
                ELSE otc_to_date(v, 'YYYY-MM-DD HH24:MI:SS') END
$$;

-- to_number(text): blanks around the number are allowed, as in Oracle.
CREATE OR REPLACE FUNCTION otc_to_number(v text) RETURNS numeric
LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$
    SELECT CASE
        WHEN nullif(trim(v), '') IS NULL THEN NULL
        WHEN trim(v) ~ '^[+-]?(\d+\.?\d*|\.\d+)([eE][+-]?\d+)?$' THEN CAST(trim(v) AS numeric)
        ELSE otc_fail_number('ORA-01722: invalid number', v)
    END
$$;

-- to_number(text, mask): the text must fit the mask; the server's would drop
-- the digits that do not (to_number('1234', '99') would be 12).
CREATE OR REPLACE FUNCTION otc_to_number(v text, mask text) RETURNS numeric
LANGUAGE plpgsql STABLE PARALLEL SAFE AS $$
DECLARE
    m text := upper(replace(mask, 'D', '.'));
    vi text := regexp_replace(split_part(v, '.', 1), '[^0-9]', '', 'g');
    vf text := regexp_replace(split_part(v, '.', 2), '[^0-9]', '', 'g');
    mi text := regexp_replace(split_part(m, '.', 1), '[^09]', '', 'g');
    mf text := regexp_replace(split_part(m, '.', 2), '[^09]', '', 'g');
BEGIN
    IF nullif(trim(v), '') IS NULL OR mask IS NULL THEN
        RETURN NULL;
    END IF;
    IF strpos(m, 'E') = 0 AND (length(ltrim(vi, '0')) > length(mi) OR length(vf) > length(mf)) THEN
        RAISE EXCEPTION 'ORA-01722: invalid number (%)', v USING ERRCODE = '22023';
    END IF;
    RETURN to_number(v, mask);
END
$$;

-- seq.nextval / seq.currval with Oracle's messages for an unknown sequence and
-- for one at its end.
CREATE OR REPLACE FUNCTION otc_nextval(name text) RETURNS bigint
LANGUAGE plpgsql VOLATILE AS $$
BEGIN
    IF to_regclass(name) IS NULL THEN
        RAISE EXCEPTION 'ORA-02289: sequence does not exist: %', upper(name) USING ERRCODE = '42P01';
    END IF;
    RETURN nextval(CAST(name AS regclass));
EXCEPTION WHEN sequence_generator_limit_exceeded THEN
    RAISE EXCEPTION 'ORA-08004: sequence %.NEXTVAL % and cannot be instantiated', upper(name),
        CASE WHEN (SELECT increment_by FROM pg_sequences WHERE sequencename = lower(name) LIMIT 1) < 0
             THEN 'goes below MINVALUE' ELSE 'exceeds MAXVALUE' END
        USING ERRCODE = '2200H';
END
$$;
CREATE OR REPLACE FUNCTION otc_currval(name text) RETURNS bigint
LANGUAGE plpgsql VOLATILE AS $$
BEGIN
    IF to_regclass(name) IS NULL THEN
        RAISE EXCEPTION 'ORA-02289: sequence does not exist: %', upper(name) USING ERRCODE = '42P01';
    END IF;
    RETURN currval(CAST(name AS regclass));
EXCEPTION WHEN object_not_in_prerequisite_state THEN
    RAISE EXCEPTION 'ORA-08002: sequence %.CURRVAL is not yet defined in this session', upper(name)
        USING ERRCODE = '55000';
END
$$;

-- Oracle's data dictionary view of columns, for tables and views.
CREATE OR REPLACE VIEW user_tab_cols AS
SELECT upper(c.table_name)  AS table_name,
       upper(c.column_name) AS column_name,
       upper(c.data_type)   AS data_type,
       c.ordinal_position   AS column_id,
       CASE WHEN c.is_nullable = 'YES' THEN 'Y' ELSE 'N' END AS nullable
  FROM information_schema.columns c
 WHERE c.table_schema = current_schema();

-- Oracle compares a text with a number as numbers (c_status = 1); the server
-- has no such comparison of its own. Whole and decimal numbers all reach these
-- through the server's implicit casts to double precision. A text that is no
-- number fails as in Oracle (ORA-01722).
CREATE OR REPLACE FUNCTION otc_text_cmp(a text, b double precision) RETURNS integer
LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$
    SELECT CASE WHEN CAST(trim(a) AS double precision) < b THEN -1
                WHEN CAST(trim(a) AS double precision) > b THEN 1
                WHEN CAST(trim(a) AS double precision) = b THEN 0 END
$$;
CREATE OR REPLACE FUNCTION otc_text_eq(a text, b double precision) RETURNS boolean LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$ SELECT otc_text_cmp(a, b) = 0 $$;
CREATE OR REPLACE FUNCTION otc_text_ne(a text, b double precision) RETURNS boolean LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$ SELECT otc_text_cmp(a, b) <> 0 $$;
CREATE OR REPLACE FUNCTION otc_text_lt(a text, b double precision) RETURNS boolean LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$ SELECT otc_text_cmp(a, b) < 0 $$;
CREATE OR REPLACE FUNCTION otc_text_le(a text, b double precision) RETURNS boolean LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$ SELECT otc_text_cmp(a, b) <= 0 $$;
CREATE OR REPLACE FUNCTION otc_text_gt(a text, b double precision) RETURNS boolean LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$ SELECT otc_text_cmp(a, b) > 0 $$;
CREATE OR REPLACE FUNCTION otc_text_ge(a text, b double precision) RETURNS boolean LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$ SELECT otc_text_cmp(a, b) >= 0 $$;
CREATE OR REPLACE FUNCTION otc_num_eq(a double precision, b text) RETURNS boolean LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$ SELECT otc_text_cmp(b, a) = 0 $$;
CREATE OR REPLACE FUNCTION otc_num_ne(a double precision, b text) RETURNS boolean LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$ SELECT otc_text_cmp(b, a) <> 0 $$;
CREATE OR REPLACE FUNCTION otc_num_lt(a double precision, b text) RETURNS boolean LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$ SELECT otc_text_cmp(b, a) > 0 $$;
CREATE OR REPLACE FUNCTION otc_num_le(a double precision, b text) RETURNS boolean LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$ SELECT otc_text_cmp(b, a) >= 0 $$;
CREATE OR REPLACE FUNCTION otc_num_gt(a double precision, b text) RETURNS boolean LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$ SELECT otc_text_cmp(b, a) < 0 $$;
CREATE OR REPLACE FUNCTION otc_num_ge(a double precision, b text) RETURNS boolean LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$ SELECT otc_text_cmp(b, a) <= 0 $$;
DROP OPERATOR IF EXISTS = (text, double precision);
CREATE OPERATOR =  (LEFTARG = text, RIGHTARG = double precision, FUNCTION = otc_text_eq, COMMUTATOR = =, NEGATOR = <>);
DROP OPERATOR IF EXISTS <> (text, double precision);
CREATE OPERATOR <> (LEFTARG = text, RIGHTARG = double precision, FUNCTION = otc_text_ne, COMMUTATOR = <>, NEGATOR = =);
DROP OPERATOR IF EXISTS < (text, double precision);
CREATE OPERATOR <  (LEFTARG = text, RIGHTARG = double precision, FUNCTION = otc_text_lt, COMMUTATOR = >, NEGATOR = >=);
DROP OPERATOR IF EXISTS <= (text, double precision);
CREATE OPERATOR <= (LEFTARG = text, RIGHTARG = double precision, FUNCTION = otc_text_le, COMMUTATOR = >=, NEGATOR = >);
DROP OPERATOR IF EXISTS > (text, double precision);
CREATE OPERATOR >  (LEFTARG = text, RIGHTARG = double precision, FUNCTION = otc_text_gt, COMMUTATOR = <, NEGATOR = <=);
DROP OPERATOR IF EXISTS >= (text, double precision);
CREATE OPERATOR >= (LEFTARG = text, RIGHTARG = double precision, FUNCTION = otc_text_ge, COMMUTATOR = <=, NEGATOR = <);
DROP OPERATOR IF EXISTS = (double precision, text);
CREATE OPERATOR =  (LEFTARG = double precision, RIGHTARG = text, FUNCTION = otc_num_eq, COMMUTATOR = =, NEGATOR = <>);
DROP OPERATOR IF EXISTS <> (double precision, text);
CREATE OPERATOR <> (LEFTARG = double precision, RIGHTARG = text, FUNCTION = otc_num_ne, COMMUTATOR = <>, NEGATOR = =);
DROP OPERATOR IF EXISTS < (double precision, text);
CREATE OPERATOR <  (LEFTARG = double precision, RIGHTARG = text, FUNCTION = otc_num_lt, COMMUTATOR = >, NEGATOR = >=);
DROP OPERATOR IF EXISTS <= (double precision, text);
CREATE OPERATOR <= (LEFTARG = double precision, RIGHTARG = text, FUNCTION = otc_num_le, COMMUTATOR = >=, NEGATOR = >);
DROP OPERATOR IF EXISTS > (double precision, text);
CREATE OPERATOR >  (LEFTARG = double precision, RIGHTARG = text, FUNCTION = otc_num_gt, COMMUTATOR = <, NEGATOR = <=);
DROP OPERATOR IF EXISTS >= (double precision, text);
CREATE OPERATOR >= (LEFTARG = double precision, RIGHTARG = text, FUNCTION = otc_num_ge, COMMUTATOR = <=, NEGATOR = <);

-- Oracle's date functions the screens' users reach for, under Oracle's names
-- (the server has none of these for dates).
CREATE OR REPLACE FUNCTION trunc(v timestamp) RETURNS timestamp(0)
LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$ SELECT CAST(date_trunc('day', v) AS timestamp(0)) $$;
CREATE OR REPLACE FUNCTION trunc(v timestamp, fmt text) RETURNS timestamp(0)
LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$
    SELECT CASE upper(fmt)
        WHEN 'YYYY' THEN CAST(date_trunc('year', v) AS timestamp(0))
        WHEN 'YEAR' THEN CAST(date_trunc('year', v) AS timestamp(0))
        WHEN 'Q' THEN CAST(date_trunc('quarter', v) AS timestamp(0))
        WHEN 'MM' THEN CAST(date_trunc('month', v) AS timestamp(0))
        WHEN 'MON' THEN CAST(date_trunc('month', v) AS timestamp(0))
        WHEN 'MONTH' THEN CAST(date_trunc('month', v) AS timestamp(0))
        WHEN 'DD' THEN CAST(date_trunc('day', v) AS timestamp(0))
        WHEN 'DDD' THEN CAST(date_trunc('day', v) AS timestamp(0))
        WHEN 'HH' THEN CAST(date_trunc('hour', v) AS timestamp(0))
        WHEN 'HH24' THEN CAST(date_trunc('hour', v) AS timestamp(0))
        WHEN 'MI' THEN CAST(date_trunc('minute', v) AS timestamp(0))
        WHEN 'SYYYY' THEN CAST(date_trunc('year', v) AS timestamp(0))
        WHEN 'YYY' THEN CAST(date_trunc('year', v) AS timestamp(0))
        WHEN 'YY' THEN CAST(date_trunc('year', v) AS timestamp(0))
        WHEN 'Y' THEN CAST(date_trunc('year', v) AS timestamp(0))
        WHEN 'RM' THEN CAST(date_trunc('month', v) AS timestamp(0))
        WHEN 'J' THEN CAST(date_trunc('day', v) AS timestamp(0))
        WHEN 'HH12' THEN CAST(date_trunc('hour', v) AS timestamp(0))
        -- weeks: from Sunday (D), from Monday (IW), from the weekday of 1 January (WW)
        WHEN 'D' THEN CAST(date_trunc('day', v) - CAST(extract(dow FROM v) AS int) * interval '1 day' AS timestamp(0))
        WHEN 'DY' THEN trunc(v, 'D')
        WHEN 'DAY' THEN trunc(v, 'D')
        WHEN 'IW' THEN CAST(date_trunc('week', v) AS timestamp(0))
        WHEN 'WW' THEN CAST(date_trunc('year', v) + CAST(floor((extract(doy FROM v) - 1) / 7) AS int) * interval '7 days'
                            AS timestamp(0))
        -- centuries begin with their year 1 (2001-01-01)
        WHEN 'CC' THEN make_timestamp(CAST(floor((extract(year FROM v) - 1) / 100) AS int) * 100 + 1, 1, 1, 0, 0, 0)
        WHEN 'SCC' THEN trunc(v, 'CC')
        ELSE otc_fail_date('ORA-01898: too many precision specifiers', fmt)
    END
$$;
CREATE OR REPLACE FUNCTION trunc(v text, fmt text) RETURNS timestamp(0)
LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$ SELECT trunc(CAST(v AS timestamp), fmt) $$;

-- The same day n months on; from the last day of a month, the last day of that month.
CREATE OR REPLACE FUNCTION add_months(v timestamp, n numeric) RETURNS timestamp(0)
LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$
    SELECT CAST(CASE
        WHEN CAST(v AS date) = CAST(date_trunc('month', v) + interval '1 month - 1 day' AS date)
            THEN date_trunc('month', v + make_interval(months => CAST(trunc(n) AS int)))
                 + interval '1 month - 1 day' + (v - date_trunc('day', v))
        ELSE v + make_interval(months => CAST(trunc(n) AS int))
    END AS timestamp(0))
$$;

CREATE OR REPLACE FUNCTION last_day(v timestamp) RETURNS timestamp(0)
LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$
    SELECT CAST(date_trunc('month', v) + interval '1 month - 1 day' + (v - date_trunc('day', v)) AS timestamp(0))
$$;

-- Whole months when the days of month agree or both are last days; else the
-- rest counted in 31sts of a month, as Oracle counts it.
CREATE OR REPLACE FUNCTION months_between(a timestamp, b timestamp) RETURNS numeric
LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$
    SELECT CASE
        WHEN extract(day FROM a) = extract(day FROM b)
             OR (CAST(a AS date) = CAST(last_day(a) AS date) AND CAST(b AS date) = CAST(last_day(b) AS date))
            THEN CAST((extract(year FROM a) - extract(year FROM b)) * 12 + extract(month FROM a) - extract(month FROM b)
                      AS numeric)
        ELSE CAST((extract(year FROM a) - extract(year FROM b)) * 12 + extract(month FROM a) - extract(month FROM b)
                  + (extract(day FROM a) - extract(day FROM b)) / 31.0
                  + (extract(epoch FROM (a - date_trunc('day', a))) - extract(epoch FROM (b - date_trunc('day', b))))
                    / 86400.0 / 31 AS numeric)
    END
$$;

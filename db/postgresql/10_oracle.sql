-- Oracle's functions where the server has none with Oracle's meaning. The
-- translator calls these for substr, instr (from a position or occurrence),
-- to_char, to_date and to_number; everything else uses the server's own.
-- Oracle has no empty text: results that would be '' are NULL.

-- substr(s, pos [, count]): position 0 counts as 1, a negative one from the end.
CREATE FUNCTION otc_substr(s text, pos numeric) RETURNS text
LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$
    SELECT nullif(substr(s, CASE WHEN trunc(pos) = 0 THEN 1
                                 WHEN trunc(pos) < 0 THEN length(s) + trunc(pos)::int + 1
                                 ELSE trunc(pos)::int END), '')
     WHERE trunc(pos) >= -length(s)
$$;
CREATE FUNCTION otc_substr(s text, pos numeric, count numeric) RETURNS text
LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$
    SELECT CASE WHEN trunc(count) < 1 THEN NULL
                ELSE substr(otc_substr(s, pos), 1, trunc(count)::int) END
$$;

-- instr(s, sub, pos [, occurrence]): a negative position searches backwards
-- from that place; 0 when not found.
CREATE FUNCTION otc_instr(s text, sub text, pos numeric, occurrence numeric DEFAULT 1) RETURNS bigint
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

-- to_char(number): Oracle's text of a number, no trailing zeros and no 0
-- before the point (0.5 -> .5).
CREATE FUNCTION otc_to_char(v numeric) RETURNS text
LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$
    SELECT regexp_replace(CAST(trim_scale(v) AS text), '^(-?)0\.', '\1.')
$$;
CREATE FUNCTION otc_to_char(v double precision) RETURNS text
LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$
    SELECT otc_to_char(CAST(CAST(v AS text) AS numeric))
$$;
CREATE FUNCTION otc_to_char(v bigint) RETURNS text
LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$ SELECT CAST(v AS text) $$;
CREATE FUNCTION otc_to_char(v text) RETURNS text
LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$ SELECT nullif(v, '') $$;
-- to_char(date): dates are shown as the embedded engine stores them.
CREATE FUNCTION otc_to_char(v timestamp) RETURNS text
LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$ SELECT to_char(v, 'YYYY-MM-DD HH24:MI:SS') $$;

-- to_char(value, mask): the server's to_char takes Oracle's date and number masks.
CREATE FUNCTION otc_to_char(v timestamp, mask text) RETURNS text
LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$ SELECT nullif(to_char(v, mask), '') $$;
CREATE FUNCTION otc_to_char(v numeric, mask text) RETURNS text
LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$ SELECT nullif(to_char(v, mask), '') $$;
CREATE FUNCTION otc_to_char(v double precision, mask text) RETURNS text
LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$ SELECT nullif(to_char(CAST(v AS numeric), mask), '') $$;
CREATE FUNCTION otc_to_char(v bigint, mask text) RETURNS text
LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$ SELECT nullif(to_char(CAST(v AS numeric), mask), '') $$;
-- A date kept as text ('YYYY-MM-DD HH:MM:SS') is read as a date first.
CREATE FUNCTION otc_to_char(v text, mask text) RETURNS text
LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$ SELECT nullif(to_char(CAST(v AS timestamp), mask), '') $$;

-- to_date(text [, mask]): a date with whole seconds; without a mask the text
-- is 'YYYY-MM-DD[ HH24:MI:SS]' or YYYYMMDD.
CREATE FUNCTION otc_to_date(v text, mask text) RETURNS timestamp(0)
LANGUAGE sql STABLE PARALLEL SAFE AS $$
    SELECT CASE WHEN nullif(v, '') IS NULL THEN NULL ELSE CAST(to_timestamp(v, mask) AS timestamp(0)) END
$$;
CREATE FUNCTION otc_to_date(v text) RETURNS timestamp(0)
LANGUAGE sql STABLE PARALLEL SAFE AS $$
    SELECT CASE WHEN nullif(v, '') IS NULL THEN NULL
                WHEN v ~ '^\d{8}$' THEN CAST(to_timestamp(v, 'YYYYMMDD') AS timestamp(0))
                ELSE CAST(v AS timestamp(0)) END
$$;

-- to_number(text): blanks around the number are allowed, as in Oracle.
CREATE FUNCTION otc_to_number(v text) RETURNS numeric
LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$ SELECT CAST(nullif(trim(v), '') AS numeric) $$;

-- Oracle's data dictionary view of columns, for tables and views.
CREATE VIEW user_tab_cols AS
SELECT upper(c.table_name)  AS table_name,
       upper(c.column_name) AS column_name,
       upper(c.data_type)   AS data_type,
       c.ordinal_position   AS column_id,
       CASE WHEN c.is_nullable = 'YES' THEN 'Y' ELSE 'N' END AS nullable
  FROM information_schema.columns c
 WHERE c.table_schema = current_schema();

// The server side of the Oracle dialect on PostgreSQL: the schema oracle_compat, searched before
// pg_catalog, holds DUAL and the functions and operators that give the translated texts Oracle's
// rules where PostgreSQL's own differ ('' is NULL, || skips NULLs, / divides exactly, DATE
// arithmetic counts days, texts read as numbers with the session's decimal comma, Oracle's
// error codes). Bodies name pg_catalog's own functions and operators explicitly, so they never
// reach the overrides they implement.
#include "platform/db/postgres/compat.h"

namespace db::postgres {

// Supplies the mark and the script that give a database its Oracle rules. Inside the script, the
// operators are thin shells over functions, which meet in a few shared readers and writers:
// to_number and to_date for texts, num_text for numbers. Those that depend on the session read
// oracle_compat.* settings through setting(), where an unset or empty value falls back to a
// default such as ',' for the decimal character. The script does not write the mark itself, and
// nothing ties the two constants together: a changed script needs a new mark, or databases
// installed earlier still match and keep their old functions.
const char* const kCompatVersion = "oracle_compat 4";

// Runs once per schema: only CREATE SCHEMA tolerates an existing object, so a second run stops at
// CREATE TABLE dual. Order matters, because PostgreSQL by default checks LANGUAGE sql bodies on
// creation and an operator needs its function: define helpers before their callers. The raw string
// passes backslashes through untouched, as the regular expressions need. Bodies that read session
// settings are STABLE, since IMMUTABLE would let the planner fold one session's result into a
// plan. With the default NLS, try_number reads '1,5' and '1.5' as 1.5, but '1.234,5' becomes 'x'
// and yields NULL, which to_number raises as ORA-01722.
const char* const kCompatSql = R"SQL(
CREATE SCHEMA IF NOT EXISTS oracle_compat;

CREATE TABLE oracle_compat.dual (dummy varchar(1));
INSERT INTO oracle_compat.dual VALUES ('X');
REVOKE INSERT, UPDATE, DELETE, TRUNCATE ON oracle_compat.dual FROM PUBLIC;

-- Session state: the values a session sets (SET_NLS_PARAMETERS, the host's user, a pinned clock,
-- the server clock's offset in days).
CREATE FUNCTION oracle_compat.setting(name text) RETURNS text LANGUAGE sql STABLE AS
$$ SELECT NULLIF(pg_catalog.current_setting('oracle_compat.' OPERATOR(pg_catalog.||) name, true), '') $$;

CREATE FUNCTION oracle_compat.sysdate() RETURNS timestamp(0) LANGUAGE sql STABLE AS
$$ SELECT COALESCE(oracle_compat.setting('sysdate')::timestamp(0),
                   pg_catalog.date_trunc('second', pg_catalog.statement_timestamp() OPERATOR(pg_catalog.+)
                     (COALESCE(oracle_compat.setting('sysdate_offset')::float8, 0) OPERATOR(pg_catalog.*)
                      pg_catalog.make_interval(secs => 86400)))::timestamp(0)) $$;

CREATE FUNCTION oracle_compat.db_user() RETURNS text LANGUAGE sql STABLE AS
$$ SELECT COALESCE(oracle_compat.setting('user'), pg_catalog.upper(SESSION_USER::text)) $$;

-- Oracle's text of a number: no trailing zeros, no zero before the point (".5").
CREATE FUNCTION oracle_compat.num_text(n numeric) RETURNS text LANGUAGE sql IMMUTABLE STRICT AS
$$ SELECT CASE WHEN n OPERATOR(pg_catalog.>) -1 AND n OPERATOR(pg_catalog.<) 1 AND n OPERATOR(pg_catalog.<>) 0
               THEN pg_catalog.replace(pg_catalog.trim_scale(n)::text, '0.', '.')
               ELSE pg_catalog.trim_scale(n)::text END $$;

-- The session's NLS (Connection::SetNls): decimal and group characters and the date format.
-- Brazilian until set, as the host's sessions run.
CREATE FUNCTION oracle_compat.nls_decimal() RETURNS text LANGUAGE sql STABLE AS
$$ SELECT COALESCE(oracle_compat.setting('nls_decimal'), ',') $$;
CREATE FUNCTION oracle_compat.nls_group() RETURNS text LANGUAGE sql STABLE AS
$$ SELECT COALESCE(oracle_compat.setting('nls_group'), '.') $$;
CREATE FUNCTION oracle_compat.nls_date_format() RETURNS text LANGUAGE sql STABLE AS
$$ SELECT COALESCE(oracle_compat.setting('nls_date_format'), 'DD/MM/YYYY') $$;

-- Text to number as the session reads it: its decimal character; '.' is read as decimal too
-- when the text has no decimal character. NULL when the text is no number.
CREATE FUNCTION oracle_compat.try_number(t text) RETURNS numeric LANGUAGE sql STABLE STRICT AS $$
SELECT CASE WHEN s OPERATOR(pg_catalog.~) '^[+-]?([0-9]+(\.[0-9]*)?|\.[0-9]+)([eE][+-]?[0-9]+)?$' THEN s::numeric END
  FROM (SELECT CASE WHEN d OPERATOR(pg_catalog.<>) '.' AND pg_catalog.strpos(b, d) OPERATOR(pg_catalog.>) 0
                    THEN CASE WHEN pg_catalog.strpos(b, '.') OPERATOR(pg_catalog.>) 0 THEN 'x' ELSE pg_catalog.replace(b, d, '.') END
                    ELSE b END AS s
          FROM (SELECT pg_catalog.btrim(t, E' \t\r\n') AS b, oracle_compat.nls_decimal() AS d) y) x $$;
-- The same, anything else being ORA-01722.
CREATE FUNCTION oracle_compat.to_number(t text) RETURNS numeric LANGUAGE plpgsql STABLE STRICT AS $$
DECLARE r numeric := oracle_compat.try_number(t);
BEGIN
  IF r IS NULL THEN
    RAISE EXCEPTION 'ORA-01722: invalid number (''%'')', t USING ERRCODE = '22P02';
  END IF;
  RETURN r;
END $$;
CREATE FUNCTION oracle_compat.to_number(n numeric) RETURNS numeric LANGUAGE sql IMMUTABLE STRICT AS $$ SELECT n $$;
-- With a mask: its G and D are the session's group and decimal characters, a ',' and a '.'
-- written in it are themselves. Group characters count only where the mask has them: in the
-- integer part.
CREATE FUNCTION oracle_compat.to_number(t text, mask text) RETURNS numeric LANGUAGE plpgsql STABLE STRICT AS $$
DECLARE
  m text := pg_catalog.upper(mask);
  marks boolean := pg_catalog.strpos(m, 'D') OPERATOR(pg_catalog.>) 0 OR pg_catalog.strpos(m, 'G') OPERATOR(pg_catalog.>) 0;
  dec text := CASE WHEN marks THEN oracle_compat.nls_decimal() ELSE '.' END;
  grp text := CASE WHEN marks THEN oracle_compat.nls_group() ELSE ',' END;
  grouped boolean := pg_catalog.strpos(m, CASE WHEN marks THEN 'G' ELSE ',' END) OPERATOR(pg_catalog.>) 0;
  fraction boolean := false;
  s text := '';
  c text;
BEGIN
  FOREACH c IN ARRAY pg_catalog.regexp_split_to_array(t, '') LOOP
    IF c OPERATOR(pg_catalog.=) dec AND NOT fraction THEN
      fraction := true;
      s := s OPERATOR(pg_catalog.||) '.';
    ELSIF c OPERATOR(pg_catalog.=) grp AND grouped AND NOT fraction THEN
      CONTINUE;
    ELSIF c OPERATOR(pg_catalog.=) ANY (ARRAY['.', ',']) THEN
      RAISE EXCEPTION 'ORA-01722: invalid number (''%'')', t USING ERRCODE = '22P02';
    ELSE
      s := s OPERATOR(pg_catalog.||) c;
    END IF;
  END LOOP;
  s := pg_catalog.btrim(s, E' \t\r\n');
  IF s OPERATOR(pg_catalog.!~) '^[+-]?([0-9]+(\.[0-9]*)?|\.[0-9]+)([eE][+-]?[0-9]+)?$' THEN
    RAISE EXCEPTION 'ORA-01722: invalid number (''%'')', t USING ERRCODE = '22P02';
  END IF;
  RETURN s::numeric;
END $$;

-- || skips NULLs and gives NULL for an empty result; numbers read as Oracle writes them.
CREATE FUNCTION oracle_compat.cat(a text, b text) RETURNS text LANGUAGE sql IMMUTABLE AS
$$ SELECT NULLIF(pg_catalog.concat(a, b), '') $$;
CREATE FUNCTION oracle_compat.cat(a text, b numeric) RETURNS text LANGUAGE sql IMMUTABLE AS
$$ SELECT NULLIF(pg_catalog.concat(a, oracle_compat.num_text(b)), '') $$;
CREATE FUNCTION oracle_compat.cat(a numeric, b text) RETURNS text LANGUAGE sql IMMUTABLE AS
$$ SELECT NULLIF(pg_catalog.concat(oracle_compat.num_text(a), b), '') $$;
CREATE FUNCTION oracle_compat.cat(a text, b integer) RETURNS text LANGUAGE sql IMMUTABLE AS
$$ SELECT NULLIF(pg_catalog.concat(a, b), '') $$;
CREATE FUNCTION oracle_compat.cat(a integer, b text) RETURNS text LANGUAGE sql IMMUTABLE AS
$$ SELECT NULLIF(pg_catalog.concat(a, b), '') $$;
CREATE FUNCTION oracle_compat.cat(a text, b bigint) RETURNS text LANGUAGE sql IMMUTABLE AS
$$ SELECT NULLIF(pg_catalog.concat(a, b), '') $$;
CREATE FUNCTION oracle_compat.cat(a bigint, b text) RETURNS text LANGUAGE sql IMMUTABLE AS
$$ SELECT NULLIF(pg_catalog.concat(a, b), '') $$;
CREATE FUNCTION oracle_compat.cat(a text, b timestamp) RETURNS text LANGUAGE sql IMMUTABLE AS
$$ SELECT NULLIF(pg_catalog.concat(a, b), '') $$;
CREATE FUNCTION oracle_compat.cat(a timestamp, b text) RETURNS text LANGUAGE sql IMMUTABLE AS
$$ SELECT NULLIF(pg_catalog.concat(a, b), '') $$;
CREATE OPERATOR oracle_compat.|| (LEFTARG = text, RIGHTARG = text, FUNCTION = oracle_compat.cat);
CREATE OPERATOR oracle_compat.|| (LEFTARG = text, RIGHTARG = numeric, FUNCTION = oracle_compat.cat);
CREATE OPERATOR oracle_compat.|| (LEFTARG = numeric, RIGHTARG = text, FUNCTION = oracle_compat.cat);
CREATE OPERATOR oracle_compat.|| (LEFTARG = text, RIGHTARG = integer, FUNCTION = oracle_compat.cat);
CREATE OPERATOR oracle_compat.|| (LEFTARG = integer, RIGHTARG = text, FUNCTION = oracle_compat.cat);
CREATE OPERATOR oracle_compat.|| (LEFTARG = text, RIGHTARG = bigint, FUNCTION = oracle_compat.cat);
CREATE OPERATOR oracle_compat.|| (LEFTARG = bigint, RIGHTARG = text, FUNCTION = oracle_compat.cat);
CREATE OPERATOR oracle_compat.|| (LEFTARG = text, RIGHTARG = timestamp, FUNCTION = oracle_compat.cat);
CREATE OPERATOR oracle_compat.|| (LEFTARG = timestamp, RIGHTARG = text, FUNCTION = oracle_compat.cat);

-- / divides exactly, also whole numbers; a zero divisor is ORA-01476.
CREATE FUNCTION oracle_compat.div(a numeric, b numeric) RETURNS numeric LANGUAGE plpgsql IMMUTABLE STRICT AS $$
BEGIN
  IF b OPERATOR(pg_catalog.=) 0 THEN
    RAISE EXCEPTION 'ORA-01476: divisor is equal to zero' USING ERRCODE = '22012';
  END IF;
  RETURN pg_catalog.trim_scale(pg_catalog.numeric_div(a, b));
END $$;
CREATE OPERATOR oracle_compat./ (LEFTARG = numeric, RIGHTARG = numeric, FUNCTION = oracle_compat.div);
CREATE FUNCTION oracle_compat.div(a integer, b integer) RETURNS numeric LANGUAGE sql IMMUTABLE STRICT AS
$$ SELECT oracle_compat.div(a::numeric, b::numeric) $$;
CREATE OPERATOR oracle_compat./ (LEFTARG = integer, RIGHTARG = integer, FUNCTION = oracle_compat.div);
CREATE FUNCTION oracle_compat.div(a bigint, b bigint) RETURNS numeric LANGUAGE sql IMMUTABLE STRICT AS
$$ SELECT oracle_compat.div(a::numeric, b::numeric) $$;
CREATE OPERATOR oracle_compat./ (LEFTARG = bigint, RIGHTARG = bigint, FUNCTION = oracle_compat.div);
CREATE FUNCTION oracle_compat.div(a bigint, b integer) RETURNS numeric LANGUAGE sql IMMUTABLE STRICT AS
$$ SELECT oracle_compat.div(a::numeric, b::numeric) $$;
CREATE OPERATOR oracle_compat./ (LEFTARG = bigint, RIGHTARG = integer, FUNCTION = oracle_compat.div);
CREATE FUNCTION oracle_compat.div(a integer, b bigint) RETURNS numeric LANGUAGE sql IMMUTABLE STRICT AS
$$ SELECT oracle_compat.div(a::numeric, b::numeric) $$;
CREATE OPERATOR oracle_compat./ (LEFTARG = integer, RIGHTARG = bigint, FUNCTION = oracle_compat.div);

-- A text where a number is expected in arithmetic (a text column, a text variable of a block).
CREATE FUNCTION oracle_compat.tn_add(a text, b numeric) RETURNS numeric LANGUAGE sql STABLE STRICT AS $$ SELECT oracle_compat.to_number(a) OPERATOR(pg_catalog.+) b $$;
CREATE FUNCTION oracle_compat.nt_add(a numeric, b text) RETURNS numeric LANGUAGE sql STABLE STRICT AS $$ SELECT a OPERATOR(pg_catalog.+) oracle_compat.to_number(b) $$;
CREATE FUNCTION oracle_compat.tt_add(a text, b text) RETURNS numeric LANGUAGE sql STABLE STRICT AS $$ SELECT oracle_compat.to_number(a) OPERATOR(pg_catalog.+) oracle_compat.to_number(b) $$;
CREATE FUNCTION oracle_compat.tn_sub(a text, b numeric) RETURNS numeric LANGUAGE sql STABLE STRICT AS $$ SELECT oracle_compat.to_number(a) OPERATOR(pg_catalog.-) b $$;
CREATE FUNCTION oracle_compat.nt_sub(a numeric, b text) RETURNS numeric LANGUAGE sql STABLE STRICT AS $$ SELECT a OPERATOR(pg_catalog.-) oracle_compat.to_number(b) $$;
CREATE FUNCTION oracle_compat.tt_sub(a text, b text) RETURNS numeric LANGUAGE sql STABLE STRICT AS $$ SELECT oracle_compat.to_number(a) OPERATOR(pg_catalog.-) oracle_compat.to_number(b) $$;
CREATE FUNCTION oracle_compat.tn_mul(a text, b numeric) RETURNS numeric LANGUAGE sql STABLE STRICT AS $$ SELECT oracle_compat.to_number(a) OPERATOR(pg_catalog.*) b $$;
CREATE FUNCTION oracle_compat.nt_mul(a numeric, b text) RETURNS numeric LANGUAGE sql STABLE STRICT AS $$ SELECT a OPERATOR(pg_catalog.*) oracle_compat.to_number(b) $$;
CREATE FUNCTION oracle_compat.tt_mul(a text, b text) RETURNS numeric LANGUAGE sql STABLE STRICT AS $$ SELECT oracle_compat.to_number(a) OPERATOR(pg_catalog.*) oracle_compat.to_number(b) $$;
CREATE FUNCTION oracle_compat.tn_div(a text, b numeric) RETURNS numeric LANGUAGE sql STABLE STRICT AS $$ SELECT oracle_compat.div(oracle_compat.to_number(a), b) $$;
CREATE FUNCTION oracle_compat.nt_div(a numeric, b text) RETURNS numeric LANGUAGE sql STABLE STRICT AS $$ SELECT oracle_compat.div(a, oracle_compat.to_number(b)) $$;
CREATE FUNCTION oracle_compat.tt_div(a text, b text) RETURNS numeric LANGUAGE sql STABLE STRICT AS $$ SELECT oracle_compat.div(oracle_compat.to_number(a), oracle_compat.to_number(b)) $$;
CREATE OPERATOR oracle_compat.+ (LEFTARG = text, RIGHTARG = numeric, FUNCTION = oracle_compat.tn_add);
CREATE OPERATOR oracle_compat.+ (LEFTARG = numeric, RIGHTARG = text, FUNCTION = oracle_compat.nt_add);
CREATE OPERATOR oracle_compat.+ (LEFTARG = text, RIGHTARG = text, FUNCTION = oracle_compat.tt_add);
CREATE OPERATOR oracle_compat.- (LEFTARG = text, RIGHTARG = numeric, FUNCTION = oracle_compat.tn_sub);
CREATE OPERATOR oracle_compat.- (LEFTARG = numeric, RIGHTARG = text, FUNCTION = oracle_compat.nt_sub);
CREATE OPERATOR oracle_compat.- (LEFTARG = text, RIGHTARG = text, FUNCTION = oracle_compat.tt_sub);
CREATE OPERATOR oracle_compat.* (LEFTARG = text, RIGHTARG = numeric, FUNCTION = oracle_compat.tn_mul);
CREATE OPERATOR oracle_compat.* (LEFTARG = numeric, RIGHTARG = text, FUNCTION = oracle_compat.nt_mul);
CREATE OPERATOR oracle_compat.* (LEFTARG = text, RIGHTARG = text, FUNCTION = oracle_compat.tt_mul);
CREATE OPERATOR oracle_compat./ (LEFTARG = text, RIGHTARG = numeric, FUNCTION = oracle_compat.tn_div);
CREATE OPERATOR oracle_compat./ (LEFTARG = numeric, RIGHTARG = text, FUNCTION = oracle_compat.nt_div);
CREATE OPERATOR oracle_compat./ (LEFTARG = text, RIGHTARG = text, FUNCTION = oracle_compat.tt_div);

-- DATE arithmetic counts days, to the second.
CREATE FUNCTION oracle_compat.date_add(a timestamp, b numeric) RETURNS timestamp(0) LANGUAGE sql IMMUTABLE STRICT AS
$$ SELECT pg_catalog.timestamp_pl_interval(a, pg_catalog.make_interval(secs => pg_catalog.round(b OPERATOR(pg_catalog.*) 86400)::float8)) $$;
CREATE FUNCTION oracle_compat.date_add(b numeric, a timestamp) RETURNS timestamp(0) LANGUAGE sql IMMUTABLE STRICT AS
$$ SELECT oracle_compat.date_add(a, b) $$;
CREATE FUNCTION oracle_compat.date_sub(a timestamp, b numeric) RETURNS timestamp(0) LANGUAGE sql IMMUTABLE STRICT AS
$$ SELECT oracle_compat.date_add(a, OPERATOR(pg_catalog.-) b) $$;
CREATE FUNCTION oracle_compat.date_diff(a timestamp, b timestamp) RETURNS numeric LANGUAGE sql IMMUTABLE STRICT AS
$$ SELECT pg_catalog.trim_scale(pg_catalog.numeric_div(pg_catalog.date_part('epoch', pg_catalog.timestamp_mi(a, b))::numeric, 86400)) $$;
CREATE OPERATOR oracle_compat.+ (LEFTARG = timestamp, RIGHTARG = numeric, FUNCTION = oracle_compat.date_add);
CREATE OPERATOR oracle_compat.+ (LEFTARG = numeric, RIGHTARG = timestamp, FUNCTION = oracle_compat.date_add);
CREATE OPERATOR oracle_compat.- (LEFTARG = timestamp, RIGHTARG = numeric, FUNCTION = oracle_compat.date_sub);
CREATE OPERATOR oracle_compat.- (LEFTARG = timestamp, RIGHTARG = timestamp, FUNCTION = oracle_compat.date_diff);

-- A text compared with a number is read as a number (Oracle converts the text side).
CREATE FUNCTION oracle_compat.tn_eq(a text, b numeric) RETURNS boolean LANGUAGE sql STABLE STRICT AS $$ SELECT oracle_compat.to_number(a) OPERATOR(pg_catalog.=) b $$;
CREATE FUNCTION oracle_compat.tn_ne(a text, b numeric) RETURNS boolean LANGUAGE sql STABLE STRICT AS $$ SELECT oracle_compat.to_number(a) OPERATOR(pg_catalog.<>) b $$;
CREATE FUNCTION oracle_compat.tn_lt(a text, b numeric) RETURNS boolean LANGUAGE sql STABLE STRICT AS $$ SELECT oracle_compat.to_number(a) OPERATOR(pg_catalog.<) b $$;
CREATE FUNCTION oracle_compat.tn_le(a text, b numeric) RETURNS boolean LANGUAGE sql STABLE STRICT AS $$ SELECT oracle_compat.to_number(a) OPERATOR(pg_catalog.<=) b $$;
CREATE FUNCTION oracle_compat.tn_gt(a text, b numeric) RETURNS boolean LANGUAGE sql STABLE STRICT AS $$ SELECT oracle_compat.to_number(a) OPERATOR(pg_catalog.>) b $$;
CREATE FUNCTION oracle_compat.tn_ge(a text, b numeric) RETURNS boolean LANGUAGE sql STABLE STRICT AS $$ SELECT oracle_compat.to_number(a) OPERATOR(pg_catalog.>=) b $$;
CREATE FUNCTION oracle_compat.nt_eq(a numeric, b text) RETURNS boolean LANGUAGE sql STABLE STRICT AS $$ SELECT a OPERATOR(pg_catalog.=) oracle_compat.to_number(b) $$;
CREATE FUNCTION oracle_compat.nt_ne(a numeric, b text) RETURNS boolean LANGUAGE sql STABLE STRICT AS $$ SELECT a OPERATOR(pg_catalog.<>) oracle_compat.to_number(b) $$;
CREATE FUNCTION oracle_compat.nt_lt(a numeric, b text) RETURNS boolean LANGUAGE sql STABLE STRICT AS $$ SELECT a OPERATOR(pg_catalog.<) oracle_compat.to_number(b) $$;
CREATE FUNCTION oracle_compat.nt_le(a numeric, b text) RETURNS boolean LANGUAGE sql STABLE STRICT AS $$ SELECT a OPERATOR(pg_catalog.<=) oracle_compat.to_number(b) $$;
CREATE FUNCTION oracle_compat.nt_gt(a numeric, b text) RETURNS boolean LANGUAGE sql STABLE STRICT AS $$ SELECT a OPERATOR(pg_catalog.>) oracle_compat.to_number(b) $$;
CREATE FUNCTION oracle_compat.nt_ge(a numeric, b text) RETURNS boolean LANGUAGE sql STABLE STRICT AS $$ SELECT a OPERATOR(pg_catalog.>=) oracle_compat.to_number(b) $$;
CREATE OPERATOR oracle_compat.=  (LEFTARG = text, RIGHTARG = numeric, FUNCTION = oracle_compat.tn_eq);
CREATE OPERATOR oracle_compat.<> (LEFTARG = text, RIGHTARG = numeric, FUNCTION = oracle_compat.tn_ne);
CREATE OPERATOR oracle_compat.<  (LEFTARG = text, RIGHTARG = numeric, FUNCTION = oracle_compat.tn_lt);
CREATE OPERATOR oracle_compat.<= (LEFTARG = text, RIGHTARG = numeric, FUNCTION = oracle_compat.tn_le);
CREATE OPERATOR oracle_compat.>  (LEFTARG = text, RIGHTARG = numeric, FUNCTION = oracle_compat.tn_gt);
CREATE OPERATOR oracle_compat.>= (LEFTARG = text, RIGHTARG = numeric, FUNCTION = oracle_compat.tn_ge);
CREATE OPERATOR oracle_compat.=  (LEFTARG = numeric, RIGHTARG = text, FUNCTION = oracle_compat.nt_eq);
CREATE OPERATOR oracle_compat.<> (LEFTARG = numeric, RIGHTARG = text, FUNCTION = oracle_compat.nt_ne);
CREATE OPERATOR oracle_compat.<  (LEFTARG = numeric, RIGHTARG = text, FUNCTION = oracle_compat.nt_lt);
CREATE OPERATOR oracle_compat.<= (LEFTARG = numeric, RIGHTARG = text, FUNCTION = oracle_compat.nt_le);
CREATE OPERATOR oracle_compat.>  (LEFTARG = numeric, RIGHTARG = text, FUNCTION = oracle_compat.nt_gt);
CREATE OPERATOR oracle_compat.>= (LEFTARG = numeric, RIGHTARG = text, FUNCTION = oracle_compat.nt_ge);

-- A number searched as a text (LIKE, UPPER, LOWER) is read as Oracle writes it.
CREATE FUNCTION oracle_compat.upper(n numeric) RETURNS text LANGUAGE sql IMMUTABLE STRICT AS $$ SELECT oracle_compat.num_text(n) $$;
CREATE FUNCTION oracle_compat.lower(n numeric) RETURNS text LANGUAGE sql IMMUTABLE STRICT AS $$ SELECT oracle_compat.num_text(n) $$;
CREATE FUNCTION oracle_compat.n_like(a numeric, b text) RETURNS boolean LANGUAGE sql IMMUTABLE STRICT AS $$ SELECT oracle_compat.num_text(a) OPERATOR(pg_catalog.~~) b $$;
CREATE FUNCTION oracle_compat.n_not_like(a numeric, b text) RETURNS boolean LANGUAGE sql IMMUTABLE STRICT AS $$ SELECT oracle_compat.num_text(a) OPERATOR(pg_catalog.!~~) b $$;
CREATE OPERATOR oracle_compat.~~ (LEFTARG = numeric, RIGHTARG = text, FUNCTION = oracle_compat.n_like);
CREATE OPERATOR oracle_compat.!~~ (LEFTARG = numeric, RIGHTARG = text, FUNCTION = oracle_compat.n_not_like);

-- TO_CHAR: dates by Oracle's masks (RR/RRRR as YY/YYYY), numbers with the session's NLS ("G" is
-- '.', "D" is ','), texts as they are, numbers without a mask as Oracle writes them.
CREATE FUNCTION oracle_compat.date_mask(mask text) RETURNS text LANGUAGE sql IMMUTABLE STRICT AS $$
SELECT CASE WHEN pg_catalog.starts_with(m, 'FM')
            THEN pg_catalog.regexp_replace(pg_catalog.substr(m, 3), '(YYYY|MONTH|HH24|HH12|MON|DAY|DDD|YY|MM|DD|HH|MI|SS)', 'FM\1', 'g')
            ELSE m END
  FROM (SELECT pg_catalog.replace(pg_catalog.replace(pg_catalog.upper(mask), 'RRRR', 'YYYY'), 'RR', 'YY') AS m) x $$;
-- A mask with day or month names, for one date: the names in Portuguese, as the host's sessions
-- write them (upper case, padded to the longest name unless FM), written into the mask as
-- quoted text; FM toggles as Oracle's does.
CREATE FUNCTION oracle_compat.named_date_mask(d timestamp, mask text) RETURNS text LANGUAGE plpgsql IMMUTABLE STRICT AS $$
DECLARE
  u text := pg_catalog.upper(mask);
  n integer := pg_catalog.length(mask);
  i integer := 1;
  fm boolean := false;
  r text := '';
  q integer;
  name text;
  width integer;
  el text;
  found text;
  days text[] := ARRAY['DOMINGO','SEGUNDA-FEIRA','TERÇA-FEIRA','QUARTA-FEIRA','QUINTA-FEIRA','SEXTA-FEIRA','SÁBADO'];
  months text[] := ARRAY['JANEIRO','FEVEREIRO','MARÇO','ABRIL','MAIO','JUNHO','JULHO','AGOSTO','SETEMBRO','OUTUBRO','NOVEMBRO','DEZEMBRO'];
  dow integer := pg_catalog.date_part('dow', d)::integer OPERATOR(pg_catalog.+) 1;
  mon integer := pg_catalog.date_part('month', d)::integer;
BEGIN
  WHILE i OPERATOR(pg_catalog.<=) n LOOP
    name := NULL;
    width := 0;
    IF pg_catalog.substr(u, i, 1) OPERATOR(pg_catalog.=) '"' THEN
      q := pg_catalog.strpos(pg_catalog.substr(mask, i OPERATOR(pg_catalog.+) 1), '"');
      IF q OPERATOR(pg_catalog.=) 0 THEN q := n OPERATOR(pg_catalog.-) i; END IF;
      r := r OPERATOR(pg_catalog.||) pg_catalog.substr(mask, i, q OPERATOR(pg_catalog.+) 1);
      i := i OPERATOR(pg_catalog.+) q OPERATOR(pg_catalog.+) 1;
      CONTINUE;
    ELSIF pg_catalog.substr(u, i, 2) OPERATOR(pg_catalog.=) 'FM' THEN
      fm := NOT fm;
      i := i OPERATOR(pg_catalog.+) 2;
      CONTINUE;
    ELSIF pg_catalog.substr(u, i, 5) OPERATOR(pg_catalog.=) 'MONTH' THEN
      name := months[mon]; width := 9; i := i OPERATOR(pg_catalog.+) 5;
    ELSIF pg_catalog.substr(u, i, 3) OPERATOR(pg_catalog.=) 'MON' THEN
      name := pg_catalog.left(months[mon], 3); i := i OPERATOR(pg_catalog.+) 3;
    ELSIF pg_catalog.substr(u, i, 3) OPERATOR(pg_catalog.=) 'DAY' THEN
      name := days[dow]; width := 13; i := i OPERATOR(pg_catalog.+) 3;
    ELSIF pg_catalog.substr(u, i, 2) OPERATOR(pg_catalog.=) 'DY' THEN
      name := pg_catalog.left(days[dow], 3); i := i OPERATOR(pg_catalog.+) 2;
    END IF;
    IF name IS NOT NULL THEN
      IF NOT fm AND width OPERATOR(pg_catalog.>) 0 THEN name := pg_catalog.rpad(name, width); END IF;
      r := r OPERATOR(pg_catalog.||) '"' OPERATOR(pg_catalog.||) name OPERATOR(pg_catalog.||) '"';
      CONTINUE;
    END IF;
    found := NULL;
    FOREACH el IN ARRAY ARRAY['YYYY','RRRR','HH24','HH12','DDD','YY','RR','MM','DD','HH','MI','SS'] LOOP
      IF pg_catalog.substr(u, i, pg_catalog.length(el)) OPERATOR(pg_catalog.=) el THEN found := el; EXIT; END IF;
    END LOOP;
    IF found IS NOT NULL THEN
      r := r OPERATOR(pg_catalog.||) CASE WHEN fm THEN 'FM' ELSE '' END OPERATOR(pg_catalog.||) pg_catalog.replace(found, 'RR', 'YY');
      i := i OPERATOR(pg_catalog.+) pg_catalog.length(found);
    ELSE
      r := r OPERATOR(pg_catalog.||) pg_catalog.substr(u, i, 1);
      i := i OPERATOR(pg_catalog.+) 1;
    END IF;
  END LOOP;
  RETURN r;
END $$;
CREATE FUNCTION oracle_compat.to_char(d timestamp, mask text) RETURNS text LANGUAGE sql IMMUTABLE STRICT AS
$$ SELECT NULLIF(pg_catalog.to_char(d, CASE WHEN pg_catalog.upper(mask) OPERATOR(pg_catalog.~) '(DAY|DY|MON)'
                                            THEN oracle_compat.named_date_mask(d, mask)
                                            ELSE oracle_compat.date_mask(mask) END), '') $$;
CREATE FUNCTION oracle_compat.to_char(d timestamp) RETURNS text LANGUAGE sql STABLE STRICT AS
$$ SELECT oracle_compat.to_char(d, oracle_compat.nls_date_format()) $$;
CREATE FUNCTION oracle_compat.to_char(n numeric, mask text) RETURNS text LANGUAGE sql STABLE STRICT AS $$
SELECT NULLIF(CASE WHEN pg_catalog.strpos(r, '#') OPERATOR(pg_catalog.>) 0 THEN pg_catalog.repeat('#', pg_catalog.length(r)) ELSE r END, '')
  FROM (SELECT CASE WHEN pg_catalog.upper(mask) OPERATOR(pg_catalog.~) '[GD]'
                    THEN pg_catalog.translate(pg_catalog.to_char(n, pg_catalog.translate(pg_catalog.upper(mask), 'GD', ',.')), ',.',
                                              oracle_compat.nls_group() OPERATOR(pg_catalog.||) oracle_compat.nls_decimal())
                    ELSE pg_catalog.to_char(n, mask) END AS r) x $$;
CREATE FUNCTION oracle_compat.to_char(n integer, mask text) RETURNS text LANGUAGE sql STABLE STRICT AS
$$ SELECT oracle_compat.to_char(n::numeric, mask) $$;
CREATE FUNCTION oracle_compat.to_char(n bigint, mask text) RETURNS text LANGUAGE sql STABLE STRICT AS
$$ SELECT oracle_compat.to_char(n::numeric, mask) $$;
CREATE FUNCTION oracle_compat.to_char(n double precision, mask text) RETURNS text LANGUAGE sql STABLE STRICT AS
$$ SELECT oracle_compat.to_char(n::numeric, mask) $$;
CREATE FUNCTION oracle_compat.to_char(n numeric) RETURNS text LANGUAGE sql IMMUTABLE STRICT AS
$$ SELECT oracle_compat.num_text(n) $$;
CREATE FUNCTION oracle_compat.to_char(t text) RETURNS text LANGUAGE sql IMMUTABLE STRICT AS $$ SELECT t $$;

-- TO_DATE: reads a text by an Oracle mask, with Oracle's errors. Separators in the mask match
-- any punctuation; the input may stop before the time of day of its mask.
CREATE FUNCTION oracle_compat.to_date(txt text, fmt text) RETURNS timestamp(0) LANGUAGE plpgsql STABLE STRICT AS $$
DECLARE
  u text := pg_catalog.upper(fmt);
  n integer := pg_catalog.length(txt);
  i integer := 1;
  p integer := 1;
  y integer := pg_catalog.date_part('year', oracle_compat.sysdate())::integer;
  m integer := pg_catalog.date_part('month', oracle_compat.sysdate())::integer;
  d integer := 1; hh integer := 0; mi integer := 0; ss integer := 0;
  pm boolean := false; ampm boolean := false;
  tok text; width integer; digits text; lit text; e integer; rest text;
  rr boolean;
BEGIN
  WHILE i OPERATOR(pg_catalog.<=) pg_catalog.length(u) LOOP
    -- Input exhausted: only a time of day may be left in the mask.
    IF pg_catalog.btrim(pg_catalog.substr(txt, p)) OPERATOR(pg_catalog.=) '' THEN
      IF pg_catalog.substr(u, i) OPERATOR(pg_catalog.~) '(YY|RR|MON|MM|DD|DY|DAY)' THEN
        RAISE EXCEPTION 'ORA-01840: input value not long enough for date format (''%'')', txt USING ERRCODE = '22007';
      END IF;
      EXIT;
    END IF;
    tok := NULL;
    FOREACH lit IN ARRAY ARRAY['HH24','HH12','YYYY','RRRR','MONTH','MON','FM','FX','YY','RR','MM','MI','DD','HH','SS','AM','PM'] LOOP
      IF pg_catalog.substr(u, i, pg_catalog.length(lit)) OPERATOR(pg_catalog.=) lit THEN tok := lit; EXIT; END IF;
    END LOOP;
    IF tok IS NULL THEN
      IF pg_catalog.substr(u, i, 1) OPERATOR(pg_catalog.=) '"' THEN
        e := pg_catalog.strpos(pg_catalog.substr(fmt, i OPERATOR(pg_catalog.+) 1), '"');
        IF e OPERATOR(pg_catalog.=) 0 THEN RAISE EXCEPTION 'ORA-01821: date format not recognized' USING ERRCODE = '22007'; END IF;
        lit := pg_catalog.substr(fmt, i OPERATOR(pg_catalog.+) 1, e OPERATOR(pg_catalog.-) 1);
        IF pg_catalog.substr(txt, p, pg_catalog.length(lit)) OPERATOR(pg_catalog.<>) lit THEN
          RAISE EXCEPTION 'ORA-01861: literal does not match format string (''%'', ''%'')', txt, fmt USING ERRCODE = '22007';
        END IF;
        p := p OPERATOR(pg_catalog.+) pg_catalog.length(lit);
        i := i OPERATOR(pg_catalog.+) e OPERATOR(pg_catalog.+) 1;
      ELSIF pg_catalog.substr(u, i, 1) OPERATOR(pg_catalog.~) '[A-Z0-9]' THEN
        RAISE EXCEPTION 'ORA-01821: date format not recognized (''%'')', fmt USING ERRCODE = '22007';
      ELSE
        IF p OPERATOR(pg_catalog.<=) n AND pg_catalog.substr(txt, p, 1) OPERATOR(pg_catalog.!~) '[[:alnum:]]' THEN
          p := p OPERATOR(pg_catalog.+) 1;
        END IF;
        i := i OPERATOR(pg_catalog.+) 1;
      END IF;
      CONTINUE;
    END IF;
    i := i OPERATOR(pg_catalog.+) pg_catalog.length(tok);
    IF tok OPERATOR(pg_catalog.=) ANY (ARRAY['FM','FX']) THEN CONTINUE; END IF;
    IF tok OPERATOR(pg_catalog.=) ANY (ARRAY['AM','PM']) THEN
      lit := pg_catalog.upper(pg_catalog.substr(txt, p, 2));
      IF lit OPERATOR(pg_catalog.<>) ALL (ARRAY['AM','PM']) THEN
        RAISE EXCEPTION 'ORA-01861: literal does not match format string (''%'', ''%'')', txt, fmt USING ERRCODE = '22007';
      END IF;
      pm := lit OPERATOR(pg_catalog.=) 'PM';
      p := p OPERATOR(pg_catalog.+) 2;
      CONTINUE;
    END IF;
    IF tok OPERATOR(pg_catalog.=) ANY (ARRAY['MONTH','MON']) THEN
      rest := pg_catalog.upper(pg_catalog.substr(txt, p));
      e := 0;
      FOR k IN 1..12 LOOP
        lit := (ARRAY['JANEIRO','FEVEREIRO','MARÇO','ABRIL','MAIO','JUNHO','JULHO','AGOSTO','SETEMBRO','OUTUBRO','NOVEMBRO','DEZEMBRO'])[k];
        IF tok OPERATOR(pg_catalog.=) 'MONTH' AND pg_catalog.starts_with(rest, lit) THEN
          m := k; p := p OPERATOR(pg_catalog.+) pg_catalog.length(lit); e := 1; EXIT;
        END IF;
        IF pg_catalog.starts_with(rest, pg_catalog.substr(lit, 1, 3)) THEN
          m := k; p := p OPERATOR(pg_catalog.+) 3; e := 1; EXIT;
        END IF;
      END LOOP;
      IF e OPERATOR(pg_catalog.=) 0 THEN
        RAISE EXCEPTION 'ORA-01843: not a valid month (''%'')', txt USING ERRCODE = '22008';
      END IF;
      CONTINUE;
    END IF;
    width := CASE WHEN tok OPERATOR(pg_catalog.=) ANY (ARRAY['YYYY','RRRR']) THEN 4 ELSE 2 END;
    WHILE pg_catalog.substr(txt, p, 1) OPERATOR(pg_catalog.=) ' ' LOOP p := p OPERATOR(pg_catalog.+) 1; END LOOP;
    digits := SUBSTRING(pg_catalog.substr(txt, p, width) FROM '^[0-9]+');
    IF digits IS NULL THEN
      RAISE EXCEPTION 'ORA-01861: literal does not match format string (''%'', ''%'')', txt, fmt USING ERRCODE = '22007';
    END IF;
    p := p OPERATOR(pg_catalog.+) pg_catalog.length(digits);
    rr := pg_catalog.left(tok, 1) OPERATOR(pg_catalog.=) 'R';
    CASE tok
      WHEN 'YYYY', 'RRRR' THEN
        y := digits::integer;
        IF rr AND pg_catalog.length(digits) OPERATOR(pg_catalog.<=) 2 THEN
          y := y OPERATOR(pg_catalog.+) CASE WHEN y OPERATOR(pg_catalog.<) 50 THEN 2000 ELSE 1900 END;
        END IF;
      WHEN 'YY', 'RR' THEN
        y := digits::integer OPERATOR(pg_catalog.+) CASE WHEN rr THEN CASE WHEN digits::integer OPERATOR(pg_catalog.<) 50 THEN 2000 ELSE 1900 END
                                            ELSE (y OPERATOR(pg_catalog./) 100) OPERATOR(pg_catalog.*) 100 END;
      WHEN 'MM' THEN m := digits::integer;
      WHEN 'DD' THEN d := digits::integer;
      WHEN 'HH24' THEN hh := digits::integer;
      WHEN 'HH', 'HH12' THEN
        hh := digits::integer;
        IF hh OPERATOR(pg_catalog.<) 1 OR hh OPERATOR(pg_catalog.>) 12 THEN
          RAISE EXCEPTION 'ORA-01849: hour must be between 1 and 12 (''%'')', txt USING ERRCODE = '22008';
        END IF;
        ampm := true;
      WHEN 'MI' THEN mi := digits::integer;
      WHEN 'SS' THEN ss := digits::integer;
    END CASE;
  END LOOP;
  IF pg_catalog.btrim(pg_catalog.substr(txt, p)) OPERATOR(pg_catalog.<>) '' THEN
    RAISE EXCEPTION 'ORA-01830: date format picture ends before converting entire input string (''%'')', txt USING ERRCODE = '22007';
  END IF;
  IF ampm THEN hh := (hh OPERATOR(pg_catalog.%) 12) OPERATOR(pg_catalog.+) CASE WHEN pm THEN 12 ELSE 0 END; END IF;
  IF m OPERATOR(pg_catalog.<) 1 OR m OPERATOR(pg_catalog.>) 12 THEN
    RAISE EXCEPTION 'ORA-01843: not a valid month (''%'')', txt USING ERRCODE = '22008';
  END IF;
  IF y OPERATOR(pg_catalog.<) 1 OR y OPERATOR(pg_catalog.>) 9999 THEN
    RAISE EXCEPTION 'ORA-01841: year must be between 1 and 9999 (''%'')', txt USING ERRCODE = '22008';
  END IF;
  IF d OPERATOR(pg_catalog.<) 1 OR d OPERATOR(pg_catalog.>) pg_catalog.date_part('day',
       pg_catalog.make_date(y, m, 1) OPERATOR(pg_catalog.+) interval '1 month' OPERATOR(pg_catalog.-) interval '1 day') THEN
    RAISE EXCEPTION 'ORA-01847: day of month must be between 1 and last day of month (''%'')', txt USING ERRCODE = '22008';
  END IF;
  IF hh OPERATOR(pg_catalog.>) 23 THEN RAISE EXCEPTION 'ORA-01850: hour must be between 0 and 23 (''%'')', txt USING ERRCODE = '22008'; END IF;
  IF mi OPERATOR(pg_catalog.>) 59 THEN RAISE EXCEPTION 'ORA-01851: minutes must be between 0 and 59 (''%'')', txt USING ERRCODE = '22008'; END IF;
  IF ss OPERATOR(pg_catalog.>) 59 THEN RAISE EXCEPTION 'ORA-01852: seconds must be between 0 and 59 (''%'')', txt USING ERRCODE = '22008'; END IF;
  RETURN pg_catalog.make_timestamp(y, m, d, hh, mi, ss);
END $$;
-- Without a mask: the session's date format with an optional time of day, or the ISO text
-- dates travel in.
CREATE FUNCTION oracle_compat.to_date(txt text) RETURNS timestamp(0) LANGUAGE plpgsql STABLE STRICT AS $$
BEGIN
  IF txt OPERATOR(pg_catalog.~) '^\d{4}-\d{2}-\d{2}( \d{2}:\d{2}(:\d{2})?)?$' THEN
    RETURN txt::timestamp(0);
  END IF;
  RETURN oracle_compat.to_date(txt, pg_catalog.replace(pg_catalog.upper(oracle_compat.nls_date_format()), 'YYYY', 'RRRR')
                                    OPERATOR(pg_catalog.||) ' HH24:MI:SS');
END $$;
CREATE FUNCTION oracle_compat.to_date(d timestamp) RETURNS timestamp(0) LANGUAGE sql IMMUTABLE STRICT AS $$ SELECT d $$;
CREATE FUNCTION oracle_compat.to_date(d timestamp, fmt text) RETURNS timestamp(0) LANGUAGE sql IMMUTABLE STRICT AS $$ SELECT d $$;

-- A value of the type of `model` from a text, as Oracle converts the other operands of NVL and
-- DECODE to the type of the first: a number or a date read under the session's NLS.
CREATE FUNCTION oracle_compat.like_type(model numeric, v text) RETURNS numeric LANGUAGE sql STABLE AS
$$ SELECT oracle_compat.to_number(v) $$;
CREATE FUNCTION oracle_compat.like_type(model timestamp, v text) RETURNS timestamp(0) LANGUAGE sql STABLE AS
$$ SELECT oracle_compat.to_date(v) $$;
CREATE FUNCTION oracle_compat.like_type(model text, v text) RETURNS text LANGUAGE sql IMMUTABLE AS $$ SELECT v $$;
-- DECODE's match of a value with a text it searches for: a number with the text read as a
-- number (no match when it is none), a date with the text read as a date, texts as texts.
CREATE FUNCTION oracle_compat.decode_match(a numeric, b text) RETURNS boolean LANGUAGE sql STABLE STRICT AS
$$ SELECT COALESCE(a OPERATOR(pg_catalog.=) oracle_compat.try_number(b), false) $$;
CREATE FUNCTION oracle_compat.decode_match(a timestamp, b text) RETURNS boolean LANGUAGE sql STABLE STRICT AS
$$ SELECT a OPERATOR(pg_catalog.=) oracle_compat.to_date(b) $$;
CREATE FUNCTION oracle_compat.decode_match(a text, b text) RETURNS boolean LANGUAGE sql IMMUTABLE STRICT AS
$$ SELECT a OPERATOR(pg_catalog.=) b $$;

-- A text compared with a date is read as a date under the session's NLS (Oracle converts the text side).
CREATE FUNCTION oracle_compat.td_eq(a text, b timestamp) RETURNS boolean LANGUAGE sql STABLE STRICT AS $$ SELECT oracle_compat.to_date(a) OPERATOR(pg_catalog.=) b $$;
CREATE FUNCTION oracle_compat.td_ne(a text, b timestamp) RETURNS boolean LANGUAGE sql STABLE STRICT AS $$ SELECT oracle_compat.to_date(a) OPERATOR(pg_catalog.<>) b $$;
CREATE FUNCTION oracle_compat.td_lt(a text, b timestamp) RETURNS boolean LANGUAGE sql STABLE STRICT AS $$ SELECT oracle_compat.to_date(a) OPERATOR(pg_catalog.<) b $$;
CREATE FUNCTION oracle_compat.td_le(a text, b timestamp) RETURNS boolean LANGUAGE sql STABLE STRICT AS $$ SELECT oracle_compat.to_date(a) OPERATOR(pg_catalog.<=) b $$;
CREATE FUNCTION oracle_compat.td_gt(a text, b timestamp) RETURNS boolean LANGUAGE sql STABLE STRICT AS $$ SELECT oracle_compat.to_date(a) OPERATOR(pg_catalog.>) b $$;
CREATE FUNCTION oracle_compat.td_ge(a text, b timestamp) RETURNS boolean LANGUAGE sql STABLE STRICT AS $$ SELECT oracle_compat.to_date(a) OPERATOR(pg_catalog.>=) b $$;
CREATE FUNCTION oracle_compat.dt_eq(a timestamp, b text) RETURNS boolean LANGUAGE sql STABLE STRICT AS $$ SELECT a OPERATOR(pg_catalog.=) oracle_compat.to_date(b) $$;
CREATE FUNCTION oracle_compat.dt_ne(a timestamp, b text) RETURNS boolean LANGUAGE sql STABLE STRICT AS $$ SELECT a OPERATOR(pg_catalog.<>) oracle_compat.to_date(b) $$;
CREATE FUNCTION oracle_compat.dt_lt(a timestamp, b text) RETURNS boolean LANGUAGE sql STABLE STRICT AS $$ SELECT a OPERATOR(pg_catalog.<) oracle_compat.to_date(b) $$;
CREATE FUNCTION oracle_compat.dt_le(a timestamp, b text) RETURNS boolean LANGUAGE sql STABLE STRICT AS $$ SELECT a OPERATOR(pg_catalog.<=) oracle_compat.to_date(b) $$;
CREATE FUNCTION oracle_compat.dt_gt(a timestamp, b text) RETURNS boolean LANGUAGE sql STABLE STRICT AS $$ SELECT a OPERATOR(pg_catalog.>) oracle_compat.to_date(b) $$;
CREATE FUNCTION oracle_compat.dt_ge(a timestamp, b text) RETURNS boolean LANGUAGE sql STABLE STRICT AS $$ SELECT a OPERATOR(pg_catalog.>=) oracle_compat.to_date(b) $$;
CREATE OPERATOR oracle_compat.=  (LEFTARG = text, RIGHTARG = timestamp, FUNCTION = oracle_compat.td_eq);
CREATE OPERATOR oracle_compat.<> (LEFTARG = text, RIGHTARG = timestamp, FUNCTION = oracle_compat.td_ne);
CREATE OPERATOR oracle_compat.<  (LEFTARG = text, RIGHTARG = timestamp, FUNCTION = oracle_compat.td_lt);
CREATE OPERATOR oracle_compat.<= (LEFTARG = text, RIGHTARG = timestamp, FUNCTION = oracle_compat.td_le);
CREATE OPERATOR oracle_compat.>  (LEFTARG = text, RIGHTARG = timestamp, FUNCTION = oracle_compat.td_gt);
CREATE OPERATOR oracle_compat.>= (LEFTARG = text, RIGHTARG = timestamp, FUNCTION = oracle_compat.td_ge);
CREATE OPERATOR oracle_compat.=  (LEFTARG = timestamp, RIGHTARG = text, FUNCTION = oracle_compat.dt_eq);
CREATE OPERATOR oracle_compat.<> (LEFTARG = timestamp, RIGHTARG = text, FUNCTION = oracle_compat.dt_ne);
CREATE OPERATOR oracle_compat.<  (LEFTARG = timestamp, RIGHTARG = text, FUNCTION = oracle_compat.dt_lt);
CREATE OPERATOR oracle_compat.<= (LEFTARG = timestamp, RIGHTARG = text, FUNCTION = oracle_compat.dt_le);
CREATE OPERATOR oracle_compat.>  (LEFTARG = timestamp, RIGHTARG = text, FUNCTION = oracle_compat.dt_gt);
CREATE OPERATOR oracle_compat.>= (LEFTARG = timestamp, RIGHTARG = text, FUNCTION = oracle_compat.dt_ge);

-- Values written into typed columns keep the column's limits, with Oracle's errors naming it.
CREATE FUNCTION oracle_compat.store_number(v numeric, p integer, s integer, name text) RETURNS numeric
LANGUAGE plpgsql IMMUTABLE AS $$
DECLARE r numeric := v;
BEGIN
  IF v IS NULL OR s OPERATOR(pg_catalog.<) 0 THEN RETURN v; END IF;
  r := pg_catalog.round(v, s);
  IF p OPERATOR(pg_catalog.>) 0 AND pg_catalog.abs(r) OPERATOR(pg_catalog.>=)
       pg_catalog.power(10::numeric, (p OPERATOR(pg_catalog.-) s)::numeric) THEN
    RAISE EXCEPTION 'ORA-01438: value larger than specified precision allowed for this column (%)', name USING ERRCODE = '22003';
  END IF;
  RETURN r;
END $$;
CREATE FUNCTION oracle_compat.store_number(v text, p integer, s integer, name text) RETURNS numeric
LANGUAGE sql STABLE AS $$ SELECT oracle_compat.store_number(oracle_compat.to_number(v), p, s, name) $$;
CREATE FUNCTION oracle_compat.store_text(v text, len integer, name text) RETURNS text LANGUAGE plpgsql IMMUTABLE AS $$
BEGIN
  IF len OPERATOR(pg_catalog.>) 0 AND pg_catalog.length(v) OPERATOR(pg_catalog.>) len THEN
    RAISE EXCEPTION 'ORA-12899: value too large for column % (actual: %, maximum: %)', name, pg_catalog.length(v), len
      USING ERRCODE = '22001';
  END IF;
  RETURN v;
END $$;
CREATE FUNCTION oracle_compat.store_text(v numeric, len integer, name text) RETURNS text LANGUAGE sql IMMUTABLE AS
$$ SELECT oracle_compat.store_text(oracle_compat.num_text(v), len, name) $$;

CREATE FUNCTION oracle_compat.trunc(d timestamp) RETURNS timestamp(0) LANGUAGE sql IMMUTABLE STRICT AS
$$ SELECT pg_catalog.date_trunc('day', d) $$;
CREATE FUNCTION oracle_compat.trunc(d timestamp, fmt text) RETURNS timestamp(0) LANGUAGE plpgsql IMMUTABLE STRICT AS $$
BEGIN
  CASE pg_catalog.upper(fmt)
    WHEN 'MM', 'MON', 'MONTH' THEN RETURN pg_catalog.date_trunc('month', d);
    WHEN 'YYYY', 'YEAR', 'YY', 'RRRR', 'RR' THEN RETURN pg_catalog.date_trunc('year', d);
    WHEN 'HH', 'HH24' THEN RETURN pg_catalog.date_trunc('hour', d);
    WHEN 'MI' THEN RETURN pg_catalog.date_trunc('minute', d);
    WHEN 'DD', 'DDD', 'J' THEN RETURN pg_catalog.date_trunc('day', d);
    ELSE RAISE EXCEPTION 'ORA-01898: too many precision specifiers (''%'')', fmt USING ERRCODE = '22023';
  END CASE;
END $$;
CREATE FUNCTION oracle_compat.add_months(d timestamp, n numeric) RETURNS timestamp(0) LANGUAGE sql IMMUTABLE STRICT AS $$
SELECT CASE WHEN d::date OPERATOR(pg_catalog.=) (pg_catalog.date_trunc('month', d) OPERATOR(pg_catalog.+) interval '1 month' OPERATOR(pg_catalog.-) interval '1 day')::date
            THEN pg_catalog.date_trunc('month', d) OPERATOR(pg_catalog.+) pg_catalog.make_interval(months => n::integer OPERATOR(pg_catalog.+) 1)
                 OPERATOR(pg_catalog.-) interval '1 day' OPERATOR(pg_catalog.+) (d OPERATOR(pg_catalog.-) pg_catalog.date_trunc('day', d))
            ELSE d OPERATOR(pg_catalog.+) pg_catalog.make_interval(months => n::integer) END $$;
CREATE FUNCTION oracle_compat.last_day(d timestamp) RETURNS timestamp(0) LANGUAGE sql IMMUTABLE STRICT AS
$$ SELECT pg_catalog.date_trunc('month', d) OPERATOR(pg_catalog.+) interval '1 month' OPERATOR(pg_catalog.-) interval '1 day'
          OPERATOR(pg_catalog.+) (d OPERATOR(pg_catalog.-) pg_catalog.date_trunc('day', d)) $$;

-- MONTHS_BETWEEN(a, b): whole months when both fall on the same day of the month or both on
-- their months' last days; otherwise the rest counts in 31-day months, time of day included.
CREATE FUNCTION oracle_compat.months_between(a timestamp, b timestamp) RETURNS numeric LANGUAGE sql IMMUTABLE STRICT AS $$
SELECT CASE WHEN da OPERATOR(pg_catalog.=) db OR (a::date OPERATOR(pg_catalog.=) oracle_compat.last_day(a)::date
                                                  AND b::date OPERATOR(pg_catalog.=) oracle_compat.last_day(b)::date)
            THEN m
            ELSE m OPERATOR(pg_catalog.+) pg_catalog.trim_scale(pg_catalog.numeric_div(
                   (da OPERATOR(pg_catalog.-) db) OPERATOR(pg_catalog.*) 86400 OPERATOR(pg_catalog.+)
                   (pg_catalog.date_part('epoch', a::time)::numeric OPERATOR(pg_catalog.-) pg_catalog.date_part('epoch', b::time)::numeric),
                   2678400)) END
  FROM (SELECT pg_catalog.date_part('day', a)::numeric AS da, pg_catalog.date_part('day', b)::numeric AS db,
               ((pg_catalog.date_part('year', a) OPERATOR(pg_catalog.-) pg_catalog.date_part('year', b)) OPERATOR(pg_catalog.*) 12
                OPERATOR(pg_catalog.+) pg_catalog.date_part('month', a) OPERATOR(pg_catalog.-) pg_catalog.date_part('month', b))::numeric AS m) x $$;

-- The session's character set is WE8MSWIN1252: codes 0x80..0x9F are Windows' characters (the
-- five it leaves unassigned keep their C1 control characters).
CREATE FUNCTION oracle_compat.cp1252_char(b integer) RETURNS text LANGUAGE sql IMMUTABLE STRICT AS $$
SELECT pg_catalog.chr(CASE WHEN b OPERATOR(pg_catalog.>=) 128 AND b OPERATOR(pg_catalog.<) 160
                           THEN (ARRAY[8364,129,8218,402,8222,8230,8224,8225,710,8240,352,8249,338,141,381,143,144,8216,
                                       8217,8220,8221,8226,8211,8212,732,8482,353,8250,339,157,382,376])[b OPERATOR(pg_catalog.-) 127]
                           ELSE b END) $$;
-- CHR(n): the character of code n in the session's character set. Above 255, n is taken as the
-- bytes of a UTF-8 character, as texts written for a UTF-8 database use it (CHR(50089) is "é");
-- bytes that are no UTF-8 character are each a character of the session's set.
CREATE FUNCTION oracle_compat.chr(n numeric) RETURNS text LANGUAGE plpgsql IMMUTABLE STRICT AS $$
DECLARE
  v bigint;
  bytes bytea := ''::bytea;
  b integer;
  r text := '';
BEGIN
  IF n OPERATOR(pg_catalog.<) 0 OR n OPERATOR(pg_catalog.>) 4294967295 THEN
    RAISE EXCEPTION 'ORA-01426: numeric overflow' USING ERRCODE = '22003';
  END IF;
  v := pg_catalog.trunc(n)::bigint;
  IF v OPERATOR(pg_catalog.<=) 255 THEN RETURN oracle_compat.cp1252_char(v::integer); END IF;
  FOR k IN REVERSE 3..0 LOOP
    b := ((v OPERATOR(pg_catalog.>>) (8 OPERATOR(pg_catalog.*) k)) OPERATOR(pg_catalog.&) 255)::integer;
    IF b OPERATOR(pg_catalog.<>) 0 OR pg_catalog.length(bytes) OPERATOR(pg_catalog.>) 0 THEN
      bytes := bytes OPERATOR(pg_catalog.||) pg_catalog.set_byte('\x00'::bytea, 0, b);
    END IF;
  END LOOP;
  BEGIN
    r := pg_catalog.convert_from(bytes, 'UTF8');
    IF pg_catalog.length(r) OPERATOR(pg_catalog.=) 1 THEN RETURN r; END IF;
  EXCEPTION WHEN OTHERS THEN
    NULL;
  END;
  r := '';
  FOR k IN 0..pg_catalog.length(bytes) OPERATOR(pg_catalog.-) 1 LOOP
    r := r OPERATOR(pg_catalog.||) oracle_compat.cp1252_char(pg_catalog.get_byte(bytes, k));
  END LOOP;
  RETURN r;
END $$;
-- ASCII(s): the code of the first character in the session's character set (the inverse of CHR).
CREATE FUNCTION oracle_compat.ascii(t text) RETURNS numeric LANGUAGE plpgsql IMMUTABLE STRICT AS $$
DECLARE
  c text := pg_catalog.left(t, 1);
  u integer := pg_catalog.ascii(c);
  k integer;
  bytes bytea;
  r numeric := 0;
BEGIN
  IF u OPERATOR(pg_catalog.<) 128 OR (u OPERATOR(pg_catalog.>=) 160 AND u OPERATOR(pg_catalog.<=) 255) THEN RETURN u; END IF;
  FOR k IN 128..159 LOOP
    IF oracle_compat.cp1252_char(k) OPERATOR(pg_catalog.=) c THEN RETURN k; END IF;
  END LOOP;
  bytes := pg_catalog.convert_to(c, 'UTF8');
  FOR k IN 0..pg_catalog.length(bytes) OPERATOR(pg_catalog.-) 1 LOOP
    r := r OPERATOR(pg_catalog.*) 256 OPERATOR(pg_catalog.+) pg_catalog.get_byte(bytes, k);
  END LOOP;
  RETURN r;
END $$;

-- Text functions: Oracle counts from the end for a negative start and reads 0 as 1; any empty
-- result is NULL.
CREATE FUNCTION oracle_compat.substr(s text, start integer) RETURNS text LANGUAGE sql IMMUTABLE STRICT AS $$
SELECT NULLIF(CASE WHEN start OPERATOR(pg_catalog.<) 0
                   THEN CASE WHEN OPERATOR(pg_catalog.-) start OPERATOR(pg_catalog.>) pg_catalog.length(s) THEN NULL
                             ELSE pg_catalog.right(s, OPERATOR(pg_catalog.-) start) END
                   ELSE pg_catalog.substr(s, GREATEST(start, 1)) END, '') $$;
CREATE FUNCTION oracle_compat.substr(s text, start integer, len integer) RETURNS text LANGUAGE sql IMMUTABLE STRICT AS $$
SELECT CASE WHEN len OPERATOR(pg_catalog.<) 1 THEN NULL
            ELSE NULLIF(pg_catalog.left(oracle_compat.substr(s, start), len), '') END $$;
CREATE FUNCTION oracle_compat.substr(s text, start numeric) RETURNS text LANGUAGE sql IMMUTABLE STRICT AS
$$ SELECT oracle_compat.substr(s, pg_catalog.trunc(start)::integer) $$;
CREATE FUNCTION oracle_compat.substr(s text, start numeric, len numeric) RETURNS text LANGUAGE sql IMMUTABLE STRICT AS
$$ SELECT oracle_compat.substr(s, pg_catalog.trunc(start)::integer, pg_catalog.trunc(len)::integer) $$;
CREATE FUNCTION oracle_compat.substr(n numeric, start numeric) RETURNS text LANGUAGE sql IMMUTABLE STRICT AS
$$ SELECT oracle_compat.substr(oracle_compat.num_text(n), start) $$;
CREATE FUNCTION oracle_compat.substr(n numeric, start numeric, len numeric) RETURNS text LANGUAGE sql IMMUTABLE STRICT AS
$$ SELECT oracle_compat.substr(oracle_compat.num_text(n), start, len) $$;
CREATE FUNCTION oracle_compat.instr(s text, sub text, start numeric DEFAULT 1, occurrence numeric DEFAULT 1)
RETURNS integer LANGUAGE plpgsql IMMUTABLE STRICT AS $$
DECLARE
  pos integer := pg_catalog.trunc(start)::integer;
  found integer := 0;
  k integer;
BEGIN
  IF occurrence OPERATOR(pg_catalog.<) 1 THEN
    RAISE EXCEPTION 'ORA-01428: argument ''%'' is out of range', occurrence USING ERRCODE = '22023';
  END IF;
  IF pos OPERATOR(pg_catalog.=) 0 THEN RETURN 0; END IF;
  IF pos OPERATOR(pg_catalog.>) 0 THEN
    LOOP
      k := pg_catalog.strpos(pg_catalog.substr(s, pos), sub);
      IF k OPERATOR(pg_catalog.=) 0 THEN RETURN 0; END IF;
      found := found OPERATOR(pg_catalog.+) 1;
      IF found OPERATOR(pg_catalog.=) occurrence THEN RETURN pos OPERATOR(pg_catalog.+) k OPERATOR(pg_catalog.-) 1; END IF;
      pos := pos OPERATOR(pg_catalog.+) k;
    END LOOP;
  END IF;
  -- From the end, backwards.
  pos := pg_catalog.length(s) OPERATOR(pg_catalog.+) pos OPERATOR(pg_catalog.+) 1;
  WHILE pos OPERATOR(pg_catalog.>=) 1 LOOP
    IF pg_catalog.substr(s, pos, pg_catalog.length(sub)) OPERATOR(pg_catalog.=) sub THEN
      found := found OPERATOR(pg_catalog.+) 1;
      IF found OPERATOR(pg_catalog.=) occurrence THEN RETURN pos; END IF;
    END IF;
    pos := pos OPERATOR(pg_catalog.-) 1;
  END LOOP;
  RETURN 0;
END $$;
CREATE FUNCTION oracle_compat.replace(s text, a text) RETURNS text LANGUAGE sql IMMUTABLE AS
$$ SELECT NULLIF(CASE WHEN a IS NULL THEN s ELSE pg_catalog.replace(s, a, '') END, '') $$;
CREATE FUNCTION oracle_compat.replace(s text, a text, b text) RETURNS text LANGUAGE sql IMMUTABLE AS
$$ SELECT NULLIF(CASE WHEN a IS NULL THEN s ELSE pg_catalog.replace(s, a, COALESCE(b, '')) END, '') $$;
CREATE FUNCTION oracle_compat.lpad(s text, n integer) RETURNS text LANGUAGE sql IMMUTABLE STRICT AS
$$ SELECT NULLIF(pg_catalog.lpad(s, n), '') $$;
CREATE FUNCTION oracle_compat.lpad(s text, n integer, f text) RETURNS text LANGUAGE sql IMMUTABLE STRICT AS
$$ SELECT NULLIF(pg_catalog.lpad(s, n, f), '') $$;
CREATE FUNCTION oracle_compat.rpad(s text, n integer) RETURNS text LANGUAGE sql IMMUTABLE STRICT AS
$$ SELECT NULLIF(pg_catalog.rpad(s, n), '') $$;
CREATE FUNCTION oracle_compat.rpad(s text, n integer, f text) RETURNS text LANGUAGE sql IMMUTABLE STRICT AS
$$ SELECT NULLIF(pg_catalog.rpad(s, n, f), '') $$;
CREATE FUNCTION oracle_compat.lpad(s numeric, n integer, f text) RETURNS text LANGUAGE sql IMMUTABLE STRICT AS
$$ SELECT NULLIF(pg_catalog.lpad(oracle_compat.num_text(s), n, f), '') $$;
CREATE FUNCTION oracle_compat.rpad(s numeric, n integer, f text) RETURNS text LANGUAGE sql IMMUTABLE STRICT AS
$$ SELECT NULLIF(pg_catalog.rpad(oracle_compat.num_text(s), n, f), '') $$;
CREATE FUNCTION oracle_compat.ltrim(s text) RETURNS text LANGUAGE sql IMMUTABLE STRICT AS $$ SELECT NULLIF(pg_catalog.ltrim(s), '') $$;
CREATE FUNCTION oracle_compat.ltrim(s text, c text) RETURNS text LANGUAGE sql IMMUTABLE STRICT AS $$ SELECT NULLIF(pg_catalog.ltrim(s, c), '') $$;
CREATE FUNCTION oracle_compat.rtrim(s text) RETURNS text LANGUAGE sql IMMUTABLE STRICT AS $$ SELECT NULLIF(pg_catalog.rtrim(s), '') $$;
CREATE FUNCTION oracle_compat.rtrim(s text, c text) RETURNS text LANGUAGE sql IMMUTABLE STRICT AS $$ SELECT NULLIF(pg_catalog.rtrim(s, c), '') $$;
CREATE FUNCTION oracle_compat.btrim(s text) RETURNS text LANGUAGE sql IMMUTABLE STRICT AS $$ SELECT NULLIF(pg_catalog.btrim(s), '') $$;
CREATE FUNCTION oracle_compat.btrim(s text, c text) RETURNS text LANGUAGE sql IMMUTABLE STRICT AS $$ SELECT NULLIF(pg_catalog.btrim(s, c), '') $$;
CREATE FUNCTION oracle_compat.length(n numeric) RETURNS integer LANGUAGE sql IMMUTABLE STRICT AS
$$ SELECT pg_catalog.length(oracle_compat.num_text(n)) $$;
CREATE FUNCTION oracle_compat.round(d timestamp) RETURNS timestamp(0) LANGUAGE sql IMMUTABLE STRICT AS
$$ SELECT pg_catalog.date_trunc('day', d OPERATOR(pg_catalog.+) interval '12 hours') $$;
CREATE FUNCTION oracle_compat.mod(a numeric, b numeric) RETURNS numeric LANGUAGE sql IMMUTABLE STRICT AS
$$ SELECT CASE WHEN b OPERATOR(pg_catalog.=) 0 THEN a ELSE pg_catalog.mod(a, b) END $$;
CREATE FUNCTION oracle_compat.mod(a integer, b integer) RETURNS integer LANGUAGE sql IMMUTABLE STRICT AS
$$ SELECT CASE WHEN b OPERATOR(pg_catalog.=) 0 THEN a ELSE pg_catalog.mod(a, b) END $$;
CREATE FUNCTION oracle_compat.mod(a bigint, b bigint) RETURNS bigint LANGUAGE sql IMMUTABLE STRICT AS
$$ SELECT CASE WHEN b OPERATOR(pg_catalog.=) 0 THEN a ELSE pg_catalog.mod(a, b) END $$;
)SQL";

}  // namespace db::postgres

-- The two database roles of a desk, made once per server and granted in each
-- database:
--   otc_client  the host clients: they read what the screens read (not the
--               operators' password columns) and write only what the screens
--               write themselves: option types and templates, parameters and
--               formulas, preferences, saved query conditions, attachment rows
--               and the operation log;
--   otc_server  the back-end server: it also writes the contracts, their flow,
--               formula and observation rows, and the operators' passwords.
-- Both are group roles without log-in. Each workstation and the server log in
-- with roles of their own that are members of one of them:
--   CREATE ROLE desk01 LOGIN PASSWORD '...' IN ROLE otc_client;
--   CREATE ROLE otcserver LOGIN PASSWORD '...' IN ROLE otc_server;
DO $$
BEGIN
    -- Asked first: an upgrade by a database owner who may not create roles runs this file again.
    IF NOT EXISTS (SELECT 1 FROM pg_roles WHERE rolname = 'otc_client') THEN
        BEGIN
            CREATE ROLE otc_client NOLOGIN;
        EXCEPTION WHEN duplicate_object OR unique_violation THEN NULL;
        END;
    END IF;
    IF NOT EXISTS (SELECT 1 FROM pg_roles WHERE rolname = 'otc_server') THEN
        BEGIN
            CREATE ROLE otc_server NOLOGIN;
        EXCEPTION WHEN duplicate_object OR unique_violation THEN NULL;
        END;
    END IF;
END $$;

GRANT USAGE ON SCHEMA public TO otc_client, otc_server;

GRANT SELECT, INSERT, UPDATE, DELETE ON ALL TABLES IN SCHEMA public TO otc_server;
GRANT USAGE, SELECT, UPDATE ON ALL SEQUENCES IN SCHEMA public TO otc_server;
ALTER DEFAULT PRIVILEGES IN SCHEMA public GRANT SELECT, INSERT, UPDATE, DELETE ON TABLES TO otc_server;
ALTER DEFAULT PRIVILEGES IN SCHEMA public GRANT USAGE, SELECT, UPDATE ON SEQUENCES TO otc_server;

GRANT SELECT ON ALL TABLES IN SCHEMA public TO otc_client;
ALTER DEFAULT PRIVILEGES IN SCHEMA public GRANT SELECT ON TABLES TO otc_client;
GRANT USAGE, SELECT, UPDATE ON ALL SEQUENCES IN SCHEMA public TO otc_client;

-- Grants on tables by name go only to the tables this database has (a test
-- database may hold a few of them).
DO $$
DECLARE
    t text;
    c text;
BEGIN
    IF to_regclass('toperator') IS NOT NULL THEN
        REVOKE SELECT ON toperator FROM otc_client;
        FOR c IN SELECT column_name FROM information_schema.columns
                 WHERE table_schema = 'public' AND table_name = 'toperator'
                   AND column_name NOT LIKE 'vc_password%' LOOP
            EXECUTE format('GRANT SELECT (%I) ON toperator TO otc_client', c);
        END LOOP;
    END IF;
    FOREACH t IN ARRAY ARRAY['totcoptionwarrantype', 'totcoptionwarrantypecustom', 'totcoptionparam',
                             'totcoptionformula', 'totcoptionlinkparam', 'totcoptionlinkformula', 'topconfig',
                             'ttemplatequeryconfig', 'ttemplatefieldinfo', 'tadjunctlist', 'toperatelog'] LOOP
        IF to_regclass(t) IS NOT NULL THEN
            EXECUTE format('GRANT INSERT, UPDATE, DELETE ON %I TO otc_client', t);
        END IF;
    END LOOP;
    -- The type workspace's delete batch names the register too ("delete from
    -- totcoptionregister where l_warrant_type_no in ..."), after making sure no
    -- contract has the type: the statement may run, a row it would remove may
    -- not (the trigger below).
    IF to_regclass('totcoptionregister') IS NOT NULL THEN
        GRANT DELETE ON totcoptionregister TO otc_client;
    END IF;
    IF to_regclass('seqotcoptioncontractno') IS NOT NULL THEN
        REVOKE ALL ON SEQUENCE seqotcoptioncontractno FROM otc_client;
    END IF;
END $$;

-- Rows that belong to contracts in tables the screens share with them: the
-- template rows (contract -1) are the clients', the others the server's.
CREATE OR REPLACE FUNCTION otc_refuse_client_contract_rows() RETURNS trigger LANGUAGE plpgsql AS $$
DECLARE
    contract_row boolean := false;
BEGIN
    IF pg_has_role(current_user, 'otc_client', 'MEMBER')
       AND NOT pg_has_role(current_user, 'otc_server', 'MEMBER') THEN
        IF TG_TABLE_NAME = 'totcoptionregister' THEN
            contract_row := true;
        ELSIF TG_TABLE_NAME = 'totcoptionformula' THEN
            contract_row := EXISTS (SELECT 1 FROM totcoptionlinkformula l
                                    WHERE l.l_formula_no = OLD.l_formula_no AND l.l_contract_no <> -1);
        ELSE
            IF TG_OP IN ('UPDATE', 'DELETE') THEN
                contract_row := OLD.l_contract_no IS DISTINCT FROM -1;
            END IF;
            IF TG_OP IN ('INSERT', 'UPDATE') AND NEW.l_contract_no IS DISTINCT FROM -1 THEN
                contract_row := true;
            END IF;
        END IF;
        IF contract_row THEN
            RAISE EXCEPTION '合约的数据只由后台服务修改(表%)', TG_TABLE_NAME USING ERRCODE = '42501';
        END IF;
    END IF;
    IF TG_OP = 'DELETE' THEN
        RETURN OLD;
    END IF;
    RETURN NEW;
END $$;

DO $$
DECLARE
    t text;
BEGIN
    FOREACH t IN ARRAY ARRAY['totcoptionregister', 'totcoptionformula', 'totcoptionlinkparam',
                             'totcoptionlinkformula'] LOOP
        IF to_regclass(t) IS NOT NULL THEN
            EXECUTE format('CREATE OR REPLACE TRIGGER otc_contract_rows BEFORE %s ON %I FOR EACH ROW '
                           'EXECUTE FUNCTION otc_refuse_client_contract_rows()',
                           CASE t WHEN 'totcoptionregister' THEN 'DELETE'
                                  WHEN 'totcoptionformula' THEN 'UPDATE OR DELETE'
                                  ELSE 'INSERT OR UPDATE OR DELETE' END, t);
        END IF;
    END LOOP;
END $$;

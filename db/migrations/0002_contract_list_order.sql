-- The contract entry list's default order (status, then the newest contract
-- first) with the status's NULLs last: the translator writes that order as
-- "(c_status IS NULL), c_status, l_contract_no DESC", so the engine can walk
-- this index and hand out the first rows at once instead of sorting the list.
CREATE INDEX IF NOT EXISTS ix_totcoptionregister_list
    ON totcoptionregister ((c_status IS NULL), c_status, l_contract_no DESC);
ANALYZE totcoptionregister;

#pragma once
// The statements of the in-transit workspace, its settlement dialogs and the
// settlement review. Contract numbers, versions and counterparties are whole
// numbers written as digits; names are quoted literals with single quotes
// doubled; table and column names are plain identifiers only.

#include <QString>

namespace otc::intransit {

// Whether a name is a plain identifier: letters, digits and "_", starting with no digit.
bool isPlainIdentifier(const QString& name);

// ---- the two lists ------------------------------------------------------------------
// The in-transit list: every contract version with its fund, combination,
// counterparty and type names, dates as "YYYY-MM-DD"; the status condition
// follows on a new line.
QString inTransitListSql();
// The review list: the same columns with the flow kind 0 before the creation date.
QString reviewListSql();
// The refused list: the same columns with the latest refused flow kind (7 or 12)
// of each contract version still in transit or waiting for its return review.
QString refusedListSql();

// ---- the settlement dialogs -------------------------------------------------------------
// The register row the requests are filled from (fields by position).
QString registerRowSql(qint64 contractNo, qint64 serial);
// What the fee payment dialog shows.
QString payOptFeeSql(qint64 contractNo, qint64 serial);
// The option fee formula of every version of the contract.
QString contractFeeFormulaSql(qint64 contractNo);
QString bankAccountSql(qint64 rivalId);
// What the return-of-money dialog shows; with the reviewed fee for its review.
QString retMoneySql(qint64 contractNo, qint64 serial, bool withCheckFee = false);
// What the exercise dialog shows: the return-of-money columns ending in the return date.
QString exerciseSql(qint64 contractNo, qint64 serial);
// The version's formulas of kinds 3 to 6.
QString returnFormulasSql(qint64 contractNo, qint64 serial);
// The version's exercise monitoring formula (Excel and Oracle forms).
QString exerciseFormulaSql(qint64 contractNo, qint64 serial);
// A parameter's stored value ("table.column") by its name.
QString paramValueSql(const QString& paramName);
// Whether a table has the version column.
QString tableHasSerialSql(const QString& table);
// The column of the table for the contract, and its version when the table has one
// (serial < 0: by contract number alone). Table and column must be plain identifiers.
QString paramFieldSql(const QString& table, const QString& column, qint64 contractNo, qint64 serial);

// ---- the review dialogs --------------------------------------------------------------------
// The version's formula of a kind with the fee under review.
QString reviewFormulaSql(qint64 contractNo, qint64 serial, int kind);

}  // namespace otc::intransit

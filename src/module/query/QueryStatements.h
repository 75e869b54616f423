#pragma once
// The statements of the query dialogs and their saved condition sets, composed
// as text: numbers as digits, texts as quoted literals with single quotes doubled.

#include <QList>
#include <QString>

#include "module/query/ConditionSql.h"

namespace otc::query {

// The scope of a dialog's saved sets: the page's component name, the key type
// ("1" for mode 0, "2" for mode 3) and the operator.
struct SetScope {
    QString ownerKey;
    QString keyType;
    qint64 operatorNo = 0;
};

QString nextConfigIdSql();
// Item rows "l_config_id^field|operator|value" and the sets "id^name^default" of the scope.
QString savedItemsSql(const SetScope& scope);
QString savedSetsSql(const SetScope& scope);
// One block each; the insert writes one item row per condition item.
QString insertSetBlock(qint64 id, const QString& name, const SetScope& scope, const QString& defaultFlag,
                       const QList<ConditionItem>& items);
QString deleteSetBlock(qint64 id);
QString makeDefaultBlock(qint64 firstId, qint64 chosenId);
QString cancelDefaultSql(qint64 id);

// The input and check operators of the review-state area (checkColumn
// "l_input_operator" or "l_check_operator"); orgId "0" reads every organisation.
// Empty when the check table is no table name.
QString checkOperatorsSql(const QString& checkTable, const QString& checkColumn, const QString& orgId);

// The report query's lists: the valid leaf option types, and the items of
// dictionary 61188 with the two codes given.
QString leafOptionTypesSql();
QString operatorsSql();
QString flowReviewStatesSql(const QString& first, const QString& second);

}  // namespace otc::query

#pragma once
// The demo database for the in-transit screens, with helpers to read the
// database and the module log, and the settlement parameter text of a contract.

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariant>

#include "common/TestEnv.h"

namespace otc::intransit::testing {

class InTransitTest : public otc::test::TestEnv {
  protected:
    // The first column of the first row (an invalid value without rows).
    QVariant value(const QString& sql);
    QString text(const QString& sql) { return value(sql).toString(); }
    void exec(const QString& sql);
    // The module log so far, and its lines holding the fragment.
    QString logText();
    QStringList logLines(const QString& fragment);
    // The last request sent to the service, as traced.
    QString lastRequest(const QString& service);

    // The contract's status, pay status as "s/p".
    QString state(int contractNo, int serial = 1);

    // "YYYYMMDD" of today plus days.
    static int dayFromToday(int days);
    // The text the in-transit page opens the settlement dialogs with.
    static QString parameterText(int contractNo, int serial, const QString& status, int rivalId);
};

}  // namespace otc::intransit::testing

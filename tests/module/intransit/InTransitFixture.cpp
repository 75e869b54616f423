/*
 * Gives the tests short reads of the database and of the module log. SQL results come back through
 * value, on which state builds, and log text flows from logText through logLines to lastRequest,
 * so a request can be checked only once it has been traced.
 */
#include "InTransitFixture.h"

#include <QDir>
#include <QFile>

namespace otc::intransit::testing {

QVariant InTransitTest::value(const QString& sql) {
    const auto rs = db()->query(sql);
    return rs.rows.empty() ? QVariant() : rs.rows.front().front();
}

void InTransitTest::exec(const QString& sql) { db()->execute(sql); }

QString InTransitTest::logText() {
    QString out;
    // Files are joined in name order, so the last matching line belongs to the last file by name.
    QDir dir(env().logDir());
    for (const QString& name : dir.entryList({"*.log"}, QDir::Files, QDir::Name)) {
        QFile f(dir.filePath(name));
        if (f.open(QIODevice::ReadOnly)) out += QString::fromUtf8(f.readAll());
    }
    return out;
}

QStringList InTransitTest::logLines(const QString& fragment) {
    return logText().split('\n', Qt::SkipEmptyParts).filter(fragment);
}

QString InTransitTest::lastRequest(const QString& service) {
    const QString marker = "调用服务" + service + "请求数据:";
    const QStringList lines = logLines(marker);
    // Without a traced call the result is a null string, which also compares equal to "".
    if (lines.isEmpty()) return QString();
    return lines.back().mid(lines.back().indexOf(marker) + marker.size()).trimmed();
}

QString InTransitTest::state(int contractNo, int serial) {
    return text(
        QString("select c_status || '/' || c_pay_status from totcoptionregister where l_contract_no = %1 "
                "and l_serial_modify = %2")
            .arg(contractNo)
            .arg(serial));
}

int InTransitTest::dayFromToday(int days) {
    return QDate::currentDate().addDays(days).toString("yyyyMMdd").toInt();
}

// The serial fills %4 and so comes last in the arg chain, unlike in the parameter list.
QString InTransitTest::parameterText(int contractNo, int serial, const QString& status, int rivalId) {
    return QString("l_contract_no=%1|c_status=%2|L_RIVAL_ID=%3|L_SERIAL_MODIFY=%4|c_cal_field_type=2")
        .arg(contractNo)
        .arg(status)
        .arg(rivalId)
        .arg(serial);
}

}  // namespace otc::intransit::testing

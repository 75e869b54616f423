#include "host/controls/ControlKind.h"

#include <QMetaObject>
#include <QObject>
#include <QVariant>

namespace otc::controls {

namespace {
QString bareUpper(const char* className) {
    const QString name = QString::fromLatin1(className);
    const qsizetype at = name.lastIndexOf(QLatin1String("::"));
    return (at < 0 ? name : name.mid(at + 2)).toUpper();
}
}  // namespace

QString controlKind(const QObject* object) {
    return object ? bareUpper(object->metaObject()->className()) : QString();
}

QString parentControlKind(const QObject* object) {
    if (!object) return {};
    const QMetaObject* super = object->metaObject()->superClass();
    return super ? bareUpper(super->className()) : QString();
}

QString conditionKeyOf(const QObject* object) {
    return object ? object->property("conditionKey").toString() : QString();
}

}  // namespace otc::controls

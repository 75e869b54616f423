#include "host/controls/ControlKind.h"

#include <QMetaClassInfo>
#include <QMetaObject>
#include <QObject>
#include <QVariant>

namespace otc::controls {

QString conditionKind(const QMetaObject* meta) {
    if (!meta) return {};
    // The index counts the superclasses' entries too, so the nearest class naming a kind wins.
    const int index = meta->indexOfClassInfo("ConditionKind");
    return index < 0 ? QString() : QString::fromLatin1(meta->classInfo(index).value()).toUpper();
}

QString controlKind(const QObject* object) {
    return object ? conditionKind(object->metaObject()) : QString();
}

QString parentControlKind(const QObject* object) {
    return object ? conditionKind(object->metaObject()->superClass()) : QString();
}

QString conditionKeyOf(const QObject* object) {
    return object ? object->property("conditionKey").toString() : QString();
}

}  // namespace otc::controls

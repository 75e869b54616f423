#pragma once
// The query dialogs tell their condition controls apart by kind. Each control
// class names its kind itself with Q_CLASSINFO("ConditionKind", "TKWEDIT"), the
// upper-cased class name under which the builder knows it; a class that names
// none has the kind of its nearest ancestor that does, so a descendant of a
// selector is read as that selector. Every host control carries its condition
// key in the property "conditionKey".

#include <QString>

class QMetaObject;
class QObject;

namespace otc::controls {

// The kind a class names for itself or inherits; empty when it has none.
QString conditionKind(const QMetaObject* meta);
template <class Control>
QString conditionKind() {
    return conditionKind(&Control::staticMetaObject);
}

// The object's kind; empty for nullptr and for objects of no kind.
QString controlKind(const QObject* object);
// The kind of the object's parent class (the "parent class" the query dialogs
// look at for frames); empty when it has none.
QString parentControlKind(const QObject* object);

// The object's condition key ("" when it has none).
QString conditionKeyOf(const QObject* object);

}  // namespace otc::controls

#pragma once
// The query dialogs tell their condition controls apart by class name, compared
// in upper case and without the namespace ("otc::controls::TFUNDCOMBOX" is the
// kind "TFUNDCOMBOX"). Every host control carries its condition key in the
// property "conditionKey".

#include <QString>

class QObject;

namespace otc::controls {

// Upper-cased class name of the object without its namespace; empty for nullptr.
QString controlKind(const QObject* object);
// Upper-cased class name of the nearest ancestor class (the "parent class" the
// query dialogs look at for frames); empty when there is none.
QString parentControlKind(const QObject* object);

// The object's condition key ("" when it has none).
QString conditionKeyOf(const QObject* object);

}  // namespace otc::controls

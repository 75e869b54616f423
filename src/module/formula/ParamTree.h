#pragma once
// The parameter tree of the formula editor: two roots, "基础参数" and
// "自定义参数", holding the loaded parameters in query order, narrowed by the
// search text (a part of the name, or of its pinyin initials).

#include <QList>
#include <QString>

class QTreeWidget;
class QTreeWidgetItem;

namespace otc::formula {

struct LoadedParam {
    qint64 number = 0;
    QString name;
    QString type;    // c_param_type
    QString value;   // vc_value
    QString oracle;  // vc_formula_oralce
};

// Whether a parameter shows under the search text: the trimmed text is empty,
// the name contains it, or the name's pinyin initials contain it in upper case.
bool parameterMatches(const QString& name, const QString& search);

// Refills the tree; with no parameters at all it stays empty. Parameter nodes
// carry their name as data (Qt::UserRole); roots carry none.
void fillParamTree(QTreeWidget* tree, const QList<LoadedParam>& params, const QString& search);

// The parameter name of a node, or an empty text for a root.
QString paramNameOf(const QTreeWidgetItem* item);

}  // namespace otc::formula

#pragma once
// Where the formula editor's operator buttons go: each follows its predecessor
// on the same row, 20 pixels to the right, or starts a new row when the area
// has no room left for it.

#include <QList>
#include <QRect>
#include <QString>

namespace otc::formula {

inline constexpr int kOperatorButtonHeight = 25;

// 50 pixels for a caption shorter than 7 bytes in GBK (six ASCII or three
// Chinese characters), 100 otherwise.
int operatorButtonWidth(const QString& caption);

// The place of a button after its predecessor; without one, the area's first
// place (left 15, top 8).
QRect placeOperatorButton(const QRect* predecessor, int width, int areaWidth);

struct OperatorButtonItem {
    qint64 serial = 0;
    QString caption;
};

// The places of the buttons in their order: a button follows the one whose
// serial number is one less, or begins at the first place when there is none.
QList<QRect> placeOperatorButtons(const QList<OperatorButtonItem>& buttons, int areaWidth);

}  // namespace otc::formula
